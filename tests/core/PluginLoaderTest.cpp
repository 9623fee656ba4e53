// Loading plugin libraries: failures are reported and the host goes on.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <velto/PluginLoader.h>

#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Feeds missing, empty and non-library files to the plugin loader and checks that each failure
// comes back as a result with a path and a reason. The fixture writes its files into a scratch
// folder of its own, and the folder scan is judged by the number and order of its results. A last
// test checks where the default plugin folder lies.
struct PluginLoaderTest : ::testing::Test {
  std::string write(const std::string &name, const std::string &content) {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before a test loads the file.
    std::ofstream(folder.path(name)) << content;
    return folder.file(name);
  }
  ScratchFolder folder;
};

TEST_F(PluginLoaderTest, AMissingFileIsReportedWithTheLoadersReason) {
  const std::string path = folder.file("libabsent.so");
  const vlt::PluginLoadResult r = vlt::loadPluginLibrary(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.path, path);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
}

TEST_F(PluginLoaderTest, AFolderWithAFileThatIsNoLibraryReportsItAndGoesOn) {
  const std::string bad = write("libnotalibrary.so", "this is text, not a shared object\n");
  write("README.txt", "not a plugin name");
  // Written last but first by name, since "liba" sorts before "libn"; that puts the other file at
  // results[1].
  write("libalsobad.so", "");
  const auto results = vlt::loadPluginsFromDirectory(folder.path().string());
  ASSERT_EQ(results.size(), 2u) << "only lib*.so files are plugin libraries";
  EXPECT_EQ(results[1].path, bad) << "libraries load in name order";
  for (const auto &r : results) {
    EXPECT_FALSE(r.loaded);
    EXPECT_NE(r.error.find(r.path), std::string::npos) << r.error;
  }
}

TEST_F(PluginLoaderTest, AMissingFolderGivesOneFailureNamingIt) {
  const std::string absent = folder.file("nowhere");
  const auto results = vlt::loadPluginsFromDirectory(absent);
  // A missing folder must not look like an empty one, which would give no results.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].loaded);
  EXPECT_EQ(results[0].path, absent);
  EXPECT_NE(results[0].error.find(absent), std::string::npos) << results[0].error;
}

TEST(PluginLoader, TheDefaultFolderIsBesideTheCoreLibrary) {
  const fs::path folder = vlt::defaultPluginDirectory();
  EXPECT_EQ(folder.filename(), "plugins");
  EXPECT_EQ(folder.parent_path().filename(), "velto");
  EXPECT_TRUE(fs::exists(folder.parent_path().parent_path() / "libvelto-core.so"));
}

} // namespace
