// Names as users type them: the one that differs only in case is taken, a
// misspelt one is answered with the nearest name, and far ones with none.
#include <gtest/gtest.h>

#include "NameSpelling.h"

namespace {

// "LinLog" stands alone and also inside "LinLog Multilevel", so a typed "log" is part of two names
// and "multilevel" of only one.
const std::vector<std::string> ALGORITHMS = {"Random layout", "Component Packing",
                                             "LinLog Multilevel", "Overlap Removal", "LinLog"};
const std::vector<std::string> PARAMETERS = {"3D layout",
                                             "attraction exponent",
                                             "repulsion exponent",
                                             "gravitation factor",
                                             "threads",
                                             "opening angle",
                                             "quality",
                                             "max iterations",
                                             "octtree"};
const std::vector<std::string> OPTIONS = {"color-by", "colour", "size", "size-by", "seed",
                                          "a",        "o",      "p",    "q"};
// An empty list that has a name, because SpellingCase keeps a reference and a temporary would be
// gone by the time the tests run.
const std::vector<std::string> NO_NAMES;

struct SpellingCase {
  const char *what;
  const std::vector<std::string> &names;
  std::string typed;
  std::string nearest; ///< "" when nothing is near enough to suggest
};

class NearestNameTest : public testing::TestWithParam<SpellingCase> {};

TEST_P(NearestNameTest, SuggestsTheNearestNameOrNone) {
  const SpellingCase &c = GetParam();
  EXPECT_EQ(nearestName(c.typed, c.names), c.nearest);
  // The hint is a tail for an error message: for "quality" it reads , did you mean "quality"? and
  // without a near name it is empty, so a caller can append it unconditionally.
  EXPECT_EQ(didYouMean(c.typed, c.names),
            c.nearest.empty() ? "" : ", did you mean \"" + c.nearest + "\"?");
}

// The rows mark how far a suggestion may reach. "gravity factor" is five edits from "gravitation
// factor" (y becomes a, then t, i, o, n are added), which is still accepted for a name of 18
// characters. "x" is a single edit from "a", but that replaces the whole name, so nothing is
// suggested. "multilevel" is found as a part of one name despite the seven missing characters,
// while "qu" is refused although only "quality" contains it.
INSTANTIATE_TEST_SUITE_P(
    Table, NearestNameTest,
    testing::Values(
        SpellingCase{"CaseOnly", ALGORITHMS, "linlog multilevel", "LinLog Multilevel"},
        SpellingCase{"UnderscoresForBlanks", PARAMETERS, "max_iterations", "max iterations"},
        SpellingCase{"LetterLeftOut", PARAMETERS, "qualty", "quality"},
        SpellingCase{"LetterAdded", PARAMETERS, "octotree", "octtree"},
        SpellingCase{"LetterReplaced", ALGORITHMS, "LinLag", "LinLog"},
        SpellingCase{"NeighboursSwapped", PARAMETERS, "thraeds", "threads"},
        SpellingCase{"BritishSpelling", OPTIONS, "colour-by", "color-by"},
        SpellingCase{"ThirdOfTheLetters", PARAMETERS, "gravity factor", "gravitation factor"},
        SpellingCase{"NearestOfTwo", OPTIONS, "size-bi", "size-by"},
        SpellingCase{"FirstOfEquallyNear", OPTIONS, "sice", "size"},
        SpellingCase{"PartOfOneName", ALGORITHMS, "multilevel", "LinLog Multilevel"},
        SpellingCase{"PartOfTwoNames", ALGORITHMS, "log", ""},
        SpellingCase{"PartTooShort", PARAMETERS, "qu", ""},
        SpellingCase{"OneLetterForAnother", OPTIONS, "x", ""},
        SpellingCase{"FarFromAll", PARAMETERS, "temperature", ""},
        SpellingCase{"Empty", PARAMETERS, "", ""},
        SpellingCase{"NoNames", NO_NAMES, "quality", ""}),
    [](const testing::TestParamInfo<SpellingCase> &info) { return info.param.what; });

struct SameNameCase {
  const char *what;
  // Held by value, unlike in SpellingCase, so a row can write its list in place.
  std::vector<std::string> names;
  std::string typed;
  std::string same; ///< "" when no one name is the same
};

class SameNameTest : public testing::TestWithParam<SameNameCase> {};

TEST_P(SameNameTest, TakesTheOnlyNameThatDiffersInCase) {
  // GetParam() refers to the stored case, not to a copy, so a pointer into its names would still
  // be valid in the comparison below. A null result counts as "".
  const std::string *same = sameName(GetParam().typed, GetParam().names);
  EXPECT_EQ(same ? *same : "", GetParam().same);
}

// An exact match wins over case twins: "grid" takes "grid" although "Grid" differs only in case.
// "GRID" fits both equally and gets none, as a guess could pick the wrong one. Underscores count
// as blanks here too, but a missing letter or word is not forgiven.
INSTANTIATE_TEST_SUITE_P(
    Table, SameNameTest,
    testing::Values(SameNameCase{"Exact", ALGORITHMS, "LinLog", "LinLog"},
                    SameNameCase{"OtherCase", ALGORITHMS, "linlog", "LinLog"},
                    SameNameCase{"UnderscoresForBlanks", ALGORITHMS, "LINLOG_MULTILEVEL",
                                 "LinLog Multilevel"},
                    SameNameCase{"ExactAmongCaseTwins", {"Grid", "grid"}, "grid", "grid"},
                    SameNameCase{"CaseTwinsAmbiguous", {"Grid", "grid"}, "GRID", ""},
                    SameNameCase{"MisspeltIsNotSame", ALGORITHMS, "linlg", ""},
                    SameNameCase{"PrefixIsNotSame", ALGORITHMS, "LinLog Multi", ""}),
    [](const testing::TestParamInfo<SameNameCase> &info) { return info.param.what; });

TEST(QuotedNamesTest, QuotesEachOrSaysNone) {
  EXPECT_EQ(quotedNames({"LinLog", "Random layout"}), "\"LinLog\", \"Random layout\"");
  EXPECT_EQ(quotedNames({}), "none");
}

} // namespace
