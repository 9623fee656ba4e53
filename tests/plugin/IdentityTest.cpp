// Loading the plugin registers one factory; its objects answer the host's
// identity queries and declare the nine parameters.
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <velto/BooleanProperty.h>
#include <velto/DoubleProperty.h>
#include <velto/FactoryInterface.h>
#include <velto/LayoutProperty.h>
#include <velto/PluginLister.h>
#include <velto/PluginLoader.h>

#include "LinLogPlugin.h"

namespace {

// Loads the built plugin through the host's loader and compares what its objects say about
// themselves with fixed texts. The fixture makes one algorithm object per test from the registry,
// while the load itself happens once per process and its record is shared. Parameter help is
// checked twice: assembled from the pieces below for all nine parameters, and as complete literals
// for two of them. Because the comparison is exact, any change to a text, a default or the order
// of declaration in the plugin has to be repeated here.
const char *const HELP_HEAD =
    "<!DOCTYPE html><html><head><style type=\"text/css\">.body { font-family: \"Segoe UI\", "
    "Candara, \"Bitstream Vera Sans\", \"DejaVu Sans\", \"Bitstream Vera Sans\", \"Trebuchet MS\", "
    "Verdana, \"Verdana Ref\", sans-serif; }    .paramtable { width: 100%; border: 0px; "
    "border-bottom: 1px solid #C9C9C9; padding: 5px; }    .help { font-style: italic; font-size: "
    "90%; }</style></head><body><table border=\"0\" class=\"paramtable\">";
// A help text is the head, one or two table rows, this middle part, the sentence and the tail,
// joined with nothing in between.
const char *const HELP_MIDDLE = "</table><p class=\"help\">";
const char *const HELP_TAIL = "</p></body></html>";

// Builds one table row in the same markup as the full literals in the last test; tidying the tags
// here would break the exact match.
std::string row(const std::string &key, const std::string &value) {
  return "<tr><td><b>" + key + "</b><td>" + value + "</td></tr>";
}

// The context is declared before the algorithm object, so it is destroyed after it and outlives
// the pointer handed to `makeLinLog`. A failed assertion in `SetUp` keeps the test body from
// running.
struct Identity : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(loadLinLogPlugin().loaded) << loadLinLogPlugin().error;
    linlog = makeLinLog(&context);
    ASSERT_NE(linlog, nullptr);
  }
  vlt::AlgorithmContext context;
  std::unique_ptr<vlt::LayoutAlgorithm> linlog;
};

