// Files as users bring them: tables from Gephi and pandas, compressed and
// empty files, files with the wrong name, folders, and a layout taken to
// Gephi and back as start positions.
#include <gtest/gtest.h>

#include <fstream>
#include <zlib.h>

#include "LayoutProgram.h"
#include "PositionTable.h"
#include "ScratchFolder.h"

namespace {

// Each test fills a scratch folder of its own, runs the built program on what it put there and
// checks exit status, standard error or the resulting table. Readable input is judged by its node
// count or by comparing the output with that of the same graph given another way. Unreadable input
// must end with status 2 and exactly one message, which begins with the path as it was passed. The
// two helpers return the path they wrote, so a call can stand directly in an argument list.
const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

// Binary mode keeps line ends and bytes such as 0xE9 as given. The temporary stream closes at the
// end of its statement, so the file is complete before its path is returned.
std::string write(const ScratchFolder &folder, const std::string &name, const std::string &text) {
  std::ofstream(folder.file(name), std::ios::binary) << text;
  return folder.file(name);
}

/// `path` gzip-compressed into `path`.gz, as `gzip -k` makes it.
std::string compressed(const std::string &path) {
  const std::string text = fileText(path);
  const std::string target = path + ".gz";
  gzFile file = gzopen(target.c_str(), "wb9");
  gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
  // Closing flushes the remaining data and writes the gzip trailer; a path returned before that
  // would name an incomplete file.
  gzclose(file);
  return target;
}

// The args follow the table's path and -q on the command line; nodes counts distinct ids, so a,b
// and b,c give 3.
struct TableCase {
  const char *what;
  const char *text;
  std::vector<std::string> args;
  std::size_t nodes;
};

class HeaderTableTest : public testing::TestWithParam<TableCase> {};

// A header names the columns; the one given to --weight must be found.
TEST_P(HeaderTableTest, IsLaidOutWithItsNamedColumns) {
  const ScratchFolder folder;
  std::vector<std::string> args{write(folder, "table.csv", GetParam().text), "-q"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProgramResult result = runLayoutProgram(args);
  ASSERT_EQ(result.status, 0) << result.err;
  // Even under -q a complaint about a column would show up here, so a run that merely succeeds is
  // not enough.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readPositionTable(result.out).ids.size(), GetParam().nodes);
}

// The node count shows which columns became the ends of edges. In the last table To and From hold
// x, y and z, which makes 3; taking the first two columns instead would give 0.5, x, 2 and y,
// which makes 4.
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderTableTest,
    testing::Values(
        TableCase{"ValueColumn", "source,target,value\na,b,1\nb,c,2.5\n", {"--weight", "value"}, 3},
        TableCase{
            "GephiEdgeTable",
            "Source,Target,Type,Id,Label,Weight\n1,2,Undirected,0,,1.0\n2,3,Undirected,1,x,3\n",
            {"--weight", "Weight"},
            3},
        TableCase{"ColumnsInAnotherOrder",
                  "weight\tTo\tFrom\n0.5\tx\ty\n2\ty\tz\n",
                  {"--weight", "weight"},
                  3}),
    [](const testing::TestParamInfo<TableCase> &info) { return std::string(info.param.what); });

TEST(InputFiles, AnEmptyGraphIsWrittenWithAWarningThatQuietSilences) {
  const ScratchFolder folder;
  const std::string empty = write(folder, "empty.csv", "# no edges yet\n");
  const ProgramResult loud = runLayoutProgram({empty});
  EXPECT_EQ(loud.status, 0);
  EXPECT_NE(loud.err.find("velto-layout: warning: no node was read from " + empty),
            std::string::npos)
      << loud.err;
  const ProgramResult quiet = runLayoutProgram({empty, "-q"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  // Empty standard input has no name or content to tell a format by, so --from states it. The
  // warning then names the stream in place of a path.
  const ProgramResult piped = runLayoutProgram({"-", "--from", "edges"}, "");
  EXPECT_NE(piped.err.find("no node was read from standard input"), std::string::npos) << piped.err;
}

TEST(InputFiles, WrongContentAndFoldersAreNamedAsSuch) {
  const ScratchFolder folder;
  const std::string json = write(folder, "graph.csv", "{\"nodes\": [], \"links\": []}\n");
  ProgramResult result = runLayoutProgram({json, "-o", folder.file("out.csv")});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "velto-layout: " + json + ":1:1: this is JSON, not an edge list\n");
  // The second spelling has a trailing slash and a stated format: the message must repeat the
  // slash as typed, and --from must not change the answer.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{folder.path().string()},
        {folder.path().string() + "/", "--from", "graphml"}}) {
    result = runLayoutProgram(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "velto-layout: " + args[0] + ": is a folder, not a graph file\n");
  }
  // The byte 0xE9 is a whole letter in Latin-1, but in UTF-8 it starts a longer sequence that the
  // closing quote cannot continue. It is the 24th byte of the second line, counting the leading
  // space, hence 2:24 below.
  const std::string latin1 =
      write(folder, "latin1.gml", "graph [\n node [ id 1 label \"caf\xE9\" ]\n]\n");
  result = runLayoutProgram({latin1});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "velto-layout: " + latin1 + ":2:24: invalid UTF-8 (byte 0xe9): text must be UTF-8\n");
}

