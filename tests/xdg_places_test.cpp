/*
 * Checks where the report, settings and last-used folder are kept, how XDG variables are read, how
 * folders are made and how missing input is reported before a run. Environment variables come from
 * a map through Lookup, so no test reads the real environment. The pure choice functions are
 * checked with tables, and the tests touching disk use a scratch folder per test under the temp
 * folder, cleared in SetUp and TearDown.
 */
#include "platform/xdg_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "shell/input_check.h"

namespace tiebreak {
namespace {

namespace fs = std::filesystem;
using Vars = std::map<std::string, std::string>;

// Copies the map into the lambda, so the lookup still works after a temporary map such as
// Lookup({...}) is gone.
EnvironmentLookup Lookup(const Vars& vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// Not writable means the XDG data home, or HOME/.local/share when that variable is empty or
// relative, plus the program's own folder name.
TEST(ChooseReportPath, BesideTheProgramOnlyWhenItsFolderIsWritable) {
    struct Case {
        std::string appPath;
        bool writable;
        Vars vars;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"/home/u/build", true, {{"HOME", "/home/u"}}, "/home/u/build/TIEBREAK.TXT"},
        {"/usr/bin", false, {{"HOME", "/home/u"}}, "/home/u/.local/share/kalveron-tiebreak/TIEBREAK.TXT"},
        {"/usr/bin",
         false,
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}},
         "/data/kalveron-tiebreak/TIEBREAK.TXT"},
        // A relative XDG_DATA_HOME is not valid and falls back to the default.
        {"/usr/bin",
         false,
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}},
         "/home/u/.local/share/kalveron-tiebreak/TIEBREAK.TXT"},
        {"/usr/bin",
         false,
         {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}},
         "/home/u/.local/share/kalveron-tiebreak/TIEBREAK.TXT"},
        // Nowhere else to go: beside the program, where the run then says why it cannot write.
        {"/usr/bin", false, {}, "/usr/bin/TIEBREAK.TXT"},
        {"/", true, {}, "/TIEBREAK.TXT"},
    };
    for (const Case& c : cases) {
        // The root case shows the report file name is joined without a doubled slash.
        EXPECT_EQ(ChooseReportPath(c.appPath, c.writable, Lookup(c.vars)), c.expected)
            << c.appPath << c.writable;
    }
}

// Without the settings file the XDG config home or HOME/.config is used; with neither variable
// set, the working folder is kept.
TEST(ChooseSettingsDirectory, WorkingDirectoryOnlyWhenItHoldsTheFile) {
    struct Case {
        std::string working;
        bool fileThere;
        Vars vars;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"/home/u/events", true, {{"HOME", "/home/u"}}, "/home/u/events"},
        {"/", false, {{"HOME", "/home/u"}}, "/home/u/.config/kalveron-tiebreak"},
        {"/home/u/events",
         false,
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}},
         "/cfg/kalveron-tiebreak"},
        {"/", false, {}, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseSettingsDirectory(c.working, c.fileThere, Lookup(c.vars)), c.expected) << c.working;
    }
}