TEST_F(Identity, LoadingRegistersExactlyOneFactoryThroughTheExportedObject) {
  // The count comes from the record of the first load, so it is the same whichever test runs
  // first.
  EXPECT_EQ(loadLinLogPlugin().registrations, 1u);
  EXPECT_TRUE(vlt::PluginLister::pluginExists("LinLog"));

  // The host's folder holds the built plugin (beside the other plugins of
  // the build, which register on their first load); loading it again
  // registers nothing.
  EXPECT_EQ(std::filesystem::canonical(vlt::defaultPluginDirectory()),
            std::filesystem::canonical(VELTO_PLUGIN_BUILD_DIR));
  for (const auto &r : vlt::loadPluginsFromDirectory(vlt::defaultPluginDirectory()))
    EXPECT_TRUE(r.loaded) << r.path << ": " << r.error;
  // Taken after a full pass over the folder, when the other plugins have made their first
  // registrations; the second pass must then add none.
  const unsigned before = vlt::PluginLister::registrationCount();
  for (const auto &r : vlt::loadPluginsFromDirectory(vlt::defaultPluginDirectory()))
    EXPECT_TRUE(r.loaded) << r.path << ": " << r.error;
  EXPECT_EQ(vlt::PluginLister::registrationCount(), before);

  // With `RTLD_NOLOAD` the call gives a handle only if the library is already in the process, so
  // this finds the loaded copy and does not load another.
  void *library = dlopen(LINLOG_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  // The symbol names the factory object itself, not a function that returns one, so its address is
  // cast straight to the interface.
  auto *factory =
      static_cast<vlt::FactoryInterface *>(dlsym(library, "LinLogAlgorithmFactoryInitializer"));
  ASSERT_NE(factory, nullptr);
  std::unique_ptr<vlt::Plugin> made(factory->createPluginObject(nullptr));
  EXPECT_EQ(made->name(), "LinLog");
  // Gives back the one reference taken by `dlopen` above. The library stays loaded through the
  // earlier reference, which matters because `made` is destroyed after this line.
  dlclose(library);
}

TEST_F(Identity, AnswersItsTextsExactlyAndTheHostsNumbers) {
  EXPECT_EQ(linlog->name(), "LinLog");
  EXPECT_EQ(linlog->group(), "Force Directed");
  EXPECT_EQ(linlog->category(), "Layout");
  // Together with the line above, this ties the plugin's text to the host's constant, so neither
  // can change alone.
  EXPECT_EQ(linlog->category(), vlt::LAYOUT_ALGORITHM_CATEGORY);
  EXPECT_EQ(linlog->author(), "Velto LinLog team");
  EXPECT_EQ(linlog->date(), "11/02/13");
  EXPECT_EQ(linlog->info(), "The LinLog layout algorithm</br>an energy model layout.");
  EXPECT_EQ(linlog->release(), "1.0");
  EXPECT_EQ(linlog->veltoRelease(), "4.3");
  EXPECT_EQ(linlog->icon(), ":/velto/gui/icons/32/plugin_algorithm.png");
  // The parts come from the dotted release texts: "1.0" gives "1" and "0", and "4.3" gives "4" and
  // "3".
  EXPECT_EQ(linlog->major(), "1");
  EXPECT_EQ(linlog->minor(), "0");
  EXPECT_EQ(linlog->veltoMajor(), "4");
  EXPECT_EQ(linlog->veltoMinor(), "3");
  EXPECT_EQ(linlog->id(), 0);
  EXPECT_EQ(linlog->programmingLanguage(), "C++");
  EXPECT_TRUE(linlog->dependencies().empty());

  // The string is filled beforehand to show that a successful check leaves the caller's message as
  // it was.
  std::string text = "left alone";
  EXPECT_TRUE(linlog->check(text));
  EXPECT_EQ(text, "left alone");
}

TEST_F(Identity, EveryObjectIsSeparateWithItsOwnParameterList) {
  auto other = makeLinLog(&context);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other.get(), linlog.get());
  // Different addresses rule out one shared list; the sizes show that making a second object does
  // not append nine more entries to the first.
  EXPECT_NE(&other->getParameters(), &linlog->getParameters());
  EXPECT_EQ(other->getParameters().size(), 9u);
  EXPECT_EQ(linlog->getParameters().size(), 9u);
}

