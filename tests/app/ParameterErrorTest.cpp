// -p errors: each is refused before the input is read, with exit status 2,
// one line that says what is accepted, and no output written.
#include <gtest/gtest.h>

#include "LayoutProgram.h"
#include "ScratchFolder.h"

namespace {

const std::string KARATE = VELTO_EXAMPLES_DIR "/karate.graphml";
// Spliced into the expected messages, which are compared whole, so the names, their quotes and
// their order must match the list the program prints for LinLog character for character.
const std::string SETTABLE =
    "\"3D layout\", \"octtree\", \"max iterations\", \"repulsion exponent\", "
    "\"attraction exponent\", \"gravitation factor\"";

// `what` becomes the last part of the test's name, so it must be unique in the table and hold only
// characters that GoogleTest takes in names. `args` follow the fixed arguments, and `message`
// leaves out the "velto-layout: " prefix and the final newline.
struct ParameterCase {
  const char *what;
  std::vector<std::string> args;
  std::string message;
};

class ParameterErrorTest : public testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterErrorTest, RefusedWithOneLineAndNoOutput) {
  const ScratchFolder folder;
  // The output path lies in the scratch folder, so a run that got as far as writing would leave
  // out.csv there for the last check to find.
  std::vector<std::string> args{KARATE, "-a", "LinLog", "-o", folder.file("out.csv")};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const ProgramResult result = runLayoutProgram(args);
  EXPECT_EQ(result.status, 2);
  // Equality rather than a search: a second line, a warning or a missing newline on standard error
  // fails the case too.
  EXPECT_EQ(result.err, "velto-layout: " + GetParam().message + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(folder.fileNames().empty());
}

// Each row isolates one way to go wrong: the name, the value's type, or the NAME=VALUE form. The
// message quotes the value as typed, but "Quality=3" is answered with the parameter's own
// spelling, "quality". "max iterations=-5" checks that a minus sign is refused and not wrapped
// round to a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterErrorTest,
    testing::Values(
        ParameterCase{"MisspeltName",
                      {"-p", "max iteration=5"},
                      "unknown parameter \"max iteration\" of LinLog, did you mean \"max "
                      "iterations\"? (-p takes: " +
                          SETTABLE + ")"},
        ParameterCase{"UnknownName",
                      {"-p", "temperature=5"},
                      "unknown parameter \"temperature\" of LinLog (-p takes: " + SETTABLE + ")"},
        // A parameter of another algorithm names it, also in another case.
        ParameterCase{"OtherAlgorithmsName",
                      {"-p", "Quality=3"},
                      "\"quality\" is a parameter of LinLog Multilevel, not of LinLog (add -a "
                      "\"LinLog Multilevel\"; LinLog takes: " +
                          SETTABLE + ")"},
        ParameterCase{"NotANumber",
                      {"-p", "max iterations=ten"},
                      "parameter \"max iterations\" takes an unsigned integer, not \"ten\""},
        ParameterCase{"NegativeUnsigned",
                      {"-p", "max iterations=-5"},
                      "parameter \"max iterations\" takes an unsigned integer, not \"-5\""},
        ParameterCase{"NotABoolean",
                      {"-p", "octtree=yes"},
                      "parameter \"octtree\" takes a Boolean (true, false, 1 or 0), not \"yes\""},
        ParameterCase{"NotFinite",
                      {"-p", "gravitation factor=inf"},
                      "parameter \"gravitation factor\" takes a float, not \"inf\""},
        ParameterCase{"PropertyTyped",
                      {"-p", "skip nodes=true"},
                      "parameter \"skip nodes\" takes a BooleanProperty, which cannot be given as "
                      "text; use --skip ATTR instead"},
        ParameterCase{"NoEquals",
                      {"-p", "octtree"},
                      "-p \"octtree\" is not NAME=VALUE (LinLog takes: " + SETTABLE + ")"},
        ParameterCase{"NoName",
                      {"-p", " =1"},
                      "-p \" =1\" is not NAME=VALUE (LinLog takes: " + SETTABLE + ")"},
        // A good value first does not hide a bad one after it.
        ParameterCase{"LaterOneBad",
                      {"-p", "octtree=false", "-p", "3D layout=2"},
                      "parameter \"3D layout\" takes a Boolean (true, false, 1 or 0), not \"2\""}),
    [](const testing::TestParamInfo<ParameterCase> &info) { return info.param.what; });

} // namespace
