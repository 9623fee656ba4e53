#pragma once
// The memory and time a fuzz target allows one input, whoever starts it
// (scripts/fuzz.sh, CI, a developer): put before the command line's own
// flags, which may still set others. Within them an input that makes a
// reader or the plugin take far more than its own size (a default copied
// into every node, a look-up that grows with the square of the names)
// fails as a finding instead of passing slowly.
#include <string>
#include <vector>

struct FuzzLimits {
  unsigned rssMegabytes;    ///< -rss_limit_mb: the whole process
  unsigned mallocMegabytes; ///< -malloc_limit_mb: any one allocation
  unsigned seconds;         ///< -timeout: one input
};

/// For LLVMFuzzerInitialize: libFuzzer reads its flags after it, from
/// `argv` as changed here (argv[0], the limits, then the given flags, so a
/// later flag of the command line wins). Returns the -rss_limit_mb in effect.
inline unsigned applyFuzzLimits(int *argc, char ***argv, const FuzzLimits &limits) {
  static std::vector<std::string> flags;
  static std::vector<char *> args;
  flags = {"-rss_limit_mb=" + std::to_string(limits.rssMegabytes),
           "-malloc_limit_mb=" + std::to_string(limits.mallocMegabytes),
           "-timeout=" + std::to_string(limits.seconds)};
  args.assign(*argv, *argv + 1);
  for (std::string &flag : flags) args.push_back(flag.data());
  args.insert(args.end(), *argv + 1, *argv + *argc);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();
  unsigned rss = limits.rssMegabytes;
  const std::string rssFlag = "-rss_limit_mb=";
  for (int i = 1; i < *argc; ++i)
    if (const std::string arg = args[static_cast<std::size_t>(i)]; arg.rfind(rssFlag, 0) == 0)
      rss = static_cast<unsigned>(std::stoul(arg.substr(rssFlag.size())));
  return rss;
}