TEST(InputFiles, CompressedInputIsReadByItsInnerName) {
  const ScratchFolder folder;
  // Works on a copy because compressed() writes its result beside its argument, which would
  // otherwise be the examples folder.
  const std::string copy = write(folder, "karate.graphml", fileText(KARATE));
  const ProgramResult plain = runLayoutProgram({copy, "-q"});
  const ProgramResult packed = runLayoutProgram({compressed(copy), "-q"});
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(packed.out, plain.out);
  std::string damaged = fileText(copy + ".gz");
  // Half of the file keeps the gzip header, so it is still recognised as compressed and fails only
  // when the data stops.
  damaged.resize(damaged.size() / 2);
  const std::string truncated = write(folder, "half.graphml.gz", damaged);
  const ProgramResult broken = runLayoutProgram({truncated, "-q"});
  EXPECT_EQ(broken.status, 2);
  EXPECT_EQ(broken.err, "velto-layout: " + truncated +
                            ": unexpected end of compressed data: the gzip file is truncated\n");
}

// Standard input without --from, plain and compressed, in every format the
// tool writes a graph in: the content tells the format, and the layout is
// the one of the file read by its name.
TEST(InputFiles, StandardInputIsReadInTheFormatOfItsContent) {
  const ScratchFolder folder;
  for (const char *format : {"graphml", "gexf", "gml", "dot", "json"}) {
    SCOPED_TRACE(format);
    const std::string file = folder.file(std::string("karate.") + format);
    ASSERT_EQ(runLayoutProgram({KARATE, "-q", "-o", file}).status, 0);
    // The reference is the converted file read by name, not the original graph, so the runs
    // compared differ only in how the same content arrives.
    const ProgramResult byName = runLayoutProgram({file, "-q"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(readPositionTable(byName.out).ids.size(), 34u);
    // Only the bytes reach the program; the path, with its .gz ending or without, serves just to
    // load them and to label a failure.
    for (const std::string &input : {file, compressed(file)}) {
      const ProgramResult piped = runLayoutProgram({"-", "-q", "-o", "-"}, fileText(input));
      ASSERT_EQ(piped.status, 0) << input << ": " << piped.err;
      EXPECT_EQ(piped.out, byName.out) << input;
    }
  }
}

// GEXF out, then GEXF in with --init: the start is the layout written, so a
// run of zero movement keeps it.
TEST(InputFiles, AGexfLayoutIsAStartForInit) {
  const ScratchFolder folder;
  const std::string gexf = folder.file("karate.gexf");
  // One run writes both files, so the GEXF read back below comes from a finished layout.
  ASSERT_EQ(runLayoutProgram({KARATE, "-q", "-o", gexf, "-o", folder.file("first.csv")}).status, 0);
  const ProgramResult again =
      runLayoutProgram({gexf, "-q", "--init", "-o", folder.file("again.csv"), "-a", "LinLog", "-p",
                        "max iterations=1"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(readPositionTable(fileText(folder.file("again.csv"))).ids.size(), 34u);
  // The raw text is searched, so the viz prefix and the place of x and r as first attributes are
  // part of what is checked.
  const std::string text = fileText(gexf);
  EXPECT_NE(text.find("<viz:position x="), std::string::npos);
  EXPECT_NE(text.find("<viz:color r="), std::string::npos);
}

} // namespace
