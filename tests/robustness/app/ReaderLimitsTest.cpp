// How the readers meet graphs beyond the host's 32-bit ids and sizes that
// only a header claims: a clear refusal, never a wrap-around, and no
// allocation for nodes that the file does not back with its entries.
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "GraphReader.h"

namespace {

struct Refusal {
  const char *name;
  InputFormat format;
  const char *text;
  const char *message; ///< the start of the error message
};

void PrintTo(const Refusal &refusal, std::ostream *out) { *out << refusal.name; }

class ReaderRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ReaderRefusal, NamesTheLimit) {
  const Refusal &refusal = GetParam();
  std::istringstream in(refusal.text);
  GraphDocument document;
  ReadError error;
  ASSERT_FALSE(readGraph(in, refusal.format, "input", document, error));
  EXPECT_EQ(error.message.rfind(refusal.message, 0), 0u) << error.toString();
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ReaderRefusal,
    testing::Values(
        // The invalid node id (all bits set) is no node: 2^32 - 1 is one too many.
        Refusal{"NodesOneBeyondTheIds", InputFormat::MatrixMarket,
                "%%MatrixMarket matrix coordinate pattern general\n4294967295 1 0\n",
                "graph too large: 4294967295 nodes exceed the 32-bit node ids"},
        Refusal{"NodesBeyond32Bits", InputFormat::MatrixMarket,
                "%%MatrixMarket matrix coordinate pattern general\n1 4294967296 0\n",
                "graph too large: 4294967296 nodes exceed the 32-bit node ids"},
        Refusal{"EdgesBeyondTheIds", InputFormat::MatrixMarket,
                "%%MatrixMarket matrix coordinate pattern general\n2 2 4294967295\n",
                "graph too large: 4294967295 edges exceed the 32-bit edge ids"},
        Refusal{"CountBeyond64Bits", InputFormat::MatrixMarket,
                "%%MatrixMarket matrix coordinate pattern general\n18446744073709551616 2 1\n",
                "bad number '18446744073709551616'"},
        // As many nodes as the ids allow, but not as much memory as they need.
        Refusal{"NodesBeyondMemory", InputFormat::MatrixMarket,
                "%%MatrixMarket matrix coordinate pattern general\n4294967294 4294967294 0\n",
                "not enough memory for 4294967294 nodes"}),
    [](const testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A header naming a billion nodes costs nothing until its entries are there:
// the entries are read first, and a file that ends early fails as truncated.
TEST(MatrixMarketHeader, BillionNodesAreNotMadeBeforeTheEntries) {
  std::istringstream in("%%MatrixMarket matrix coordinate pattern general\n"
                        "1000000000 1000000000 3\n1 1000000000\n");
  GraphDocument document;
  ReadError error;
  const long before = peakKilobytes();
  ASSERT_FALSE(readGraph(in, InputFormat::MatrixMarket, "input", document, error));
  EXPECT_EQ(error.message, "unexpected end of file: 1 of 3 entries");
  EXPECT_EQ(error.line, 3u);
  EXPECT_LT(peakKilobytes() - before, 64 * 1024); // the nodes would take gigabytes
}

// With no entries at all, the billion nodes are isolated nodes that the file
// does name: they are made if the machine can hold them and refused before
// any is made if it cannot.
TEST(MatrixMarketHeader, BillionIsolatedNodesBeyondMemoryAreRefused) {
  const double machineBytes = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGE_SIZE));
  if (machineBytes > 100e9) GTEST_SKIP() << "this machine could hold a billion nodes";
  std::istringstream in("%%MatrixMarket matrix coordinate pattern general\n"
                        "1000000000 1000000000 0\n");
  GraphDocument document;
  ReadError error;
  const long before = peakKilobytes();
  ASSERT_FALSE(readGraph(in, InputFormat::MatrixMarket, "input", document, error));
  EXPECT_EQ(
      error.message.rfind("not enough memory for 1000000000 nodes (they need about 143051 MB", 0),
      0u)
      << error.message;
  EXPECT_LT(peakKilobytes() - before, 64 * 1024);
}

} // namespace
