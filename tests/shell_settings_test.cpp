/*
 * Tests of the settings file. ReadIniFile reads TIEBREAK.INI from a directory, and
 * ReadSettingsFile reads a given path. Both parse key=value lines into a Settings value;
 * SettingsFileText renders the 26-line form, and SaveIniFile writes it and reports any failure as
 * one message. The helpers compare sorted directory listings and permission bits, so each test can
 * check that a save leaves no extra files and keeps the old mode. The later tests cover failed
 * saves, symbolic links, FIFOs and two threads saving at once. They also cover the rule that the
 * Editor and AcrobatReader paths are taken only from a file and directory no other user could have
 * written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "shell/settings_file.h"
#include "shell_support.h"
#include "support/recording_messages.h"

namespace tiebreak {
namespace {

using test::ReadWhole;
using test::TempDir;

using RecordedMessages = test::RecordingMessages;

// The names in a directory, to show that a save leaves nothing of its own behind.
std::vector<std::string> NamesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // Sorting makes the comparison independent of the order the directory iterator yields.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned PermissionBits(const std::filesystem::path& file) {
    // stat follows symbolic links, so a link reports its target's bits. A failed stat gives 0.
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) return 0;
    // 07777 keeps the setuid, setgid and sticky bits along with rwx; for example, a regular file
    // with st_mode 0100644 gives 0644.
    return info.st_mode & 07777;
}

// Settings is taken by value as the starting state, so the test can see which fields a line
// changes and which it leaves alone. Each call uses a fresh directory.
Settings ReadFrom(const std::string& fileText, Settings settings = {}) {
    TempDir dir;
    dir.write("TIEBREAK.INI", fileText);
    ReadIniFile(settings, dir.path());
    return settings;
}

TEST(ShellSettings, KeysAreRecognisedInAnyLetterCase) {
    // Index 1 is Kalveron. The key matches in any letter case.
    for (const std::string line : {"kalveron=3", "KALVERON=3", "Kalveron=3", "kAlVeRoN=3"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadFrom(line + "\r\n").selection.SelectionPosition[1], 3);
    }
    // Lower- and upper-case keys fill SelectionPosition for smerdon (10) and PEPECHUY (22), as
    // well as the other fields.
    const Settings s = ReadFrom(
        "smerdon=4\r\nPEPECHUY=5\r\nroundstocut=3\r\nunplayeduseaverage=1\r\neditor=ed\r\n"
        "acrobatreader=rd\r\n");
    EXPECT_EQ(s.selection.SelectionPosition[10], 4);
    EXPECT_EQ(s.selection.SelectionPosition[22], 5);
    EXPECT_EQ(s.RoundsToCutSetting, 3);
    EXPECT_TRUE(s.UnplayedUseAverage);
    EXPECT_EQ(s.EditorPath, "ed");
    EXPECT_EQ(s.AcrobatReaderPath, "rd");
}

TEST(ShellSettings, LinesThatMatchNoKeyAreIgnored) {
    Settings before;
    before.selection.SelectionPosition[1] = 6;
    // A blank around '=' or before the key, a missing '=', a shortened key or an empty line
    // matches no key, so the starting 6 survives.
    for (const std::string line : {"Kalveron = 3", "Kalveron =3", " Kalveron=3", "Kalveron3", "Kalv=3", ""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadFrom(line + "\r\n", before).selection.SelectionPosition[1], 6);
    }
}

TEST(ShellSettings, KalveronAndKalveron2AreDifferentKeys) {
    // Kalveron is a prefix of Kalveron2, so a match must cover the whole key, or the first line
    // would set id 1 to 5.
    const Settings s = ReadFrom("Kalveron2=5\r\nKalveron=2\r\n");
    EXPECT_EQ(s.selection.SelectionPosition[19], 5);
    EXPECT_EQ(s.selection.SelectionPosition[1], 2);
}

TEST(ShellSettings, UnplayedOptionIsTrueWhenTheValueStartsWithOne) {
    struct Case {
        std::string value;
        bool before;
        bool expected;
    };
    // Only a leading '1' reads as true ("10" is true, " 1" is false). Every other value clears a
    // true starting value rather than leaving it.
    for (const Case& c : std::vector<Case>{{"10", false, true},
                                           {"1", false, true},
                                           {"true", true, false},
                                           {"yes", true, false},
                                           {"0", true, false},
                                           {"", true, false},
                                           {" 1", true, false}}) {
        SCOPED_TRACE(c.value);
        Settings before;
        before.UnplayedUseAverage = c.before;
        EXPECT_EQ(ReadFrom("UnplayedUseAverage=" + c.value + "\r\n", before).UnplayedUseAverage, c.expected);
    }
}

TEST(ShellSettings, TheLastOfRepeatedKeysWins) {
    const Settings s = ReadFrom("Buchholz=1\r\nZermelo=2\r\nBUCHHOLZ=4\r\nEditor=a\r\neditor=b\r\n");
    EXPECT_EQ(s.selection.SelectionPosition[11], 4);
    EXPECT_EQ(s.selection.SelectionPosition[21], 2);
    EXPECT_EQ(s.EditorPath, "b");
}

TEST(ShellSettings, ANumberOutside0To255ReadsAs0) {
    struct Case {
        std::string value;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{"7", 7},
                                           {" 7 ", 7},
                                           {"\t9", 9},
                                           {"255", 255},
                                           {"007", 7},
                                           {"256", 0},
                                           {"-1", 0},
                                           {"", 0},
                                           {"abc", 0},
                                           {"3x", 0},
                                           {"1.5", 0},
                                           {"99999999999999999999", 0}}) {
        SCOPED_TRACE(c.value);
        // An earlier valid line shows that the bad value replaces it with 0.
        const Settings s =
            ReadFrom("Koya=5\r\nKoya=" + c.value + "\r\nRoundsToCut=4\r\nRoundsToCut=" + c.value + "\r\n");
        EXPECT_EQ(s.selection.SelectionPosition[6], c.expected);
        EXPECT_EQ(s.RoundsToCutSetting, c.expected);
    }
}

TEST(ShellSettings, LinesMayEndInCrLfCrOrLf) {
    // CR, LF and CRLF each end a line, the blank line between is skipped, and the last line needs
    // no ending.
    const Settings s = ReadFrom("Kalveron=1\rBuchholz=2\nZermelo=3\r\nEditor=e d \r\n\r\nSmerdon=4");
    EXPECT_EQ(s.selection.SelectionPosition[1], 1);
    EXPECT_EQ(s.selection.SelectionPosition[11], 2);
    EXPECT_EQ(s.selection.SelectionPosition[21], 3);
    EXPECT_EQ(s.selection.SelectionPosition[10], 4);
    EXPECT_EQ(s.EditorPath, "e d ");  // stored as read, trimmed only when written
}

TEST(ShellSettings, AMissingFileLeavesEverySetting) {
    Settings s;
    s.selection.SelectionPosition[3] = 2;
    s.RoundsToCutSetting = 4;
    s.UnplayedUseAverage = true;
    s.EditorPath = "vi";
    TempDir dir;
    ReadIniFile(s, dir.path());
    EXPECT_EQ(s.selection.SelectionPosition[3], 2);
    EXPECT_EQ(s.RoundsToCutSetting, 4);
    EXPECT_TRUE(s.UnplayedUseAverage);
    EXPECT_EQ(s.EditorPath, "vi");

    // A directory named TIEBREAK.INI is read as if no file were there, leaving every setting as it
    // was.
    dir.mkdir("TIEBREAK.INI");  // not an ordinary file: as if missing
    ReadIniFile(s, dir.path());
    EXPECT_EQ(s.RoundsToCutSetting, 4);
    // ReadSettingsFile reports a missing path by returning false, while ReadIniFile's result is
    // not checked here.
    EXPECT_FALSE(ReadSettingsFile(s, dir.path() / "nothing.ini"));
}

TEST(ShellSettings, TheFileIsWrittenAsTheTwentySixLinesInOrder) {
    Settings s;
    s.selection.SelectionPosition[11] = 1;  // Buchholz ticked first
    s.selection.SelectionPosition[1] = 2;   // Kalveron second
    s.EditorPath = "  /usr/bin/edit ";
    TempDir dir;
    RecordedMessages messages;
    ASSERT_TRUE(SaveIniFile(s, dir.path(), messages));
    EXPECT_TRUE(messages.shown.empty());
    // Each of the 22 ids is written in id order, with 0 for unticked. RoundsToCut,
    // UnplayedUseAverage, Editor and AcrobatReader follow, each line ends in CRLF, and the editor
    // path is trimmed at both ends.
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI"),
              "Kalveron=2\r\nDirectEncounter=0\r\nMostWins=0\r\nMostBlacks=0\r\nBerger=0\r\nKoya=0\r\n"
              "AverageRating=0\r\nAverageRatingCut1=0\r\nWinbonus=0\r\nBuchholz=1\r\nBuchholzCut1=0\r\n"
              "BuchholzCut2=0\r\nMedianBuchholz1=0\r\nMedianBuchholz2=0\r\nSumBuchholz=0\r\nProgressive=0\r\n"
              "Rincewind1=0\r\nKalveron2=0\r\nMissingPoints=0\r\nZermelo=0\r\nSmerdon=0\r\nPepechuy=0\r\n"
              "RoundsToCut=0\r\nUnplayedUseAverage=0\r\nEditor=/usr/bin/edit\r\nAcrobatReader=\r\n");
    // A successful save leaves no temporary file beside the result.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"TIEBREAK.INI"});
}

TEST(ShellSettings, UnknownLinesAreDroppedAtTheNextSave) {
    TempDir dir;
    dir.write("TIEBREAK.INI",
              "Foo=1\r\n\r\nKalveron = 3\r\nzermelo=7\r\nRoundsToCut=3\r\nUnplayedUseAverage=10\r\n");
    Settings s;
    ReadIniFile(s, dir.path());
    RecordedMessages messages;
    ASSERT_TRUE(SaveIniFile(s, dir.path(), messages));
    const std::string text = ReadWhole(dir.path() / "TIEBREAK.INI");
    // Only the 26 known lines survive. A lower-case key is written in its canonical case (zermelo
    // becomes Zermelo), and "10" for the unplayed option is written as 1.
    EXPECT_EQ(text, SettingsFileText(s));
    EXPECT_EQ(text.find("Foo"), std::string::npos);
    EXPECT_EQ(text.find("Kalveron = 3"), std::string::npos);
    EXPECT_NE(text.find("\r\nZermelo=7\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRoundsToCut=3\r\nUnplayedUseAverage=1\r\n"), std::string::npos);
}

TEST(ShellSettings, WrittenSettingsReadBackTheSame) {
    Settings s;
    // Positions 22 down to 1 make every id distinct, so a swapped or shifted value would show up
    // in the comparison.
    for (int id = 1; id <= 22; ++id)
        s.selection.SelectionPosition[static_cast<size_t>(id)] = static_cast<uint8_t>(23 - id);
    s.RoundsToCutSetting = 255;
    s.UnplayedUseAverage = true;
    s.EditorPath = "C:/Program Files/ed.exe";
    s.AcrobatReaderPath = "reader --x";
    Settings back;
    ApplySettingsText(back, SettingsFileText(s));
    EXPECT_EQ(back.selection.SelectionPosition, s.selection.SelectionPosition);
    EXPECT_EQ(back.RoundsToCutSetting, 255);
    EXPECT_TRUE(back.UnplayedUseAverage);
    EXPECT_EQ(back.EditorPath, s.EditorPath);
    EXPECT_EQ(back.AcrobatReaderPath, s.AcrobatReaderPath);
}

// Each of the three failures returns false and shows exactly one message.
TEST(ShellSettings, AFailedSaveKeepsThePreviousFileAndSaysSoOnce) {
    Settings s;
    s.selection.SelectionPosition[1] = 5;
    {
        // A read-only file is not replaced, although root could write it.
        TempDir dir;
        const auto file = dir.write("TIEBREAK.INI", "Kalveron=1\r\n");
        test::MakeReadOnly(file);
        RecordedMessages messages;
        EXPECT_FALSE(SaveIniFile(s, dir.path(), messages));
        ASSERT_EQ(messages.shown.size(), 1U);
        EXPECT_EQ(messages.shown[0], SettingsNotSavedMessage);
        EXPECT_EQ(ReadWhole(file), "Kalveron=1\r\n");
        // The save must also leave the mode alone, not just the content.
        EXPECT_EQ(PermissionBits(file), 0444U);
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"TIEBREAK.INI"});
    }
    {
        // The new file cannot take the place of a directory of that name; it does not stay behind.
        TempDir dir;
        dir.write("TIEBREAK.INI/kept", "k");
        RecordedMessages messages;
        EXPECT_FALSE(SaveIniFile(s, dir.path(), messages));
        EXPECT_EQ(messages.shown, std::vector<std::string>{std::string(SettingsNotSavedMessage)});
        EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI" / "kept"), "k");
        // Only the directory remains, with its content intact, so the temporary file was removed
        // after the failed replace.
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"TIEBREAK.INI"});
    }
    {
        TempDir dir;
        RecordedMessages nowhere;
        EXPECT_FALSE(SaveIniFile(s, dir.path() / "missing" / "dir", nowhere));
        EXPECT_EQ(nowhere.shown.size(), 1U);
    }
}

TEST(ShellSettings, ASaveKeepsThePermissionBitsOfTheOldFile) {
    Settings s;
    s.RoundsToCutSetting = 3;
    // 0700 shows that the execute bit, not only the read and write bits, is carried over.
    for (const unsigned mode : {0600U, 0640U, 0604U, 0664U, 0700U}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto file = dir.write("TIEBREAK.INI", "RoundsToCut=1\r\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        RecordedMessages messages;
        ASSERT_TRUE(SaveIniFile(s, dir.path(), messages));
        EXPECT_EQ(ReadWhole(file), SettingsFileText(s));
        EXPECT_EQ(PermissionBits(file), mode);
    }
}

TEST(ShellSettings, ASaveWritesThroughASymbolicLinkAndKeepsTheLink) {
    Settings s;
    s.selection.SelectionPosition[21] = 1;
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        TempDir dir;
        const auto real = dir.write("kept/settings.ini", "Zermelo=4\r\n");
        chmod(real.c_str(), 0640);
        const auto link = dir.mkdir("run") / "TIEBREAK.INI";
        // Both a relative and an absolute target are checked. The save must write the target, keep
        // the link a link, keep 0640 on the target and leave no temporary file in either
        // directory.
        std::filesystem::create_symlink(relative ? std::filesystem::path("../kept/settings.ini") : real,
                                        link);
        RecordedMessages messages;
        ASSERT_TRUE(SaveIniFile(s, link.parent_path(), messages));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(ReadWhole(real), SettingsFileText(s));
        EXPECT_EQ(PermissionBits(real), 0640U);
        EXPECT_EQ(NamesIn(real.parent_path()), std::vector<std::string>{"settings.ini"});
        EXPECT_EQ(NamesIn(link.parent_path()), std::vector<std::string>{"TIEBREAK.INI"});
    }
}

TEST(ShellSettings, ASaveLeavesWhatIsNotAnOrdinaryFileAsItIs) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink(fifo, dir.path() / "TIEBREAK.INI");
    RecordedMessages messages;
    // A link to a FIFO is not replaced: the save fails with one message, and both the FIFO and the
    // link remain.
    EXPECT_FALSE(SaveIniFile(Settings{}, dir.path(), messages));
    EXPECT_EQ(messages.shown.size(), 1U);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "TIEBREAK.INI"));

    // Reading it neither blocks nor changes anything.
    Settings read;
    read.RoundsToCutSetting = 4;
    // If the read opened the FIFO for reading and waited, this test would hang. Instead the read
    // ends, and the starting value 4 stays.
    ReadIniFile(read, dir.path());
    EXPECT_EQ(read.RoundsToCutSetting, 4);
}

TEST(ShellSettings, ASaveUsesNoNameThatAnotherProgramCouldUse) {
    TempDir dir;
    dir.write("TIEBREAK.INI", "Koya=1\r\n");
    dir.write("TIEBREAK.INI.new", "someone else's");
    dir.write("TIEBREAK.INI.tmp", "someone else's");
    Settings s;
    s.selection.SelectionPosition[6] = 2;
    RecordedMessages messages;
    ASSERT_TRUE(SaveIniFile(s, dir.path(), messages));
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI"), SettingsFileText(s));
    // Files ending in .new or .tmp that belong to someone else keep their content, so the save's
    // temporary name does not collide with them.
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI.new"), "someone else's");
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI.tmp"), "someone else's");
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"TIEBREAK.INI", "TIEBREAK.INI.new", "TIEBREAK.INI.tmp"}));
}

TEST(ShellSettings, TwoWindowsClosingAtOnceEachSaveAWholeFile) {
    TempDir dir;
    Settings first;
    first.selection.SelectionPosition[1] = 1;
    Settings second;
    second.selection.SelectionPosition[11] = 1;
    second.EditorPath = "/usr/bin/editor";
    std::array<int, 2> failures{};
    auto saveMany = [&](const Settings& s, int& failed) {
        RecordedMessages messages;
        // Each thread saves 200 times. No save may fail, and the final file must match one whole
        // text, never a mix of the two.
        for (int i = 0; i < 200; ++i) failed += SaveIniFile(s, dir.path(), messages) ? 0 : 1;
    };
    std::thread one(saveMany, std::cref(first), std::ref(failures[0]));
    std::thread two(saveMany, std::cref(second), std::ref(failures[1]));
    one.join();
    two.join();
    EXPECT_EQ(failures, (std::array<int, 2>{0, 0}));
    const std::string text = ReadWhole(dir.path() / "TIEBREAK.INI");
    EXPECT_TRUE(text == SettingsFileText(first) || text == SettingsFileText(second)) << text;
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"TIEBREAK.INI"});
}

// A settings file that another user could have written or put in place must not choose the
// programs that are started with the report (an editor of /bin/sh runs the report as a script);
// everything else it holds still counts.
TEST(ShellSettings, ProgramsAreChosenOnlyByAFileNobodyElseCouldHaveWritten) {
    constexpr uid_t kOtherUser = 4321;
    struct Case {
        const char* what;
        unsigned directoryMode;
        unsigned fileMode;
        bool otherOwnsFile;
        bool otherOwnsDirectory;
        bool programsChosen;
    };
    const std::vector<Case> cases{
        {"own file in own directory", 0755, 0644, false, false, true},
        {"private file and directory", 0700, 0600, false, false, true},
        {"directory anyone may write", 0777, 0644, false, false, false},
        {"directory the group may write", 0775, 0644, false, false, false},
        {"sticky directory anyone may write", 01777, 0644, false, false, true},
        {"file anyone may write", 0755, 0646, false, false, false},
        {"file the group may write", 0755, 0664, false, false, false},
        {"file of another user", 0755, 0644, true, false, false},
        {"another user's file in a sticky directory", 01777, 0644, true, false, false},
        {"directory of another user", 0755, 0644, false, true, false},
    };
    // Cases that need chown are skipped one by one, with a printed line, so the rest of the table
    // still runs without root.
    const bool root = geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.otherOwnsFile || c.otherOwnsDirectory) && !root) {
            std::cout << "[ SKIPPED  ] needs root to give a file away: " << c.what << "\n";
            continue;
        }
        TempDir base;
        // The file sits in its own "run" directory, so that directory's mode and owner can change
        // without touching the temporary base.
        const auto file = base.write(
            "run/TIEBREAK.INI", "Editor=/bin/sh\r\nAcrobatReader=/bin/sh\r\nBuchholz=2\r\nRoundsToCut=3\r\n");
        const auto dir = file.parent_path();
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        if (c.otherOwnsFile) {
            ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherUser), 0);
        }
        if (c.otherOwnsDirectory) {
            ASSERT_EQ(chown(dir.c_str(), kOtherUser, kOtherUser), 0);
        }
        // The directory mode is set last, after the file's mode and the owners.
        ASSERT_EQ(chmod(dir.c_str(), c.directoryMode), 0);

        // Reading by directory and reading by full path must follow the same rule.
        for (const bool byFullPath : {false, true}) {
            SCOPED_TRACE(byFullPath ? "--settings" : "TIEBREAK.INI");
            Settings s;
            s.EditorPath = "before";
            if (byFullPath) {
                ASSERT_TRUE(ReadSettingsFile(s, file));
            } else {
                ReadIniFile(s, dir);
            }
            // A refused file keeps the earlier EditorPath and leaves AcrobatReaderPath empty. The
            // position and RoundsToCut lines in the same file still apply.
            EXPECT_EQ(s.EditorPath, c.programsChosen ? "/bin/sh" : "before");
            EXPECT_EQ(s.AcrobatReaderPath, c.programsChosen ? "/bin/sh" : "");
            EXPECT_EQ(s.selection.SelectionPosition[11], 2);
            EXPECT_EQ(s.RoundsToCutSetting, 3);
        }
    }
}

TEST(ShellSettings, ALinkedFileChoosesProgramsOnlyWhenItsDirectoryIsSafeToo) {
    struct Case {
        unsigned targetDirectoryMode;
        bool programsChosen;
    };
    // The mode of the directory holding the target counts, not only the link's own directory: 0777
    // refuses the programs, while 0755 and sticky 01777 accept them.
    for (const Case& c : std::vector<Case>{{0755, true}, {0777, false}, {01777, true}}) {
        SCOPED_TRACE(c.targetDirectoryMode);
        TempDir base;
        const auto real = base.write("elsewhere/settings.ini", "Editor=/bin/sh\r\nKoya=1\r\n");
        chmod(real.c_str(), 0644);
        ASSERT_EQ(chmod(real.parent_path().c_str(), c.targetDirectoryMode), 0);
        const auto run = base.mkdir("run");
        std::filesystem::create_symlink(real, run / "TIEBREAK.INI");
        Settings s;
        ReadIniFile(s, run);
        EXPECT_EQ(s.EditorPath, c.programsChosen ? "/bin/sh" : "");
        // Koya's position is read whichever way the program paths go.
        EXPECT_EQ(s.selection.SelectionPosition[6], 1);
    }
}

}  // namespace
}  // namespace tiebreak
