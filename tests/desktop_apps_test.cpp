/*
 * Tests how a viewer command is chosen for a report file. ApplicationsFor lists desktop entry ids
 * for a MIME type, merged from the mimeapps.list files, the added associations and the cache in
 * precedence order. ChooseViewer turns the first usable id into an argument vector, or falls back
 * to other programs. The order is: a stored program, then the desktop default, then xdg-open, then
 * a known editor or reader on the search path. The fixture builds a scratch tree and an
 * environment lookup over `vars_`, so a test can add programs, files or variables between calls
 * and the next call sees them.
 */
#include "platform/desktop_apps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace tiebreak {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A scratch home with its config and data folders, one system data folder and a search path that
// holds only the programs a test puts there.
class DesktopAppsTest : public ::testing::Test {
  protected:
    // Naming the root after the current test keeps tests apart, and removing it first clears
    // anything a crashed earlier run left behind.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("desktop_apps_test_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        for (const char* dir : {"bin", "config", "sysconfig", "data/applications", "sys/applications"})
            fs::create_directories(root_ / dir);
        // PATH holds only the scratch bin folder, so fallbacks find just the programs a test
        // creates with Program.
        vars_["PATH"] = (root_ / "bin").string();
        vars_["XDG_CONFIG_HOME"] = (root_ / "config").string();
        vars_["XDG_CONFIG_DIRS"] = (root_ / "sysconfig").string();
        vars_["XDG_DATA_HOME"] = (root_ / "data").string();
        vars_["XDG_DATA_DIRS"] = (root_ / "sys").string();
        // The lambda captures `this` and reads `vars_` on every call, so a variable set later in a
        // test, such as TERMINAL, takes effect without rebuilding `env_`.
        env_ = [this](const std::string& name) -> std::optional<std::string> {
            const auto it = vars_.find(name);
            if (it == vars_.end()) return std::nullopt;
            return it->second;
        };
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes a shell script and gives the owner full rights so a search of PATH treats it as
    // executable; the absolute path it returns is what the expected commands contain, because
    // ChooseViewer resolves the program to its full path.
    std::string Program(const std::string& name) {
        const fs::path path = root_ / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    // A minimal application entry whose Name is its id; `folder` "data" puts it under
    // XDG_DATA_HOME and "sys" under XDG_DATA_DIRS, and `body` adds Exec, TryExec, Terminal or
    // Hidden lines.
    void Entry(const std::string& folder, const std::string& id, const std::string& body) {
        Write(folder + "/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\n" + body);
    }

    fs::path root_;
    std::map<std::string, std::string> vars_;
    EnvironmentLookup env_;
};

// Expected order: the list for the current desktop (the GNOME part of "ubuntu:GNOME" selects
// gnome-mimeapps.list), then user defaults in their written order, system config, system data,
// added associations, and last the cache. removed.desktop is left out of the cache's entries
// because the user removed it.
TEST_F(DesktopAppsTest, MimeappsListsInPrecedenceOrder) {
    vars_["XDG_CURRENT_DESKTOP"] = "ubuntu:GNOME";
    Write("sys/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=cache.desktop;removed.desktop;\n");
    Write("sys/applications/mimeapps.list", "[Default Applications]\ntext/plain=sysdata.desktop\n");
    Write("sysconfig/mimeapps.list", "[Default Applications]\ntext/plain=sysconfig.desktop\n");
    Write("config/mimeapps.list",
          "[Added Associations]\ntext/plain=added.desktop;\n[Removed "
          "Associations]\ntext/plain=removed.desktop;\n"
          "[Default Applications]\ntext/plain=user.desktop;second.desktop;\nimage/png=png.desktop\n");
    Write("config/gnome-mimeapps.list", "[Default Applications]\ntext/plain=gnome.desktop\n");
    EXPECT_EQ(ApplicationsFor("text/plain", env_),
              (Args{"gnome.desktop", "user.desktop", "second.desktop", "sysconfig.desktop", "sysdata.desktop",
                    "added.desktop", "cache.desktop"}));
    // A type named in no file gives an empty list rather than an error.
    EXPECT_EQ(ApplicationsFor("application/pdf", env_), Args{});
}

// The quoted "%U" stays the literal text %U, while the bare %U becomes the report path. A desktop
// default that works leaves no notes.
TEST_F(DesktopAppsTest, DefaultEntryWithOptionsAndListCodeGetsTheReport) {
    const std::string kate = Program("kate");
    Entry("data", "org.kde.kate.desktop", "Exec=kate -b --new \"%U\" %U\n");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=org.kde.kate.desktop\n");
    const ViewerChoice choice = ChooseViewer(TextEditorKind(), "", "/r/TIEBREAK.TXT", env_);
    EXPECT_EQ(choice.command, (Args{kate, "-b", "--new", "%U", "/r/TIEBREAK.TXT"}));
    EXPECT_TRUE(choice.notes.empty());
}

// The user's edit.desktop shadows the system entry with the same id.
TEST_F(DesktopAppsTest, UserEntryHidesTheSystemOneAndHiddenCountsAsGone) {
    const std::string a = Program("user-edit");
    Program("sys-edit");
    Entry("data", "edit.desktop", "Exec=user-edit %f\n");
    Entry("sys", "edit.desktop", "Exec=sys-edit %f\n");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=edit.desktop;gone.desktop\n");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{a, "/r"}));
    // Once the user entry is Hidden, the id counts as absent: the system entry under it is not
    // used, gone.desktop does not exist, and no fallback program is on PATH, so the command is
    // empty.
    Entry("data", "edit.desktop", "Exec=user-edit %f\nHidden=true\n");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, Args{});
}

