// Parameter values from text, declared defaults and release numbers.
#include <gtest/gtest.h>
#include <variant>
#include <velto/DataSet.h>
#include <velto/DoubleProperty.h>
#include <velto/ParameterValue.h>
#include <velto/Plugin.h>

namespace {

using Value = std::variant<std::monostate, bool, int, unsigned, float, double, std::string>;

// Turns text into typed parameter values and checks what is stored, what is refused and how the
// refusal is worded. A description built from a C++ type goes to the parser together with a text,
// and the resulting set is read back as a variant that tells an absent value from a value of each
// type. Further tests cover the mapping from type names to kinds and the splitting of dotted
// release numbers.
template <typename T> vlt::ParameterDescription declared(const std::string &name) {
  return {name, vlt::parameterTypeName<T>(), "", "", true, vlt::IN_PARAM};
}

// What a parameter set holds under "p" after parsing: nothing, or one value.
Value stored(const vlt::DataSet &set) {
  // Starts as monostate, which remains if no read succeeds. An entry has one exact type, so at
  // most one of the probes below matches and their order does not matter.
  Value out;
  auto take = [&](auto v) {
    if (set.get("p", v)) out = v;
  };
  take(bool{});
  take(int{});
  take(unsigned{});
  take(float{});
  take(double{});
  take(std::string{});
  return out;
}

struct TextCase {
  vlt::ParameterDescription description;
  std::string text;
  Value expected; // monostate: refused
};

TEST(SetParameterFromText, ParsesByTheDeclaredTypeAndRefusesWholeTextsOnly) {
  // An expected value of {} is monostate, a refusal. The numeric limits are tested from outside:
  // 4294967296 is 2^32, one more than a 32-bit unsigned holds, and 1e39 exceeds the largest float,
  // about 3.4e38. Signs, fractions, leading blanks and trailing characters must refuse the whole
  // text, not yield a parsed prefix.
  const TextCase cases[] = {
      {declared<bool>("p"), "true", true},
      {declared<bool>("p"), "0", false},
      {declared<bool>("p"), "yes", {}},
      {declared<bool>("p"), "True", {}},
      {declared<unsigned>("p"), "100", 100u},
      {declared<unsigned>("p"), "0", 0u},
      {declared<unsigned>("p"), "-1", {}},
      {declared<unsigned>("p"), "4294967296", {}},
      {declared<unsigned>("p"), "1.5", {}},
      {declared<unsigned>("p"), " 1", {}},
      {declared<unsigned>("p"), "", {}},
      {declared<int>("p"), "-3", -3},
      {declared<float>("p"), "0.05", 0.05f},
      {declared<float>("p"), "1e-3", 0.001f},
      {declared<float>("p"), "1e39", {}},
      {declared<float>("p"), "inf", {}},
      {declared<float>("p"), "nan", {}},
      {declared<float>("p"), "0.5x", {}},
      {declared<double>("p"), "0.1", 0.1},
      {declared<std::string>("p"), "any text", std::string("any text")},
  };
  for (const TextCase &c : cases) {
    // A new set and error string for each case keep an earlier success or message from hiding a
    // failure.
    vlt::DataSet set;
    std::string error;
    const bool ok = vlt::setParameterFromText(set, c.description, c.text, error);
    const bool refused = std::holds_alternative<std::monostate>(c.expected);
    EXPECT_EQ(ok, !refused) << c.description.type << " \"" << c.text << "\"";
    // Variants are equal only if they hold the same alternative, so 100 stored as an int would not
    // pass for 100u.
    EXPECT_EQ(stored(set), c.expected) << c.description.type << " \"" << c.text << "\"";
    EXPECT_EQ(error.empty(), !refused) << error;
  }
}

TEST(SetParameterFromText, ErrorsNameTheParameterTheKindAndTheText) {
  vlt::DataSet set;
  std::string error;
  EXPECT_FALSE(vlt::setParameterFromText(set, declared<unsigned>("max iterations"), "-1", error));
  EXPECT_EQ(error, "parameter \"max iterations\" takes an unsigned integer, not \"-1\"");
  EXPECT_FALSE(vlt::setParameterFromText(set, declared<bool>("3D layout"), "yes", error));
  EXPECT_EQ(error, "parameter \"3D layout\" takes a Boolean (true, false, 1 or 0), not \"yes\"");
  // A property pointer has no text form, so this is refused whatever the text, with a message that
  // leaves the text out.
  EXPECT_FALSE(
      vlt::setParameterFromText(set, declared<vlt::DoubleProperty *>("edge weight"), "w", error));
  EXPECT_EQ(error,
            "parameter \"edge weight\" takes a DoubleProperty, which cannot be given as text");
  // None of the three refusals left an entry behind.
  EXPECT_EQ(set.size(), 0u);
}

TEST(ParameterKind, NamesTheDeclaredValueTypes) {
  EXPECT_EQ(vlt::parameterKind(vlt::parameterTypeName<unsigned int>()),
            vlt::ParameterKind::UnsignedInteger);
  EXPECT_EQ(vlt::parameterKind(vlt::parameterTypeName<vlt::DoubleProperty *>()),
            vlt::ParameterKind::DoubleProperty);
  EXPECT_TRUE(vlt::isPropertyKind(vlt::ParameterKind::LayoutProperty));
  EXPECT_FALSE(vlt::isPropertyKind(vlt::ParameterKind::Float));
  EXPECT_EQ(vlt::parameterKind("no such type"), vlt::ParameterKind::Unknown);
}

// Parts after the second are ignored, so "4.3.0" gives 4 and 3. A part that is not there reads as
// empty, not as zero: "12" and "2." both have an empty minor.
TEST(Release, MajorAndMinorAreTheFirstTwoDottedParts) {
  const struct {
    const char *release, *major, *minor;
  } cases[] = {{"4.3", "4", "3"}, {"4.3.0", "4", "3"}, {"1.0", "1", "0"},
               {"12", "12", ""},  {"", "", ""},        {"2.", "2", ""}};
  for (const auto &c : cases) {
    EXPECT_EQ(vlt::releaseMajor(c.release), c.major) << c.release;
    EXPECT_EQ(vlt::releaseMinor(c.release), c.minor) << c.release;
  }
}

} // namespace