TEST_F(Identity, DeclaresTheNineParametersInOrder) {
  // One expected declaration. `rows` holds the finished table rows of the help text, while
  // `defaultValue` is the text declared for the parameter; the two are compared separately.
  struct Declared {
    const char *name;
    std::string type;
    const char *defaultValue;
    bool mandatory;
    std::string rows;
    const char *sentence;
  };
  // A default need not show up in the help: "3D layout" defaults to "false" but has a type row
  // only. The three property parameters are optional and have an empty default. Numbers are
  // compared as text, so "0.0" and "0" would differ.
  const Declared expected[] = {
      {"3D layout", vlt::parameterTypeName<bool>(), "false", true, row("type", "Boolean"),
       "If true the layout is in 3D else it is computed in 2D"},
      {"octtree", vlt::parameterTypeName<bool>(), "true", true,
       row("type", "Boolean") + row("default", "true"), "If true, use the OctTree optimization"},
      {"edge weight", vlt::parameterTypeName<vlt::DoubleProperty *>(), "", false,
       row("type", "DoubleProperty"),
       "This DoubleProperty is used to compute the length of edges."},
      {"max iterations", vlt::parameterTypeName<unsigned int>(), "100", true,
       row("type", "unsigned integer") + row("default", "100"),
       "This parameter allows to limit the number of iterations. The value of 0 corresponds to a "
       "default value of 100."},
      {"repulsion exponent", vlt::parameterTypeName<float>(), "0.0", true,
       row("type", "float") + row("default", "0.0"),
       "This parameter allows to set the exponent of repulsion."},
      {"attraction exponent", vlt::parameterTypeName<float>(), "1.0", true,
       row("type", "float") + row("default", "1.0"),
       "This parameter allows to set the exponent of attraction."},
      {"gravitation factor", vlt::parameterTypeName<float>(), "0.05", true,
       row("type", "float") + row("default", "0.05"),
       "This parameter allows to set the factor of gravitation."},
      {"skip nodes", vlt::parameterTypeName<vlt::BooleanProperty *>(), "", false,
       row("type", "BooleanProperty"),
       "This BooleanProperty is used to skip nodes in computation when set to True."},
      {"initial layout", vlt::parameterTypeName<vlt::LayoutProperty *>(), "", false,
       row("type", "LayoutProperty"),
       "The layout property used to compute the initial position of the graph elements. If none "
       "is given the initial position will be computed by the algorithm."},
  };
  const auto &declared = linlog->getParameters();
  // Stops the test on a different count, since the loop indexes `expected` by the size of the
  // declared list.
  ASSERT_EQ(declared.size(), std::size(expected));
  for (std::size_t i = 0; i < declared.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(declared[i].name, expected[i].name);
    EXPECT_EQ(declared[i].type, expected[i].type);
    EXPECT_EQ(declared[i].defaultValue, expected[i].defaultValue);
    EXPECT_EQ(declared[i].mandatory, expected[i].mandatory);
    EXPECT_EQ(declared[i].direction, vlt::IN_PARAM);
    EXPECT_EQ(declared[i].help,
              HELP_HEAD + expected[i].rows + HELP_MIDDLE + expected[i].sentence + HELP_TAIL);
  }
}

TEST_F(Identity, FirstAndFourthHelpTextsByteForByte) {
  const auto &declared = linlog->getParameters();
  // Must be fatal, because entries 0 and 3 are read directly. They cover both shapes of the table:
  // one row, and a type row with a default row.
  ASSERT_EQ(declared.size(), 9u);
  EXPECT_EQ(
      declared[0].help,
      R"(<!DOCTYPE html><html><head><style type="text/css">.body { font-family: "Segoe UI", Candara, "Bitstream Vera Sans", "DejaVu Sans", "Bitstream Vera Sans", "Trebuchet MS", Verdana, "Verdana Ref", sans-serif; }    .paramtable { width: 100%; border: 0px; border-bottom: 1px solid #C9C9C9; padding: 5px; }    .help { font-style: italic; font-size: 90%; }</style></head><body><table border="0" class="paramtable"><tr><td><b>type</b><td>Boolean</td></tr></table><p class="help">If true the layout is in 3D else it is computed in 2D</p></body></html>)");
  EXPECT_EQ(
      declared[3].help,
      R"(<!DOCTYPE html><html><head><style type="text/css">.body { font-family: "Segoe UI", Candara, "Bitstream Vera Sans", "DejaVu Sans", "Bitstream Vera Sans", "Trebuchet MS", Verdana, "Verdana Ref", sans-serif; }    .paramtable { width: 100%; border: 0px; border-bottom: 1px solid #C9C9C9; padding: 5px; }    .help { font-style: italic; font-size: 90%; }</style></head><body><table border="0" class="paramtable"><tr><td><b>type</b><td>unsigned integer</td></tr><tr><td><b>default</b><td>100</td></tr></table><p class="help">This parameter allows to limit the number of iterations. The value of 0 corresponds to a default value of 100.</p></body></html>)");
}

} // namespace
