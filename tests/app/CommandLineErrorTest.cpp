// Usage errors found before anything runs: exit status 2, one line, no output.
#include <gtest/gtest.h>

#include <filesystem>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

// Runs the layout program once for each bad command line in a table and requires status 2, an
// exact message on standard error and an empty standard output. The scratch folder's path is known
// only at run time, so the table writes "@" for it, and withFolder fills it in for both the
// arguments and the expected message. The folder starts with one subfolder in it, and finding just
// that afterwards shows that no output was created.
const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";

// `what` ends up in the test's name, so it has to be unique and free of blanks and punctuation.
// `message` leaves out the program's prefix and the closing line break, which the test adds.
struct UsageCase {
  const char *what;
  std::vector<std::string> args; ///< "@" stands for the scratch folder
  std::string message;           ///< after "velto-layout: "; "@" as in args
};

// Replaces each "@", not just the first: the message for a missing output folder holds two, one in
// the file's path and one in the folder's. The search starts again from the front after each
// replacement, so the loop ends only if the folder's path has no "@" of its own.
std::string withFolder(std::string text, const std::string &folder) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, folder);
  return text;
}

class CommandLineErrorTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineErrorTest, RefusedWithOneLine) {
  const ScratchFolder folder;
  // A folder with the name of a CSV output, needed by the case OutputIsAFolder. It is made for
  // every case so that the final check can be the same for all of them.
  std::filesystem::create_directory(folder.path() / "folder.csv");
  std::vector<std::string> args;
  // Arguments without "@" pass through unchanged, while "@/a.csv" becomes a path inside this
  // test's own folder.
  for (const std::string &arg : GetParam().args) args.push_back(withFolder(arg, folder.path()));
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 2);
  // Comparing the whole text, line break included, also rules out a second message or a warning
  // beside the error.
  EXPECT_EQ(result.err, "velto-layout: " + withFolder(GetParam().message, folder.path()) + "\n");
  EXPECT_EQ(result.out, "");
  // The listing counts folders as well as files, so the one made above has to be there and nothing
  // else may be.
  EXPECT_EQ(folder.fileNames(), std::vector<std::string>{"folder.csv"});
}

// Four cases quote this list, in the order the program prints it, both for "layout algorithms" and
// for "registered". A plugin added to or removed from the tested installation changes it.
const std::string ALGORITHMS = "\"Random layout\", \"Component Packing\", \"LinLog Multilevel\", "
                               "\"Overlap Removal\", \"LinLog\"";
// Shared by the three cases about output formats. The input formats are a different list, spelt
// out in the one case that needs it.
const std::string OUTPUT_FORMATS =
    "csv, tsv, json, graphml, gml, gexf, dot, gv, svg, png, pdf, html";