TEST(XdgSearchDirectories, UserFolderFirstThenTheSystemOnes) {
    // Relative and empty entries in the list are skipped, so only /a and /b remain after the user
    // folder.
    const Vars vars{{"HOME", "/h"}, {"XDG_DATA_DIRS", "/a:relative::/b"}};
    EXPECT_EQ(XdgSearchDirectories(XdgBase::Data, Lookup(vars)),
              (std::vector<std::string>{"/h/.local/share", "/a", "/b"}));
    EXPECT_EQ(XdgSearchDirectories(XdgBase::Config, Lookup(vars)),
              (std::vector<std::string>{"/h/.config", "/etc/xdg"}));
    // Without HOME no user folder is listed, and the unset list falls back to the two system
    // defaults.
    EXPECT_EQ(XdgSearchDirectories(XdgBase::Data, Lookup({})),
              (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
    EXPECT_EQ(XdgHome(XdgBase::State, Lookup(vars)), "/h/.local/state");
}

class PlacesOnDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("xdg_places_test_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(PlacesOnDiskTest, LastDirectoryIsKeptInTheStateFolderOnly) {
    // Both HOME and XDG_STATE_HOME are set, so the test can prove that only the state folder is
    // written.
    const auto env =
        Lookup({{"HOME", (root_ / "home").string()}, {"XDG_STATE_HOME", (root_ / "state").string()}});
    EXPECT_EQ(ReadLastDirectory(env), "");
    EXPECT_TRUE(SaveLastDirectory("/srv/events 2024", env));
    EXPECT_EQ(ReadLastDirectory(env), "/srv/events 2024");
    EXPECT_TRUE(fs::is_regular_file(root_ / "state/kalveron-tiebreak/last-directory"));
    EXPECT_FALSE(fs::exists(root_ / "home"));
    struct stat info {};
    ASSERT_EQ(stat((root_ / "state/kalveron-tiebreak").c_str(), &info), 0);
    // The app's state folder is created readable by the owner only; the mask keeps just the
    // permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // With neither HOME nor a state home there is nowhere to save, so the save reports failure.
    EXPECT_FALSE(SaveLastDirectory("/x", Lookup({})));
}

TEST_F(PlacesOnDiskTest, SettingsDirectoryForLooksForTheFile) {
    const auto env = Lookup({{"HOME", (root_ / "home").string()}});
    EXPECT_EQ(SettingsDirectoryFor(root_.string(), env), (root_ / "home/.config/kalveron-tiebreak").string());
    // Only the file's presence counts, not its contents.
    std::ofstream(root_ / "TIEBREAK.INI") << "Buchholz=1\r\n";
    EXPECT_EQ(SettingsDirectoryFor(root_.string(), env), root_.string());
    // Writable folders keep the report beside the program.
    EXPECT_EQ(ReportPathFor(root_.string(), env), (root_ / "TIEBREAK.TXT").string());
}

TEST_F(PlacesOnDiskTest, MakeDirectoriesCreatesTheChainOrSaysWhy) {
    EXPECT_TRUE(MakeDirectories((root_ / "a/b/c").string()));
    EXPECT_TRUE(fs::is_directory(root_ / "a/b/c"));
    // Making a chain that already exists still succeeds.
    EXPECT_TRUE(MakeDirectories((root_ / "a/b/c").string()));
    std::ofstream(root_ / "file") << "x";
    std::string error;
    // A regular file in the chain makes it fail, and the error text names the path asked for.
    EXPECT_FALSE(MakeDirectories((root_ / "file/sub").string(), &error));
    EXPECT_NE(error.find("file/sub"), std::string::npos) << error;
}

TEST_F(PlacesOnDiskTest, MissingInputIsSaidBeforeTheRun) {
    fs::create_directories(root_ / "events");
    std::ofstream(root_ / "events/open.txt") << "x";
    const std::string dir = root_.string();
    struct Case {
        std::string text;
        bool allFiles;
        std::optional<std::string> expected;
    };
    // Text that is not a path gives no message; bare names are looked up in the program folder,
    // and with all files only the folder must exist.
    const std::vector<Case> cases{
        {"", false, std::nullopt},
        {"click me!", false, std::nullopt},
        {dir + "/events/open.txt", false, std::nullopt},
        {"open.txt", false,
         "The file " + dir + "/open.txt does not exist."},  // bare names: the program folder
        {dir + "/events/gone.txt", false, "The file " + dir + "/events/gone.txt does not exist."},
        {dir + "/events/", false,
         dir + "/events/ is a folder. Tick \"All files\" to analyse the files in it."},
        {dir + "/events/gone.txt", true, std::nullopt},  // all files: only the folder counts
        {dir + "/events/", true, std::nullopt},
        {dir + "/nothing/x.txt", true, "The folder " + dir + "/nothing does not exist."},
    };
    for (const Case& c : cases) EXPECT_EQ(MissingInputText(c.text, c.allFiles, dir), c.expected) << c.text;
}

}  // namespace
}  // namespace tiebreak
