/*
 * Checks report and manual viewing, registry-style string reading and editor or PDF reader lookup,
 * all through fakes that stand in for the key store, the process starter and the message box.
 * FakeKeyStore answers lookups from a map and counts them, FakeStarter writes every start and
 * close into one shared log, and RecordedMessages keeps each shown text. ViewersTest gives each
 * test a scratch folder that is the whole search path, so Viewers sees only the programs the test
 * creates there. Tests compare logs and results with exact strings, so argument order and spacing
 * matter.
 */
#include "shell/viewers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace tiebreak {
namespace {

// Key store whose values are set by each test; an unset root, key or value name gives no value.
class FakeKeyStore : public KeyStore {
  public:
    void Set(uint32_t root, std::string key, std::string name, KeyValue value) {
        values_[{root, std::move(key), std::move(name)}] = std::move(value);
    }
    // The key is matched exactly, including letter case, because the map compares the three parts
    // as plain strings.
    std::optional<KeyValue> queryValue(uint32_t root, std::string_view keyPath,
                                       std::string_view valueName) const override {
        ++queries;
        const auto it = values_.find({root, std::string(keyPath), std::string(valueName)});
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    // Mutable because queryValue is const; a test reads it to prove that no lookup happened.
    mutable int queries = 0;

  private:
    // Keyed by root, key path and value name, so the same key under two roots holds separate
    // values.
    std::map<std::tuple<uint32_t, std::string, std::string>, KeyValue> values_;
};

struct RecordedMessages : Messages {
    void show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Records every start and close request in one log, so tests can check their order.
class FakeStarter : public ProcessStarter {
  public:
    // Holds a reference to the starter's log, so the starter must outlive every process it
    // returns.
    class Process : public ViewerProcess {
      public:
        Process(std::vector<std::string>& log, int id) : log_(log), id_(id) {}
        void requestClose() override { log_.push_back("close " + std::to_string(id_)); }

      private:
        std::vector<std::string>& log_;
        int id_;
    };

    // The start is logged before the result is decided, so failed starts still show in the log.
    std::unique_ptr<ViewerProcess> start(const std::string& program,
                                         const std::vector<std::string>& arguments) override {
        std::string entry = "start " + program;
        for (const auto& a : arguments) entry += " [" + a + "]";
        log.push_back(entry);
        // An empty program or the name "missing" stands for a start that fails and returns no
        // process.
        if (program.empty() || program == "missing") return nullptr;
        // Ids count successful starts from 1, so a close entry names the start it belongs to.
        return std::make_unique<Process>(log, ++started);
    }

