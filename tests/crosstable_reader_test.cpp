// The token-level scan of player lines against the former scan, which offered every position to
// each rule in turn (support/literal_crosstable_reader): the same model, messages, status and
// lines on generated files of every notation, the shipped and test files, and token soup.
#include "input/crosstable_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generator.h"
#include "model/text_util.h"
#include "support/literal_crosstable_reader.h"
#include "support/recording_messages.h"

namespace tiebreak {
namespace {

using test::RecordingMessages;

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Where two models first differ, in words; empty when they are equal.
std::string FirstDifference(const TournamentModel& a, const TournamentModel& b) {
    if (a == b) return {};
    if (a.PlayerCount != b.PlayerCount) return "PlayerCount";
    if (a.RoundCount != b.RoundCount) return "RoundCount";
    if (a.IsRoundRobin != b.IsRoundRobin || a.IsDoubleRoundRobin != b.IsDoubleRoundRobin)
        return "round robin";
    for (int p = 0; p <= MaxPlayers; ++p) {
        const std::string player = "player " + std::to_string(p);
        if (a.PlayerLine[static_cast<size_t>(p)] != b.PlayerLine[static_cast<size_t>(p)])
            return player + " line";
        if (a.Rating(p) != b.Rating(p)) return player + " rating";
        for (int r = 0; r <= MaxRounds; ++r) {
            if (a.Opponent(r, p) != b.Opponent(r, p) || a.GameResult(r, p) != b.GameResult(r, p) ||
                a.GameColor(r, p) != b.GameColor(r, p))
                return player + " round " + std::to_string(r);
        }
        for (int s = 0; s <= StageAfter; ++s) {
            if (a.Score(s, p) != b.Score(s, p) || a.AdjustedScore(s, p) != b.AdjustedScore(s, p))
                return player + " score at stage " + std::to_string(s);
        }
    }
    return "another value";
}

// Reads each text with both scans and compares everything they leave. The fast reader keeps one
// model for all texts, as a worker does; the literal one starts on a fresh model each time, so
// the clearing between files is proved as well.
class BothReaders {
  public:
    void Compare(const std::string& text, const ReadOptions& options, const std::string& what) {
        auto literal = std::make_unique<TournamentModel>();
        RecordingMessages literalMessages;
        const ReadResult expected = test::ReadCrosstableTextLiteral(*literal, options, literalMessages, text);
        RecordingMessages messages;
        const ReadResult got = ReadCrosstableText(*fast_, options, messages, text);
        ++compared_;
        ++byStatus_[static_cast<size_t>(got.status)];
        EXPECT_EQ(got.status, expected.status) << what;
        EXPECT_EQ(got.lastLine, expected.lastLine) << what;
        EXPECT_EQ(got.problem, expected.problem) << what;
        EXPECT_EQ(messages.shown, literalMessages.shown) << what;
        EXPECT_TRUE(*fast_ == *literal) << what << ": " << FirstDifference(*fast_, *literal);
        if (literal->IsRoundRobin != FlagFalse) ++roundRobins_;
    }
    int compared() const { return compared_; }
    int withStatus(ReadStatus status) const { return byStatus_[static_cast<size_t>(status)]; }
    int roundRobins() const { return roundRobins_; }

