// Output appears whole or not at all, and formats are found by name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "WriteTestSupport.h"

namespace {
using namespace writetest;

// The target exists beforehand with different content and a mode set by hand, so both the
// replacement of the text and the survival of the mode can be seen.
TEST(AtomicWrite, ReplacesTheTargetAndKeepsItsPermissions) {
  ScratchFolder folder;
  const auto target = folder.path("out.csv");
  { std::ofstream(target) << "old"; }
  ::chmod(target.c_str(), 0640);
  auto document = awkwardDocument();
  auto layout = awkwardLayout(*document);
  const std::string text = writeAndRead(target, OutputFormat::CSV, *document, *layout, false);
  // Nine characters are the header and its newline.
  EXPECT_EQ(text.substr(0, 9), "id,x,y,z\n");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"out.csv"});
}

// Takes one folder through failures at different stages: positions that are not finite, a target
// that cannot be replaced, and a place where no file can be created. The folder's names are
// compared only once, at the end, so each case has to clear away what it made, except taken.csv,
// which the final list includes.
TEST(AtomicWrite, FailuresLeaveTheTargetAsItWasAndNoTemporaryFile) {
  ScratchFolder folder;
  auto document = awkwardDocument();
  auto layout = awkwardLayout(*document);
  const auto target = folder.path("keep.graphml");
  { std::ofstream(target) << "old"; }

  std::string error;
  // Only y is bad here. The id of this node holds a line break and a tab, which the message shows
  // unchanged.
  layout->setNodeValue(vlt::node(2), vlt::Coord(1, NAN, 0));
  EXPECT_FALSE(
      writeGraphFile(target.string(), OutputFormat::GraphML, *document, *layout, false, {}, error));
  EXPECT_EQ(error, target.string() +
                       " not written: node \"line\nbreak\tand tab\" has a non-finite position"
                       " (1, nan, 0)");
  // Now x and y are finite and z alone is not, which separates the formats that write z from the
  // picture below.
  layout->setNodeValue(vlt::node(2), vlt::Coord(1, 2, INFINITY));
  EXPECT_FALSE(
      writeGraphFile(target.string(), OutputFormat::JSON, *document, *layout, false, {}, error))
      << "z is written even in 2D, so it must be finite too";
  EXPECT_TRUE(writeGraphFile(folder.path("flat.png").string(), OutputFormat::PNG, *document,
                             *layout, false, {"", "", 50, 50}, error))
      << "a 2D picture never looks at z: " << error;
  // This write succeeded, so its file has to go before the final list of names.
  std::filesystem::remove(folder.path("flat.png"));

  // A folder in the target's place: everything is written, the rename fails.
  layout->setNodeValue(vlt::node(2), vlt::Coord(1, 2, 3));
  std::filesystem::create_directory(folder.path("taken.csv"));
  // With a file inside, the folder cannot be removed by a plain rmdir either.
  std::filesystem::path inside = folder.path("taken.csv") / "x";
  { std::ofstream(inside) << "x"; }
  EXPECT_FALSE(writeGraphFile(folder.path("taken.csv").string(), OutputFormat::CSV, *document,
                              *layout, false, {}, error));
  // Only the start of the message is compared; the reason after the colon is left open.
  EXPECT_NE(error.find("cannot write " + folder.path("taken.csv").string() + ": "),
            std::string::npos)
      << error;

  // A pipe (like a device) would be replaced by the rename, not written to.
  ASSERT_EQ(::mkfifo(folder.path("pipe.csv").c_str(), 0600), 0);
  // Nobody reads this pipe, so opening it just for writing would block and hang the test instead
  // of failing it.
  EXPECT_FALSE(writeGraphFile(folder.path("pipe.csv").string(), OutputFormat::CSV, *document,
                              *layout, false, {}, error));
  EXPECT_EQ(error, "cannot write " + folder.path("pipe.csv").string() + ": not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path("pipe.csv")));
  std::filesystem::remove(folder.path("pipe.csv"));

  // The message must name both the target and the parent folder that does not exist.
  EXPECT_FALSE(writeGraphFile(folder.path("missing/out.csv").string(), OutputFormat::CSV, *document,
                              *layout, false, {}, error));
  EXPECT_EQ(error, "cannot write " + folder.path("missing/out.csv").string() +
                       ": cannot create a file in " + folder.path("missing").string() +
                       ": No such file or directory");

  // Root may write regardless of permission bits, so the case makes sense for other users only.
  // Mode 0500 allows listing and entering the folder but not creating entries.
  if (::geteuid() != 0) {
    std::filesystem::create_directory(folder.path("locked"));
    ::chmod(folder.path("locked").c_str(), 0500);
    EXPECT_FALSE(writeGraphFile(folder.path("locked/out.csv").string(), OutputFormat::CSV,
                                *document, *layout, false, {}, error));
    ::chmod(folder.path("locked").c_str(), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("locked")));
    std::filesystem::remove(folder.path("locked"));
  }

  // Both attempts with a non-finite position, GraphML and JSON, were aimed at this file.
  EXPECT_EQ(fileText(target), "old");
  EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"keep.graphml", "taken.csv"}));
}

TEST(AtomicWrite, UncommittedFileIsRemoved) {
  ScratchFolder folder;
  {
    AtomicFile file;
    std::string error;
    ASSERT_TRUE(file.open(folder.path("never.txt").string(), error)) << error;
    file.stream() << "half";
    // The one entry is the unfinished file: it lies in the target's own folder, and a rename works
    // only within one file system.
    EXPECT_EQ(folder.fileNames().size(), 1u);
  }
  // The block ended without a commit, so the destructor has removed the half-written file.
  EXPECT_TRUE(folder.fileNames().empty());
}

TEST(AtomicWrite, DashWritesToStandardOutput) {
  auto document = awkwardDocument();
  auto layout = awkwardLayout(*document);
  ScratchFolder folder;
  // The same graph written to a file first serves as the expected text. Capturing starts
  // afterwards, so it holds the second write alone.
  const std::string file =
      writeAndRead(folder.path("f.gml"), OutputFormat::GML, *document, *layout, false);
  testing::internal::CaptureStdout();
  std::string error;
  EXPECT_TRUE(writeGraphFile("-", OutputFormat::GML, *document, *layout, false, {}, error));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), file);
}

// Covers names with a path, in capitals and without a dot. Only the last extension counts:
// archive.csv.gz finds nothing although csv stands in it.
TEST(FormatNames, ExtensionsAndNamesFindTheirFormat) {
  const std::pair<const char *, std::optional<OutputFormat>> cases[] = {
      {"out.csv", OutputFormat::CSV},  {"a/b.TSV", OutputFormat::TSV},
      {"json", OutputFormat::JSON},    {"g.graphml", OutputFormat::GraphML},
      {"x.gml", OutputFormat::GML},    {"x.dot", OutputFormat::DOT},
      {"x.gv", OutputFormat::DOT},     {"picture.svg", OutputFormat::SVG},
      {"PNG", OutputFormat::PNG},      {"x.pdf", OutputFormat::PDF},
      {"x.txt", std::nullopt},         {"", std::nullopt},
      {"archive.csv.gz", std::nullopt}};
  for (const auto &[name, format] : cases) EXPECT_EQ(outputFormatFromName(name), format) << name;
  EXPECT_EQ(outputFormatNames(),
            "csv, tsv, json, graphml, gml, gexf, dot, gv, svg, png, pdf, html");
}

} // namespace
