#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/settings_file.h"
#include "shell_support.h"

namespace tiebreak {
namespace {

using test::ReadWhole;
using test::TempDir;

class RecordedMessages : public Messages {
  public:
    void show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

Settings ReadFrom(const std::string& fileText, Settings settings = {}) {
    TempDir dir;
    dir.write("TIEBREAK.INI", fileText);
    ReadIniFile(settings, dir.path());
    return settings;
}

TEST(ShellSettings, KeysAreRecognisedInAnyLetterCase) {
    for (const std::string line : {"kalveron=3", "KALVERON=3", "Kalveron=3", "kAlVeRoN=3"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadFrom(line + "\r\n").selection.SelectionPosition[1], 3);
    }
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
    for (const std::string line : {"Kalveron = 3", "Kalveron =3", " Kalveron=3", "Kalveron3", "Kalv=3", ""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadFrom(line + "\r\n", before).selection.SelectionPosition[1], 6);
    }
}

TEST(ShellSettings, KalveronAndKalveron2AreDifferentKeys) {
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

    dir.mkdir("TIEBREAK.INI");  // not an ordinary file: as if missing
    ReadIniFile(s, dir.path());
    EXPECT_EQ(s.RoundsToCutSetting, 4);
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
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI"),
              "Kalveron=2\r\nDirectEncounter=0\r\nMostWins=0\r\nMostBlacks=0\r\nBerger=0\r\nKoya=0\r\n"
              "AverageRating=0\r\nAverageRatingCut1=0\r\nWinbonus=0\r\nBuchholz=1\r\nBuchholzCut1=0\r\n"
              "BuchholzCut2=0\r\nMedianBuchholz1=0\r\nMedianBuchholz2=0\r\nSumBuchholz=0\r\nProgressive=0\r\n"
              "Rincewind1=0\r\nKalveron2=0\r\nMissingPoints=0\r\nZermelo=0\r\nSmerdon=0\r\nPepechuy=0\r\n"
              "RoundsToCut=0\r\nUnplayedUseAverage=0\r\nEditor=/usr/bin/edit\r\nAcrobatReader=\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TIEBREAK.INI.new"));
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
    EXPECT_EQ(text, SettingsFileText(s));
    EXPECT_EQ(text.find("Foo"), std::string::npos);
    EXPECT_EQ(text.find("Kalveron = 3"), std::string::npos);
    EXPECT_NE(text.find("\r\nZermelo=7\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nRoundsToCut=3\r\nUnplayedUseAverage=1\r\n"), std::string::npos);
}

TEST(ShellSettings, WrittenSettingsReadBackTheSame) {
    Settings s;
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

TEST(ShellSettings, AFailedSaveKeepsThePreviousFileAndSaysSoOnce) {
    TempDir dir;
    dir.write("TIEBREAK.INI", "Kalveron=1\r\n");
    dir.mkdir("TIEBREAK.INI.new");  // the new file cannot be created
    Settings s;
    s.selection.SelectionPosition[1] = 5;
    RecordedMessages messages;
    EXPECT_FALSE(SaveIniFile(s, dir.path(), messages));
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0], SettingsNotSavedMessage);
    EXPECT_EQ(ReadWhole(dir.path() / "TIEBREAK.INI"), "Kalveron=1\r\n");

    RecordedMessages nowhere;
    EXPECT_FALSE(SaveIniFile(s, dir.path() / "missing" / "dir", nowhere));
    EXPECT_EQ(nowhere.shown.size(), 1U);
}

}  // namespace
}  // namespace tiebreak