  private:
    std::unique_ptr<TournamentModel> fast_ = std::make_unique<TournamentModel>();
    int compared_ = 0;
    std::array<int, 4> byStatus_{};
    int roundRobins_ = 0;
};

ReadOptions Options(const char* roundsToCut, bool average) {
    ReadOptions options;
    options.RoundsToCutText = roundsToCut;
    options.UnplayedAsAverage = average;
    return options;
}

TEST(CrosstableScanTest, GeneratedFilesOfEveryNotationReadAsTheLiteralScan) {
    BothReaders readers;
    uint64_t seed = 0;
    for (int notation = 0; notation <= 3; ++notation) {
        for (const auto& [players, rounds] : std::vector<std::pair<int, int>>{
                 {2, 1}, {5, 3}, {7, 5}, {24, 7}, {60, 9}, {150, 11}, {41, 30}, {30, 100}, {1000, 11}}) {
            for (double rate : {0.0, 0.08, 0.3}) {
                GeneratorOptions generator;
                generator.players = players;
                generator.rounds = rounds;
                generator.notation = static_cast<Notation>(notation);
                generator.seed = ++seed;
                generator.unplayedRate = rate;
                const std::string text = GenerateTournament(generator);
                const bool average = seed % 2 == 0;
                const char* cut = seed % 3 == 0 ? "0" : seed % 3 == 1 ? "2" : "4";
                readers.Compare(text, Options(cut, average),
                                "notation " + std::to_string(notation) + ", " + std::to_string(players) +
                                    "x" + std::to_string(rounds) + ", seed " + std::to_string(seed));
            }
        }
    }
    EXPECT_EQ(readers.compared(), 108);
    EXPECT_GE(readers.withStatus(ReadStatus::Read), 100);
}

TEST(CrosstableScanTest, ShippedTestAndFuzzFilesReadAsTheLiteralScan) {
    BothReaders readers;
    for (const char* root : {TIEBREAK_EXAMPLES, TIEBREAK_FIXTURES, TIEBREAK_FUZZ_CORPUS}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string text = ReadWholeFile(entry.path());
            for (bool average : {false, true}) {
                readers.Compare(text, Options(average ? "1" : "2", average), entry.path().string());
            }
        }
    }
    EXPECT_GE(readers.compared(), 40);
    EXPECT_GE(readers.roundRobins(), 4);
}

// Random lines of the characters and tokens the rules look at, with names, numbers and line
// ends between them: round robin grids, double round robins, more than 100 results, long
// numbers, tabs and every token at the line's end.
std::string TokenSoup(std::mt19937_64& random, int lines) {
    static const std::vector<std::string> pieces = {
        " ",      "  ",     " ",       "\t",  "+",     "-",       "=",          "W",    "B",    "w",
        "b",      ":",      "1",       "0",   "\xBD",  "2",       "7",          "12",   "600",  "601",
        "2104",   "99999",  "*",       "***", " *** ", "X",       "x",          "BYE",  "+BYE", "-BYE",
        "=BYE",   "<",      ">",       "D",   "L",     "d",       "l",          "T:W",  " 1 ",  " 0 ",
        " \xBD ", " + ",    " - ",     " = ", " X ",   " * ",     "+W12",       "=B5",  "-w7",  "+12W",
        "=5b",    "-7W",    ">9",      "<9",  "12w1",  "5b\xBD ", "7w0 ",       "w+ ",  "b+ ",  "w- ",
        "b- ",    ":+ ",    ":- ",     " : ", " 0: ",  " -1 ",    " -\xBD ",    " -0 ", "12:W", "5:d",
        "7:L",    "Ann",    ",",       ".",   "2.5",   "1234567", "3000000000", "\r",   "\n",   "\r\n",
        "+W0",    "+W5991", "+12345W", "-1",
    };
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    std::string text;
    for (int l = 0; l < lines; ++l) {
        const int n = length(random);
        for (int k = 0; k < n; ++k) text += pieces[piece(random)];
        text += l % 5 == 4 ? "\n" : "\r\n";
    }
    return text;
}

TEST(CrosstableScanTest, TokenSoupReadsAsTheLiteralScan) {
    BothReaders readers;
    std::mt19937_64 random(12);
    for (int file = 0; file < 1500; ++file) {
        const std::string text = TokenSoup(random, 1 + file % 40);
        readers.Compare(text, Options(file % 4 == 0 ? "0" : "2", file % 2 == 1),
                        "soup " + std::to_string(file));
    }
    // The soup reaches every ending of a file, a round robin among them.
    EXPECT_GT(readers.withStatus(ReadStatus::Read), 0);
    EXPECT_GT(readers.withStatus(ReadStatus::StoppedByCheck), 0);
    EXPECT_GT(readers.withStatus(ReadStatus::ParseError), 0);
    EXPECT_GT(readers.withStatus(ReadStatus::NoData), 0);
    EXPECT_GT(readers.roundRobins(), 0);
}

// A number read in front of a token stays pending when the token is not stored (the row is full)
// or begins nothing: the characters after it then join it, may make it the rating or overflow it.
// Each ending behind a row that is full, that is not, and with and without a rating before it.
TEST(CrosstableScanTest, NumbersAroundTokensThatStoreNothingReadAsTheLiteralScan) {
    const std::vector<std::string> endings = {
        " 999999999w1 ", " 60w1 ",   " 60b½ ",     " 999999999:D9 ", " 999999999:L9 ", " 999999999:W9 ",
        " 60:D1 ",       " 60:W1 ",  " 60:l1 ",    " +B60 ",         " +B601 ",        " +W6011 ",
        " +B1234w1 ",    " -B0 ",    " +B007 ",    " =W599 ",        " +b60 ",         " 7:W+B60 ",
        " 12w1w1 ",      " 12:W:D ", " +B12+W13 ", " 60w- ",         " 60b+ ",         " 60:+ ",
        " +60W1 ",       " +601W ",  " -12b1 ",    " +999999999W9 ", " =7B+8W ",
    };
    BothReaders readers;
    for (const int stored : {3, MaxRounds - 1, MaxRounds}) {
        std::string row;
        for (int r = 0; r < stored; ++r) row += " 2w1";
        for (const char* rating : {"", " 1500"}) {
            for (const std::string& ending : endings) {
                const std::string text =
                    std::string("Title\r\nAnn") + rating + row + ending + "\r\nBob 1400 1w0\r\n";
                readers.Compare(text, Options("2", false), std::to_string(stored) + rating + ending);
            }
        }
    }
    EXPECT_GT(readers.withStatus(ReadStatus::ParseError), 0);
}

// Words around the usual game shapes ("12:W", "12w1", "+W12", "+12W"), which the reader takes
// whole: no digits to five, values about the rating's bound, each letter case, scores, and a
// blank, another character or the line's end behind; each word twice, the second right after the
// first's end, in rows with room, one place left or none, with and without a rating in front.
TEST(CrosstableScanTest, WordsNearTheUsualGameShapesReadAsTheLiteralScan) {
    const std::vector<std::string> fronts = {"", "+", "-", "=", "<", "+W", "-B", "=w", "+b", "+Y"};
    const std::vector<std::string> numbers = {"",    "0",   "7",   "12",   "007",  "599",
                                              "600", "601", "999", "1000", "4012", "60000"};
    const std::vector<std::string> backs = {"",   ":W", ":D", ":L", ":d", ":Y", ":",  "w1", "b\xBD", "w0",
                                            "b1", "w2", "w",  "W",  "B",  "b",  "w+", "Bx", "W1"};
    const std::vector<std::string> ends = {" ", "", "x", "1", ".5", "  "};
    std::vector<std::string> words;
    for (const std::string& front : fronts) {
        for (const std::string& number : numbers) {
            for (const std::string& back : backs) {
                for (const std::string& end : ends) words.push_back(front + number + back + end);
            }
        }
    }
    BothReaders readers;
    const std::array<int, 4> stored = {0, 2, MaxRounds - 1, MaxRounds};
    std::string text;
    for (size_t k = 0; k < words.size(); ++k) {
        std::string row;
        for (int r = 0; r < stored[k % stored.size()]; ++r) row += " 2w1";
        const char* rating = k / stored.size() % 2 == 0 ? "" : " 1500";
        text += std::string("Ann") + rating + row + " " + words[k] + words[k] + (k % 3 == 0 ? "" : " 2w1") +
                "\r\n";
        if (k % 24 == 23 || k + 1 == words.size()) {
            readers.Compare("Title\r\n" + text + "Bob 1400 1w0\r\n", Options("2", k % 2 == 0),
                            "words up to " + words[k]);
            text.clear();
        }
    }
    EXPECT_EQ(readers.compared(), static_cast<int>((words.size() + 23) / 24));
    EXPECT_GT(readers.withStatus(ReadStatus::StoppedByCheck), 0);
}

// Runs of games of the usual shapes, which the reader stores with the line's points held aside
// until the run ends: one to three blanks between them, the shapes mixed, games against 0 (which
// are unplayed ones), numbers about the rating's bound, and the words that end a run (a score, a
// rating, another token, a character right behind a game); the rows reach and pass 100 entries,
// and lines of other lengths before them move the rounds the cut counts as the before stage.
TEST(CrosstableScanTest, RunsOfUsualGamesReadAsTheLiteralScan) {
    const std::vector<std::string> games = {"12:W",    "7:D",  "599:L", "600:W", "0:W",   "3w1",
                                            "45b\xBD", "0b0",  "+W12",  "=B7",   "-W599", "+B0",
                                            "+B600",   "+12W", "=7b",   "-0W",   "+99B",  "=601W"};
    const std::vector<std::string> breaks = {"2.5",  "1389", "x",    " 1 ", "-1",
                                             "+BYE", ":+",   "12:d", "w1",  "***"};
    const std::vector<std::string> gaps = {" ", "  ", "   "};
    std::mt19937_64 random(8);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    BothReaders readers;
    for (int file = 0; file < 240; ++file) {
        std::string text = "Title\r\n";
        const int lines = 1 + file % 7;
        for (int l = 0; l < lines; ++l) {
            // Mostly short rows; every fifth file has rows about the bound of 100 entries.
            const int words = file % 5 == 4 ? std::uniform_int_distribution<int>(95, 106)(random)
                                            : std::uniform_int_distribution<int>(0, 14)(random);
            std::string line = l % 2 == 0 ? "Ann Bee  1500" : "Cy";
            for (int w = 0; w < words; ++w) {
                const bool breaksRun = std::uniform_int_distribution<int>(0, 11)(random) == 0;
                const std::string gap = breaksRun && w % 3 == 0 ? "" : pick(gaps);
                line += gap + (breaksRun ? pick(breaks) : pick(games));
            }
            if (file % 3 == 0) line += "  " + pick(breaks);
            if (file % 4 == 1) line += "  ";
            text += line + (l % 3 == 2 ? "\n" : "\r\n");
        }
        const std::string cut = std::to_string(file % 7);
        readers.Compare(text, Options(cut.c_str(), file % 2 == 1), "runs " + std::to_string(file));
    }
    EXPECT_EQ(readers.compared(), 240);
    EXPECT_GT(readers.withStatus(ReadStatus::StoppedByCheck), 0);
}

// The one-pass test of player lines against the former one, which looked for every notation at
// every position: token soup, and generated files of every notation with characters changed, so
// that notations are cut, joined and moved to the ends of lines.
TEST(CrosstableScanTest, PlayerLinesAreToldAsTheLiteralTestTellsThem) {
    std::mt19937_64 random(21);
    std::vector<std::string> texts;
    for (int file = 0; file < 300; ++file) texts.push_back(TokenSoup(random, 20));
    const std::string alphabet = " +-=WBwb:120\xBD<>YET9";
    std::uniform_int_distribution<size_t> symbol(0, alphabet.size() - 1);
    for (int file = 0; file < 200; ++file) {
        GeneratorOptions generator;
        generator.players = 12;
        generator.rounds = 1 + file % 9;
        generator.notation = static_cast<Notation>(file % 4);
        generator.seed = static_cast<uint64_t>(file) + 900;
        generator.unplayedRate = 0.1;
        std::string text = GenerateTournament(generator);
        for (int change = 0; change < file % 40; ++change) {
            const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
            if (text[at] != '\n' && text[at] != '\r') text[at] = alphabet[symbol(random)];
        }
        texts.push_back(text);
    }
    // Each notation, and the pairs that tell only together (" 1 " without " 2 ", ":W" without
    // "T:W"), at every place of short lines of each length, the line's first and last among them.
    const std::vector<std::string> notations = {" 1 ",  " 2 ",  " 1 2 ", " 0 ",   " \xBD ", " 0:",   ":D",
                                                ":L",   ":W",   "T:W",   "T:W:W", " +W",    " -12b", " <5W",
                                                " -1 ", " -0 ", "w1 ",   "b- ",   "+BYE",   "BYE",   " =",
                                                " -1",  "w1",   "x2 ",   " 1 T:W"};
    for (const std::string& notation : notations) {
        std::string text;
        for (size_t length = notation.size(); length <= notation.size() + 9; ++length) {
            for (size_t at = 0; at + notation.size() <= length; ++at) {
                std::string line(length, 'a');
                line.replace(at, notation.size(), notation);
                text += line + "\r\n";
            }
        }
        texts.push_back(text);
    }
    std::array<int, 2> told{};
    for (const std::string& text : texts) {
        LineSplitter lines(text);
        std::string_view line;
        while (lines.Next(line)) {
            const bool expected = test::LiteralIsPlayerLine(line);
            EXPECT_EQ(IsPlayerLine(line), expected) << line;
            ++told[expected ? 1 : 0];
        }
    }
    EXPECT_GT(told[0], 1000);
    EXPECT_GT(told[1], 1000);
}

// Generated files with characters replaced, removed and put in at random: every notation's tokens
// cut, joined and shifted against their neighbours.
TEST(CrosstableScanTest, MutatedGeneratedFilesReadAsTheLiteralScan) {
    BothReaders readers;
    std::mt19937_64 random(3);
    const std::string alphabet = " +-=WBwb:10\xBD*X<>YE9\t\r\n";
    std::uniform_int_distribution<size_t> symbol(0, alphabet.size() - 1);
    for (int file = 0; file < 400; ++file) {
        GeneratorOptions generator;
        generator.players = 4 + file % 30;
        generator.rounds = 1 + file % 9;
        generator.notation = static_cast<Notation>(file % 4);
        generator.seed = static_cast<uint64_t>(file) + 100;
        generator.unplayedRate = 0.1;
        std::string text = GenerateTournament(generator);
        for (int change = 0; change < 1 + file % 12; ++change) {
            const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
            switch (change % 3) {
                case 0:
                    text[at] = alphabet[symbol(random)];
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    text.insert(at, 1, alphabet[symbol(random)]);
                    break;
            }
        }
        readers.Compare(text, Options("2", file % 2 == 0), "mutated " + std::to_string(file));
    }
    EXPECT_GT(readers.withStatus(ReadStatus::Read), 0);
    EXPECT_GT(readers.withStatus(ReadStatus::StoppedByCheck), 0);
}

// The checks against the former ones on models with faults put in: results and colours changed,
// opponents moved (also beyond the players), a few to many, so that files pass, stop on a wrong
// opponent, or show from one to more than five wrong results and colours.
TEST(CrosstableScanTest, ChecksOfFaultyModelsShowWhatTheFormerChecksShow) {
    std::mt19937_64 random(11);
    std::array<int, 4> byStatus{};
    int wrongColours = 0;
    int failedByBoth = 0;
    for (int file = 0; file < 300; ++file) {
        GeneratorOptions generator;
        generator.players = 2 + file % 41;
        // Up to 19 rounds: the checks take eight rounds at once, then the rest one by one.
        generator.rounds = 1 + file % 19;
        generator.seed = static_cast<uint64_t>(file) + 500;
        generator.unplayedRate = file % 3 == 0 ? 0.2 : 0.02;
        auto m = std::make_unique<TournamentModel>();
        RecordingMessages readMessages;
        if (ReadCrosstableText(*m, ReadOptions{}, readMessages, GenerateTournament(generator)).status !=
            ReadStatus::Read)
            continue;
        // A title that reads as a round robin line makes a file the checks leave alone.
        if (m->IsRoundRobin != FlagFalse) continue;
        const int n = m->PlayerCount;
        std::uniform_int_distribution<int> player(1, n), round(1, m->RoundCount), code(0, 3), kind(0, 9);
        const int faults = file % 5 == 0 ? 0 : 1 + file % 17;
        for (int k = 0; k < faults; ++k) {
            const int p = player(random);
            const int r = round(random);
            const int what = kind(random);
            if (what < 4) {
                // Now and then a value no reader stores, at the ends of the range as well.
                static constexpr std::array<int16_t, 4> odd = {4, -1, 32767, -32768};
                m->GameResult(r, p) =
                    k % 7 == 6 ? odd[static_cast<size_t>(code(random))] : static_cast<int16_t>(code(random));
            } else if (what < 8) {
                m->GameColor(r, p) = static_cast<int16_t>(code(random) % 3);
            } else {
                m->Opponent(r, p) =
                    static_cast<int16_t>(std::uniform_int_distribution<int>(-1, n + 3)(random));
            }
        }
        const auto literal = std::make_unique<TournamentModel>(*m);
        RecordingMessages expected;
        const std::string what = "file " + std::to_string(file);
        // An opponent below 0 is the run-time error of the checked look-up in both forms.
        bool passes = false;
        bool literalFailed = false;
        try {
            passes = test::CheckFileLiteral(*literal, expected);
        } catch (const RunTimeError&) {
            literalFailed = true;
        }
        RecordingMessages got;
        ReadStatus status = ReadStatus::Read;
        bool failed = false;
        try {
            status = CheckAndCountGames(*m, got);
        } catch (const RunTimeError&) {
            failed = true;
        }
        EXPECT_EQ(failed, literalFailed) << what;
        failedByBoth += failed && literalFailed ? 1 : 0;
        if (failed || literalFailed) continue;
        EXPECT_EQ(status, passes ? ReadStatus::Read : ReadStatus::StoppedByCheck) << what;
        EXPECT_EQ(got.shown, expected.shown) << what;
        ++byStatus[static_cast<size_t>(status)];
        for (const std::string& message : got.shown)
            wrongColours += message.starts_with("Wrong color") ? 1 : 0;
    }
    EXPECT_GT(byStatus[static_cast<size_t>(ReadStatus::Read)], 20);
    EXPECT_GT(byStatus[static_cast<size_t>(ReadStatus::StoppedByCheck)], 100);
    EXPECT_GT(wrongColours, 20);
    EXPECT_GT(failedByBoth, 0);
}

// The checks reach each row from row 0: a player count beyond the model is the run-time error of
// the checked look-up, not a read past the rows.
TEST(CrosstableScanTest, ChecksOfAModelWithMorePlayersThanItHoldsFail) {
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = MaxPlayers + 1;
    m->RoundCount = 9;
    m->IsSwiss = FlagTrue;
    RecordingMessages messages;
    EXPECT_THROW(CheckAndCountGames(*m, messages), RunTimeError);
}

}  // namespace
}  // namespace tiebreak
