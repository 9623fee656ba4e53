// Writes a planted-partition graph as an edge list, fast enough for ten
// million nodes and fifty million edges (about 15 s on one core, a second or
// two on all of them), for the whole-process benchmark:
//   planted_partition_edges NODES EDGES GROUPS INSIDE SEED FILE
// Node u belongs to group u * GROUPS / NODES; an edge stays inside its
// source's group with chance INSIDE. The file names nodes by a fixed
// permutation of 0..NODES-1, so that neither the lines nor the node ids are
// sorted by group, as in a real file; each node is the source of one of the
// first NODES lines, so all of them occur. The same arguments give the same
// file on every machine and thread count.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

/// splitmix64: the same numbers on every platform, unlike the standard distributions.
std::uint64_t nextRandom(std::uint64_t &state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct Partition {
  std::uint64_t nodes;
  std::uint64_t groups;
  double inside;
  std::uint64_t
      multiplier; // coprime with nodes: u -> (multiplier * u + 7) mod nodes is a permutation

  std::uint64_t groupOf(std::uint64_t u) const { return u * groups / nodes; }
  std::uint64_t groupStart(std::uint64_t g) const { return (g * nodes + groups - 1) / groups; }
  std::uint64_t label(std::uint64_t u) const {
    return (multiplier * u + 7) % nodes; // both below 2^32: no overflow
  }
};

std::uint64_t coprimeMultiplier(std::uint64_t nodes) {
  std::uint64_t m = nodes / 2 + 1 + nodes % 7;
  while (std::gcd(m, nodes) != 1) ++m;
  return m;
}

/// The text of edges [first, last): one "u v\n" per edge.
std::string edgeLines(const Partition &p, std::uint64_t first, std::uint64_t last,
                      std::uint64_t seed) {
  std::string text;
  text.reserve((last - first) * 18);
  std::uint64_t state = seed ^ (first * 0xD1B54A32D192ED03ull);
  char digits[24];
  for (std::uint64_t e = first; e < last;) {
    const std::uint64_t u = e < p.nodes ? e : nextRandom(state) % p.nodes;
    const std::uint64_t group = p.groupOf(u);
    std::uint64_t v = 0;
    if (static_cast<double>(nextRandom(state) >> 11) * 0x1.0p-53 < p.inside) {
      const std::uint64_t start = p.groupStart(group);
      v = start + nextRandom(state) % (p.groupStart(group + 1) - start);
    } else {
      do v = nextRandom(state) % p.nodes;
      while (p.groupOf(v) == group && p.groups > 1);
    }
    if (v == u) continue;
    text.append(digits, std::to_chars(digits, digits + sizeof digits, p.label(u)).ptr);
    text += ' ';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, p.label(v)).ptr);
    text += '\n';
    ++e;
  }
  return text;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s NODES EDGES GROUPS INSIDE SEED FILE\n", argv[0]);
    return 2;
  }
  Partition p{std::strtoull(argv[1], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
              std::atof(argv[4]), 0};
  const std::uint64_t edges = std::strtoull(argv[2], nullptr, 10);
  const std::uint64_t seed = std::strtoull(argv[5], nullptr, 10);
  if (p.nodes < 2 || p.nodes >= (std::uint64_t(1) << 32) || p.groups < 1 || p.groups > p.nodes ||
      edges < p.nodes) {
    std::fprintf(stderr, "%s: need 2 <= NODES < 2^32, NODES <= EDGES and 1 <= GROUPS <= NODES\n",
                 argv[0]);
    return 2;
  }
  p.multiplier = coprimeMultiplier(p.nodes);
  std::FILE *out = std::fopen(argv[6], "wb");
  if (!out) {
    std::perror(argv[6]);
    return 1;
  }
  // Blocks of a fixed size, so that the file does not depend on the threads.
  constexpr std::uint64_t BLOCK = 1 << 20;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (std::uint64_t first = 0; first < edges; first += BLOCK * threads) {
    std::vector<std::string> texts(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back([&, t] {
        const std::uint64_t from = std::min(edges, first + t * BLOCK);
        texts[t] = edgeLines(p, from, std::min(edges, from + BLOCK), seed);
      });
    for (std::thread &worker : workers) worker.join();
    for (const std::string &text : texts)
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        std::perror(argv[6]);
        return 1;
      }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[6]);
    return 1;
  }
  return 0;
}
