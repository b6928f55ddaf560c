/*
 * Tests DesktopKeyStore, which answers registry-style queryValue calls (root, key, value name)
 * from the desktop. WordpadKey under the local-machine root answers with the program of the
 * text/plain default application, and AcrobatInstallPathKey under the current-user root with the
 * application/pdf one. The path goes from the default id to its desktop file, with XDG_DATA_HOME
 * searched before XDG_DATA_DIRS, then to its Exec line through DesktopEntryExec, then to a single
 * program through ExecProgram, and finally to a full path on PATH. When that fails, a known
 * program on PATH answers. The fixture records every MIME type asked of the desktop in `asked_`
 * and answers from `defaults_`.
 */
#include "platform/desktop_key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace tiebreak {
namespace {

namespace fs = std::filesystem;

// An Exec line is accepted only when it is one program, quoted or not, followed by field codes
// alone. Wrappers with extra words such as flatpak or env are rejected, and so are an empty line,
// a line of only a code, and an unclosed quote.
TEST(ExecProgram, AcceptsProgramWithFieldCodesOnly) {
    struct Case {
        std::string exec;
        std::optional<std::string> program;
    };
    const std::vector<Case> cases{
        {"gedit %U", "gedit"},
        {"/usr/bin/mousepad", "/usr/bin/mousepad"},
        {"\"/opt/My Editor/edit\" %F", "/opt/My Editor/edit"},
        {"  okular   %U  ", "okular"},
        {"flatpak run org.gnome.gedit %U", std::nullopt},
        {"env LANG=C gedit %U", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
        {"\"unterminated %U", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecProgram(c.exec), c.program) << c.exec;
}

TEST(DesktopEntryExec, ReadsTheMainGroupOnly) {
    const std::string text =
        "[Desktop Action new-window]\nExec=other --new\n\n[Desktop Entry]\nName=Edit\nTryExec=x\n"
        "Exec = gedit %U\n[Desktop Action y]\nExec=z\n";
    // Blanks around "=" are trimmed from the value, and only the Exec of [Desktop Entry] counts.
    EXPECT_EQ(DesktopEntryExec(text), std::optional<std::string>("gedit %U"));
    EXPECT_EQ(DesktopEntryExec("[Desktop Entry]\nName=x\n"), std::nullopt);
}

class DesktopKeyStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("desktop_key_store_test_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "home" / "applications");
        fs::create_directories(root_ / "system" / "applications");
        variables_["PATH"] = (root_ / "bin").string();
        variables_["XDG_DATA_HOME"] = (root_ / "home").string();
        variables_["XDG_DATA_DIRS"] = (root_ / "system").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    void Executable(const std::string& name) {
        const fs::path path = root_ / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n";
        // 0755 makes the script executable so the store's search of PATH accepts it.
        chmod(path.c_str(), 0755);
    }
    void Desktop(const std::string& where, const std::string& id, const std::string& exec) {
        std::ofstream(root_ / where / "applications" / id)
            << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
    }

    // Each call builds a new store whose callbacks read the fixture's maps when queried, so a test
    // can change `defaults_` between queries.
    DesktopKeyStore Store() {
        DesktopEnvironment environment;
        environment.variable = [this](const std::string& name) -> std::optional<std::string> {
            const auto it = variables_.find(name);
            if (it == variables_.end()) return std::nullopt;
            return it->second;
        };
        environment.defaultApplication = [this](const std::string& mime) -> std::optional<std::string> {
            asked_.push_back(mime);
            const auto it = defaults_.find(mime);
            if (it == defaults_.end()) return std::nullopt;
            return it->second;
        };
        return DesktopKeyStore(environment);
    }

    std::optional<std::string> Editor() {
        // The empty value name asks for the key's default value; any answer must be a string.
        const auto value = Store().queryValue(KeyRootLocalMachine, WordpadKey, "");
        if (!value) return std::nullopt;
        EXPECT_EQ(value->type, KeyTypeString);
        return value->data;
    }

    fs::path root_;
    std::map<std::string, std::string> variables_;
    std::map<std::string, std::string> defaults_;
    std::vector<std::string> asked_;
};

TEST_F(DesktopKeyStoreTest, EditorKeyAnswersWithTheDefaultTextApplication) {
    Executable("my-edit");
    Executable("gedit");
    Desktop("system", "my-edit.desktop", "my-edit %U");
    // The trailing newline in the desktop's answer is trimmed before the id is looked up.
    defaults_["text/plain"] = "my-edit.desktop\n";
    EXPECT_EQ(Editor(), (root_ / "bin" / "my-edit").string());
    // Exactly one question, for text/plain, is put to the desktop.
    EXPECT_EQ(asked_, std::vector<std::string>{"text/plain"});
}

TEST_F(DesktopKeyStoreTest, UserDesktopFileComesBeforeTheSystemOne) {
    Executable("mine");
    Executable("theirs");
    Desktop("home", "e.desktop", "mine");
    Desktop("system", "e.desktop", "theirs");
    defaults_["text/plain"] = "e.desktop";
    EXPECT_EQ(Editor(), (root_ / "bin" / "mine").string());
}

// A rejected wrapper Exec, a missing desktop file and no default at all each fall back to the
// path. kate is chosen although mousepad is also present.
TEST_F(DesktopKeyStoreTest, FallsBackToAnEditorOnThePath) {
    Executable("mousepad");
    Executable("kate");
    Desktop("system", "wrapped.desktop", "flatpak run org.example.Edit %U");
    defaults_["text/plain"] = "wrapped.desktop";
    EXPECT_EQ(Editor(), (root_ / "bin" / "kate").string());
    defaults_["text/plain"] = "absent.desktop";
    EXPECT_EQ(Editor(), (root_ / "bin" / "kate").string());
    defaults_.clear();
    EXPECT_EQ(Editor(), (root_ / "bin" / "kate").string());
}

// The default program is not installed and no known editor is on PATH, so the key has no value.
TEST_F(DesktopKeyStoreTest, NothingFoundGivesNoValue) {
    Desktop("system", "e.desktop", "not-installed %U");
    defaults_["text/plain"] = "e.desktop";
    EXPECT_EQ(Editor(), std::nullopt);
}

// With no default set, evince on PATH answers the reader key, and the desktop was asked only about
// application/pdf.
TEST_F(DesktopKeyStoreTest, ReaderKeyAsksForPdfAndOtherKeysHaveNoValue) {
    Executable("evince");
    auto store = Store();
    const auto reader = store.queryValue(KeyRootCurrentUser, AcrobatInstallPathKey, "");
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(reader->data, (root_ / "bin" / "evince").string());
    EXPECT_EQ(asked_, std::vector<std::string>{"application/pdf"});
    // The reader key under the other root, the editor key with another value name, and an
    // unrelated key all have no value.
    EXPECT_EQ(store.queryValue(KeyRootLocalMachine, AcrobatInstallPathKey, ""), std::nullopt);
    EXPECT_EQ(store.queryValue(KeyRootLocalMachine, WordpadKey, "Other"), std::nullopt);
    EXPECT_EQ(store.queryValue(KeyRootLocalMachine, CurrentVersionKey, ProgramFilesValue), std::nullopt);
}

}  // namespace
}  // namespace tiebreak