    std::vector<std::string> log;
    int started = 0;
};

constexpr uint32_t HKLM = KeyRootLocalMachine;
constexpr uint32_t HKCU = KeyRootCurrentUser;

TEST(ReadRegistryString, ConvertsValuesByType) {
    struct Case {
        const char* what;
        KeyValue value;
        bool ok;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"string with its terminating zero",
         {KeyTypeString, std::string("C:\\edit.exe\0", 12)},
         true,
         "C:\\edit.exe"},
        {"string without terminating zero", {KeyTypeString, "abc"}, true, "abc"},
        {"quoted string", {KeyTypeString, std::string("\"C:\\a b\\w.exe\"\0", 15)}, true, "C:\\a b\\w.exe"},
        {"opening quote only stays", {KeyTypeString, "\"abc"}, true, "\"abc"},
        {"lone quote", {KeyTypeString, "\""}, true, ""},
        {"empty data", {KeyTypeString, ""}, true, ""},
        {"only a terminating zero", {KeyTypeString, std::string(1, '\0')}, true, ""},
        {"expand string stays unexpanded",
         {KeyTypeExpandString, "%ProgramFiles%\\x"},
         true,
         "%ProgramFiles%\\x"},
        {"number: bytes from the last, hex without leading zero",
         {KeyTypeNumber, std::string("\x02\x01\x00\x00", 4)},
         true,
         "012"},
        {"raw bytes", {KeyTypeBinary, std::string("\xAB\x0F", 2)}, true, "FAB"},
        {"256 bytes fit", {KeyTypeString, std::string(256, 'x')}, true, std::string(256, 'x')},
        {"257 bytes are too long", {KeyTypeString, std::string(257, 'x')}, false, ""},
    };
    // Each case gets a fresh store, so no value from an earlier case can answer a later lookup.
    for (const Case& c : cases) {
        FakeKeyStore store;
        store.Set(HKLM, "Key", "Value", c.value);
        // Starts non-empty so the check proves that a failed read clears the result rather than
        // leaving it.
        std::string result = "previous";
        EXPECT_EQ(ReadRegistryString(store, HKLM, "Key", "Value", result), c.ok) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

// A value stored under one name or root must not answer a lookup for another, and the empty name
// is an ordinary value name here.
TEST(ReadRegistryString, MissingKeyOrValueGivesFalseAndEmpty) {
    FakeKeyStore store;
    store.Set(HKLM, "Key", "", {KeyTypeString, "default"});
    std::string result = "previous";
    EXPECT_FALSE(ReadRegistryString(store, HKLM, "Key", "Other", result));
    EXPECT_EQ(result, "");
    result = "previous";
    EXPECT_FALSE(ReadRegistryString(store, HKCU, "Key", "", result));
    EXPECT_EQ(result, "");
    EXPECT_TRUE(ReadRegistryString(store, HKLM, "Key", "", result));
    EXPECT_EQ(result, "default");
}

// Each test gets its own folder, named with the random seed and test name, holding one regular
// file whose name has a blank.
class FindEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("viewers_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        existing_ = (dir_ / "my editor").string();
        std::ofstream(existing_) << "x";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string existing_;
};

// The stored path is kept only if it is a plain existing file; otherwise the registered editor
// path is used, with quotes removed and its first variable replaced from the registered Program
// Files value.
TEST_F(FindEditorTest, TableOfStoredAndRegisteredPaths) {
    const std::string wordpad = "\"%ProgramFiles%\\Windows NT\\Accessories\\WORDPAD.EXE\"";
    struct Case {
        const char* what;
        std::string stored;
        std::optional<std::string> registered;
        std::optional<std::string> programFiles;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Notepad is kept unchecked", "Notepad", "C:\\w.exe", std::nullopt, "Notepad"},
        {"notepad in other case must exist", "notepad", "C:\\w.exe", std::nullopt, "C:\\w.exe"},
        {"an existing file is kept", existing_, "C:\\w.exe", std::nullopt, existing_},
        {"a missing file is replaced", (dir_ / "gone").string(), "C:\\w.exe", std::nullopt, "C:\\w.exe"},
        {"a path with arguments is dropped", existing_ + " -n", "C:\\w.exe", std::nullopt, "C:\\w.exe"},
        {"a quoted existing path is dropped", "\"" + existing_ + "\"", std::nullopt, std::nullopt, ""},
        {"a directory is not an editor", dir_.string(), std::nullopt, std::nullopt, ""},
        {"empty and nothing registered", "", std::nullopt, std::nullopt, ""},
        {"quotes removed, variable replaced", "", wordpad, "C:\\Program Files",
         "C:\\Program Files\\Windows NT\\Accessories\\WORDPAD.EXE"},
        {"variable without its value empties the path", "", wordpad, std::nullopt, ""},
        {"only the first variable is replaced", "", "%ProgramFiles%\\%ProgramFiles%", "P",
         "P\\%ProgramFiles%"},
        {"the variable's letter case counts", "", "%programfiles%\\w.exe", "P", "%programfiles%\\w.exe"},
    };
    for (const Case& c : cases) {
        FakeKeyStore store;
        // A terminating zero is appended as stored string values carry one; the string reader
        // removes it.
        if (c.registered) store.Set(HKLM, std::string(WordpadKey), "", {KeyTypeString, *c.registered + '\0'});
        if (c.programFiles) {
            store.Set(HKLM, std::string(CurrentVersionKey), std::string(ProgramFilesValue),
                      {KeyTypeString, *c.programFiles});
        }
        std::string path = c.stored;
        // FindEditor changes the path in place and returns nothing, so only the path is checked.
        FindEditor(path, store);
        EXPECT_EQ(path, c.expected) << c.what;
    }
}

// A non-empty stored path is returned unchanged and the store count stays zero, so not even the
// registry is asked.
TEST(FindAcrobatReader, StoredPathIsUsedWithoutLookingUp) {
    FakeKeyStore store;
    store.Set(HKCU, std::string(AcrobatInstallPathKey), "", {KeyTypeString, "/usr/bin/evince"});
    std::string path = "/not/checked";
    FindAcrobatReader(path, store);
    EXPECT_EQ(path, "/not/checked");
    EXPECT_EQ(store.queries, 0);
}

TEST(FindAcrobatReader, RegisteredReaderOrNothing) {
    FakeKeyStore store;
    std::string path;
    FindAcrobatReader(path, store);
    EXPECT_EQ(path, "");
    // With an empty path the registered install folder is used, unquoted, with the reader's
    // program suffix added.
    store.Set(HKCU, std::string(AcrobatInstallPathKey), "", {KeyTypeString, "\"/opt/reader\""});
    FindAcrobatReader(path, store);
    EXPECT_EQ(path, "/opt/reader" + std::string(ReaderProgramSuffix));
}

// Programs in a scratch folder that is the whole search path, and no desktop files: the viewers
// see only what a test puts there.
class ViewersTest : public ::testing::Test {
  protected:
    // The folder is named by test name only, so it is removed first in case an earlier run left it
    // behind.
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() /
            ("viewers_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "bin");
        // XDG data and config folders point to a folder that never exists, so no desktop files can
        // supply a viewer.
        env_ = [this](const std::string& name) -> std::optional<std::string> {
            if (name == "PATH") return (root_ / "bin").string();
            if (name == "HOME") return (root_ / "home").string();
            if (name == "XDG_DATA_DIRS") return (root_ / "none").string();
            if (name == "XDG_CONFIG_DIRS") return (root_ / "none").string();
            return std::nullopt;
        };
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Writes a shell script with owner execute permission so that a search of PATH accepts it as a
    // program.
    std::string Program(const std::string& name) {
        const auto path = root_ / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path root_;
    EnvironmentLookup env_;
};

// The report path has blanks and shell characters; it must reach the starter unchanged as one
// argument.
TEST_F(ViewersTest, ReportPathIsOneArgumentAndThePreviousEditorIsLeftOpen) {
    const std::string edit = Program("edit");
    FakeStarter starter;
    Viewers viewers(starter, env_);
    const std::string report = "/dir with blank/$(x);TIEBREAK.TXT";
    EXPECT_TRUE(viewers.ShowReport(edit, report).started);
    EXPECT_TRUE(viewers.ShowReport(edit, report).started);
    // Nothing is asked to close: edits typed into the first editor are the user's.
    const std::vector<std::string> expected{"start " + edit + " [" + report + "]",
                                            "start " + edit + " [" + report + "]"};
    EXPECT_EQ(starter.log, expected);
}

// The stored editor does not exist, so the fallback found on the scratch PATH is started and the
// one note names the missing path.
TEST_F(ViewersTest, StoredEditorThatIsGoneFallsBackWithANote) {
    const std::string gedit = Program("gedit");
    FakeStarter starter;
    Viewers viewers(starter, env_);
    const Viewers::Outcome shown = viewers.ShowReport("/usr/bin/gone-editor", "/r");
    EXPECT_TRUE(shown.started);
    ASSERT_EQ(shown.notes.size(), 1u);
    EXPECT_NE(shown.notes[0].find("/usr/bin/gone-editor"), std::string::npos);
    EXPECT_EQ(starter.log, std::vector<std::string>{"start " + gedit + " [/r]"});
}

// With no stored editor and an empty program folder, nothing is started and no note is made; the
// caller then shows NoEditorText.
TEST_F(ViewersTest, NoEditorAnywhereStartsNothing) {
    FakeStarter starter;
    Viewers viewers(starter, env_);
    const Viewers::Outcome shown = viewers.ShowReport("", "/r");
    EXPECT_FALSE(shown.started);
    EXPECT_TRUE(shown.notes.empty());
    EXPECT_TRUE(starter.log.empty());
    EXPECT_EQ(NoEditorText("/home/u/TIEBREAK.TXT"),
              "No text editor was found. The report is in /home/u/TIEBREAK.TXT.");
}

// Two shows start the reader twice with no close request; an empty reader path starts nothing and
// shows one message whose two lines are joined by CR LF.
TEST_F(ViewersTest, ManualLeavesThePreviousReaderOpenAndGivesTheRealCause) {
    const std::string pdf = Program("pdf");
    FakeStarter starter;
    Viewers viewers(starter, env_);
    RecordedMessages messages;
    viewers.ShowManual(pdf, "/m.pdf", messages);
    viewers.ShowManual(pdf, "/m.pdf", messages);
    EXPECT_TRUE(messages.shown.empty());
    viewers.ShowManual("", "/m.pdf", messages);
    const std::vector<std::string> expected{"start " + pdf + " [/m.pdf]", "start " + pdf + " [/m.pdf]"};
    EXPECT_EQ(starter.log, expected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "Unexpected error in Showing the result file. Maybe Adobe PDF Reader wasn't found.\r\n"
              "No PDF viewer was found. The manual is in /m.pdf.");
}

}  // namespace
}  // namespace tiebreak