TEST_F(DesktopAppsTest, TerminalDefaultRunsInTheTerminalOrIsPassedOver) {
    const std::string vim = Program("vim");
    Program("xdg-open");
    const std::string gedit = Program("gedit");
    Entry("sys", "vim.desktop", "Exec=vim %F\nTerminal=true\n");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=vim.desktop\n");
    // No terminal: neither vim nor xdg-open (which would start the same vim) but a graphical editor.
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{gedit, "/r"}));
    // With x-terminal-emulator on PATH, the terminal entry runs wrapped as "terminal -e program
    // file".
    const std::string terminal = Program("x-terminal-emulator");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{terminal, "-e", vim, "/r"}));
    const std::string chosen = Program("my-term");
    // TERMINAL names a program that is looked up on PATH and preferred over x-terminal-emulator.
    vars_["TERMINAL"] = "my-term";
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{chosen, "-e", vim, "/r"}));
}

// Without any terminal, the Terminal=true default is skipped and the next listed id is used; its
// own options show that the result comes from mousepad.desktop and not from a search of the path.
TEST_F(DesktopAppsTest, TerminalDefaultWithoutTerminalGoesToTheNextCandidate) {
    const std::string mousepad = Program("mousepad");
    Program("vim");
    Entry("sys", "vim.desktop", "Exec=vim %F\nTerminal=true\n");
    Entry("sys", "mousepad.desktop", "Exec=mousepad -o window %F\n");
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=vim.desktop;mousepad.desktop\n");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{mousepad, "-o", "window", "/r"}));
}

TEST_F(DesktopAppsTest, FallbackOrder) {
    // Nothing: no command.
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, Args{});
    // A graphical editor on the search path.
    const std::string geany = Program("geany");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{geany, "/r"}));
    // xdg-open before it.
    const std::string opener = Program("xdg-open");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{opener, "/r"}));
    // The desktop default before that; an entry whose program or TryExec is missing is passed over.
    const std::string fancy = Program("fancy");
    // broken.desktop fails because its Exec program is not on PATH; tried.desktop fails on TryExec
    // even though its Exec program exists.
    Entry("sys", "broken.desktop", "Exec=not-installed %f\n");
    Entry("sys", "tried.desktop", "TryExec=not-installed\nExec=fancy %f\n");
    Entry("sys", "fancy.desktop", "Exec=fancy %f\n");
    Write("config/mimeapps.list",
          "[Default Applications]\ntext/plain=broken.desktop;tried.desktop;fancy.desktop\n");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/r", env_).command, (Args{fancy, "/r"}));
    // A stored program that exists before everything, and is the only one with a note when gone.
    const std::string mine = Program("mine");
    EXPECT_EQ(ChooseViewer(TextEditorKind(), mine, "/r", env_).command, (Args{mine, "/r"}));
    // A stored bare name is searched on PATH and gives the same absolute path as the full name.
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "mine", "/r", env_).command, (Args{mine, "/r"}));
    const ViewerChoice gone = ChooseViewer(TextEditorKind(), "/usr/bin/vim-gone", "/r", env_);
    EXPECT_EQ(gone.command, (Args{fancy, "/r"}));
    ASSERT_EQ(gone.notes.size(), 1u);
    EXPECT_EQ(
        gone.notes[0],
        "The editor \"/usr/bin/vim-gone\" of Editor= in TIEBREAK.INI was not found; the desktop's editor "
        "is used instead.");
}

// The reader kind asks for application/pdf defaults, whatever the file is called.
TEST_F(DesktopAppsTest, PdfReaderFollowsItsOwnType) {
    const std::string okular = Program("okular");
    const std::string evince = Program("evince");
    Entry("sys", "okular.desktop", "Exec=okular %U\n");
    Write("config/mimeapps.list", "[Default Applications]\napplication/pdf=okular.desktop\n");
    EXPECT_EQ(ChooseViewer(PdfReaderKind(), "", "/m.pdf", env_).command, (Args{okular, "/m.pdf"}));
    // The editor kind asks for text/plain only, and neither okular nor evince is an editor
    // fallback, so nothing is chosen.
    EXPECT_EQ(ChooseViewer(TextEditorKind(), "", "/m.pdf", env_).command, Args{});
    fs::remove(root_ / "config/mimeapps.list");
    // With no defaults file, evince on PATH serves as the reader fallback.
    EXPECT_EQ(ChooseViewer(PdfReaderKind(), "", "/m.pdf", env_).command, (Args{evince, "/m.pdf"}));
}

}  // namespace
}  // namespace tiebreak
