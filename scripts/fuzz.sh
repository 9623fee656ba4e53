#!/usr/bin/env bash
# Runs every fuzz target (or those named after the time) for SECONDS each, in
# parallel, on its corpus in fuzz/corpus/<target>; new inputs go to a scratch
# copy so the committed corpus stays small. Needs the build of sanitize.sh.
#   bash scripts/fuzz.sh 600                 # ten minutes each
#   bash scripts/fuzz.sh 60 fuzz_read_gml    # one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
build=${BUILD_DIR:-build-sanitize}
[ -d "$build" ] || bash scripts/sanitize.sh
build=$(cd "$build" && pwd)
cmake --build "$build" --target fuzz-all -j "$(nproc)" >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  mapfile -t targets < <(cd "$build/fuzz" && ls fuzz_* | grep -v '\.' )
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scratch=$(mktemp -d)
status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t" "fuzz/corpus/$t"
  cp -r "fuzz/corpus/$t/." "$scratch/$t/" 2>/dev/null || true
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="$PWD/fuzz/dict/$t.dict")
  # Each target sets its own memory and time limits per input (fuzz/FuzzLimits.h).
  ( cd "$scratch" && "$build/fuzz/$t" "$t" "${dict[@]}" -max_total_time="$seconds" \
      -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$scratch/$t-" >"$scratch/$t.log" 2>&1 ) &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "$t: $(grep -E 'stat::number_of_executed_units' "$scratch/$t.log" | awk '{print $2}') runs, no failure"
  else
    status=1
    echo "$t: FAILED"; tail -n 40 "$scratch/$t.log"
    ls "$scratch/$t-"* 2>/dev/null || true
  fi
done
if ((status == 0)); then
  rm -rf "$scratch"
else
  echo "fuzz scratch with the logs and failing inputs: $scratch"
fi
exit $status