// Several rows fix which check comes first. Those with a bad picture size name an input that does
// not exist, yet expect the complaint about the size. In PngOfTooManyPixels both sides of 10000
// lie within 16 to 16384, so only the area can be refused: 10000 x 10000 is 100000000 pixels,
// above the limit of 8192 x 8192 = 67108864. That row also asks for a CSV first, so the final
// folder check shows that a valid output is not written before a later one is refused. The largest
// seed quoted, 18446744073709551615, is 2^64 - 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrorTest,
    testing::Values(
        UsageCase{"NoInput",
                  {"-o", "@/a.csv"},
                  "no input graph (usage: velto-layout INPUT [-o OUTPUT]...; see --help)"},
        // Binary input ends at its first NUL byte, not when the memory is full.
        UsageCase{"EndlessBinaryInput",
                  {"/dev/zero", "--from", "csv", "-q", "-o", "@/o.csv"},
                  "/dev/zero:1:1: unexpected NUL byte"},
        UsageCase{"TwoOnStandardOutput",
                  {KARATE, "-o", "-", "-o", "-"},
                  "standard output (-o -) can take only one output"},
        UsageCase{"UnknownExtension",
                  {KARATE, "-o", "@/a.layout"},
                  "cannot tell the format of output \"@/a.layout\" from its extension (give --to "
                  "FORMAT: " +
                      OUTPUT_FORMATS + ")"},
        UsageCase{"UnknownFormatName",
                  {KARATE, "-o", "@/a", "--to", "bmp"},
                  "unknown output format \"bmp\" for --to (" + OUTPUT_FORMATS + ")"},
        UsageCase{"MisspeltInputFormatName",
                  {"-", "--from", "grapml"},
                  "unknown input format \"grapml\" for --from, did you mean \"graphml\"? ("
                  "graphml, gml, dot, gv, edges, edgelist, txt, tsv, csv, mtx, json, net, pajek, "
                  "gexf, gt)"},
        UsageCase{"MisspeltOutputFormatName",
                  {KARATE, "-o", "@/a", "--to", "svgz"},
                  "unknown output format \"svgz\" for --to, did you mean \"svg\"? (" +
                      OUTPUT_FORMATS + ")"},
        UsageCase{"BadSize",
                  {KARATE, "-o", "@/a.png", "--size", "800"},
                  "--size takes WIDTHxHEIGHT in whole pixels, e.g. 1600x1200, not \"800\""},
        // Picture sizes are refused before the input is even opened.
        UsageCase{"SizeBelowTheLimit",
                  {"@/missing.graphml", "-o", "@/a.svg", "--size", "0x0"},
                  "--size: picture size 0x0 is out of range (16 to 16384 a side)"},
        UsageCase{"SizeAboveTheLimit",
                  {"@/missing.graphml", "-o", "@/a.pdf", "--size", "100000x100000"},
                  "--size: picture size 100000x100000 is out of range (16 to 16384 a side)"},
        UsageCase{"DotScaleNotPositive",
                  {KARATE, "-o", "@/a.dot", "--dot-scale", "0"},
                  "--dot-scale: takes a positive finite number, not \"0\" (see --help)"},
        UsageCase{"PngOfTooManyPixels",
                  {"@/missing.graphml", "-o", "@/a.csv", "-o", "@/a.png", "--size", "10000x10000"},
                  "--size: PNG size 10000x10000 has 100000000 pixels, more than 67108864 (64 Mpx, "
                  "256 MiB to draw; e.g. 8192x8192)"},
        UsageCase{"NegativeSeed",
                  {KARATE, "-o", "@/a.csv", "--seed", "-3"},
                  "--seed takes a whole number from 0 to 18446744073709551615, not \"-3\""},
        UsageCase{"JsonAlone", {KARATE, "--json"}, "--json goes with --list or --describe"},
        UsageCase{"OutputIsAFolder",
                  {KARATE, "-o", "@/folder.csv"},
                  "output \"@/folder.csv\" is not a regular file (- writes to standard output)"},
        UsageCase{"OutputFolderMissing",
                  {KARATE, "-o", "@/missing/a.csv"},
                  "output \"@/missing/a.csv\": no folder @/missing"},
        UsageCase{"MisspeltAlgorithm",
                  {KARATE, "-a", "linlg"},
                  "no algorithm \"linlg\" is registered, did you mean \"LinLog\"? (layout "
                  "algorithms: " +
                      ALGORITHMS + ")"},
        UsageCase{"PartOfAnAlgorithmName",
                  {KARATE, "-a", "multilevel"},
                  "no algorithm \"multilevel\" is registered, did you mean \"LinLog "
                  "Multilevel\"? (layout algorithms: " +
                      ALGORITHMS + ")"},
        UsageCase{"UnknownAlgorithm",
                  {KARATE, "-a", "spring"},
                  "no algorithm \"spring\" is registered (layout algorithms: " + ALGORITHMS + ")"},
        UsageCase{"DescribeMisspelt",
                  {"--describe", "LinLog Multilevl"},
                  "no algorithm \"LinLog Multilevl\" is registered, did you mean \"LinLog "
                  "Multilevel\"? (registered: " +
                      ALGORITHMS + ")"},
        UsageCase{"MisspeltOption",
                  {KARATE, "--colour-by", "club", "-o", "@/a.png"},
                  "unknown option --colour-by, did you mean --color-by? (see --help)"},
        UsageCase{"MisspeltOptionWithValue",
                  {KARATE, "--sise=800x600", "-o", "@/a.png"},
                  "unknown option --sise, did you mean --size? (see --help)"},
        // A one-letter option is not suggested for another letter.
        UsageCase{"UnknownShortOption", {KARATE, "-x"}, "unknown option -x (see --help)"},
        UsageCase{"UnknownOptionBeforeInput",
                  {"--colour-by", "club", KARATE},
                  "unknown option --colour-by, did you mean --color-by? (see --help)"},
        UsageCase{"SecondInput",
                  {KARATE, KARATE},
                  "unexpected argument \"" + KARATE + "\" (one INPUT graph; outputs go after -o)"}),
    [](const testing::TestParamInfo<UsageCase> &info) { return info.param.what; });

} // namespace
