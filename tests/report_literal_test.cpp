// The report's faster writers against the former ones kept in tests/support: the number texts
// over many values, whole sections over many generated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "generator.h"
#include "report/combined_standing.h"
#include "report/report_file.h"
#include "report/statistics_lines.h"
#include "report/text_format.h"
#include "support/literal_report.h"
#include "support/methods_test_support.h"
#include "support/recording_messages.h"

namespace tiebreak {
namespace {

std::vector<double> NumberSamples() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.005,
                                  1.005,
                                  2.675,
                                  0.125,
                                  -0.125,
                                  35.7175,
                                  99.995,
                                  9.9995,
                                  1e12 - 0.25,
                                  1e12,
                                  999999999999.5,
                                  99999999999.995,
                                  1e-300,
                                  5e-324,
                                  1e40,
                                  -1e40,
                                  std::numeric_limits<double>::max(),
                                  0.1 + 0.2,
                                  100 - 1e-14,
                                  999999999.5,
                                  1e9 + 0.5,
                                  999999999.75,
                                  -999999999.75,
                                  1e9,
                                  1e9 + 0.25,
                                  -1e9 - 0.5,
                                  1e20,
                                  -1e20,
                                  -0.25};
    for (int k = -40000; k <= 40000; ++k) values.push_back(k / 8.0);  // quarters, and halves of quarters
    for (int k = -30000; k <= 30000; k += 7) values.push_back(k / 1000.0);
    for (int k = 1; k <= 3000; ++k) {
        for (double d : {3.0, 7.0, 9.0, 12.0, 16.0, 80.0, 625.0}) values.push_back(k / d);
    }
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-9, 14);
    for (int i = 0; i < 40000; ++i) {
        const double x = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
        values.push_back(x);
        // Values that sit on a half of their last shown decimal, up to the double's own rounding.
        values.push_back(std::round(x * 1000) / 1000 + 0.0005);
    }
    return values;
}

TEST(LiteralNumberTexts, TheAppendedTextsAreThoseOfTheLiteralForms) {
    const std::vector<double> values = NumberSamples();
    int differences = 0;
    for (double x : values) {
        differences += PlainNumber(x) != test::PlainNumberLiteral(x);
        differences += TrimmedNumber(x) != test::TrimmedNumberLiteral(x);
        differences += StandardNumber(x) != test::StandardNumberLiteral(x);
        differences += ScoreText(x) != test::ScoreTextLiteral(x);
        for (int decimals = 0; decimals <= 7; ++decimals) {
            const std::string fixed = FixedNumber(x, decimals);
            const std::string literal = test::FixedNumberLiteral(x, decimals);
            if (fixed != literal) {
                ++differences;
                ADD_FAILURE() << x << " with " << decimals << " decimals: " << fixed << " != " << literal;
            }
        }
        // Appending keeps what the text already held.
        std::string row = "ab";
        AppendFixedNumber(row, x, 2);
        AppendScoreText(row, x);
        EXPECT_EQ(row, "ab" + FixedNumber(x, 2) + ScoreText(x)) << x;
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(values.size(), 180000u);
}

// A Write form's text, in a buffer whose bytes past kNumberRoom must stay untouched.
template <typename Writer>
std::string Written(Writer write) {
    constexpr char kUntouched = '\x7F';
    std::string buffer(kNumberRoom + 32, kUntouched);
    char* const end = write(buffer.data());
    EXPECT_LE(end, buffer.data() + kNumberRoom);
    EXPECT_EQ(buffer.find_first_not_of(kUntouched, kNumberRoom), std::string::npos);
    return std::string(buffer.data(), end);
}

TEST(LiteralNumberTexts, TheWrittenTextsAreThoseOfTheLiteralForms) {
    std::vector<double> values = NumberSamples();
    for (double x : {-5e-324, -std::numeric_limits<double>::max(), -1e-300, 1e300, 123456789.123456789})
        values.push_back(x);
    int differences = 0;
    auto check = [&](double x, const std::string& written, const std::string& literal, int form) {
        if (written == literal) return;
        ++differences;
        if (differences < 20)
            ADD_FAILURE() << x << " in form " << form << ": " << written << " != " << literal;
    };
    for (double x : values) {
        check(x, Written([x](char* at) { return WritePlainNumber(at, x); }), test::PlainNumberLiteral(x), -1);
        check(x, Written([x](char* at) { return WriteTrimmedNumber(at, x); }), test::TrimmedNumberLiteral(x),
              -2);
        check(x, Written([x](char* at) { return WriteScoreText(at, x); }), test::ScoreTextLiteral(x), -3);
        for (int decimals = 0; decimals <= 7; ++decimals) {
            check(x, Written([x, decimals](char* at) { return WriteFixedNumber(at, x, decimals); }),
                  test::FixedNumberLiteral(x, decimals), decimals);
        }
    }
    // Many decimals, up to the most a buffer holds and beyond (appended only).
    for (size_t i = 0; i < values.size(); i += 97) {
        const double x = values[i];
        for (int decimals : {8, 15, 23, kMostWrittenDecimals}) {
            check(x, Written([x, decimals](char* at) { return WriteFixedNumber(at, x, decimals); }),
                  test::FixedNumberLiteral(x, decimals), decimals);
        }
        check(x, FixedNumber(x, kMostWrittenDecimals + 9),
              test::FixedNumberLiteral(x, kMostWrittenDecimals + 9), kMostWrittenDecimals + 9);
    }
    EXPECT_EQ(differences, 0);
    char buffer[kNumberRoom];
    EXPECT_THROW(WriteFixedNumber(buffer, 1.5, kMostWrittenDecimals + 1), RunTimeError);
    EXPECT_THROW(WriteFixedNumber(buffer, 1.5, -1), RunTimeError);
    EXPECT_THROW(WritePlainNumber(buffer, std::numeric_limits<double>::infinity()), RunTimeError);
}

// Every count of a small file, then counts far beyond a file's: the totals of a batch reach the
// 32-bit limit, where the percentages and the shares are longest.
TEST(LiteralNumberTexts, PredictedLinesAreThoseOfTheLiteralForm) {
    std::vector<int64_t> counts;
    for (int64_t c = 0; c <= 40; ++c) counts.push_back(c);
    for (int64_t c : {97LL, 1000LL, 99999LL, 123456789LL, 2147483647LL, 4294967294LL}) counts.push_back(c);
    int differences = 0;
    size_t longest = 0;
    for (int64_t p : counts) {
        for (int64_t n : counts) {
            if (p + n < 1) continue;
            for (int64_t dp : {0, 1, 7, 29, 2147483647}) {
                for (int64_t dn : {0, 3, 30, 1000000}) {
                    const std::string line = PredictedLine(p, n, dp, dn);
                    longest = std::max(longest, line.size());
                    if (line != test::PredictedLineLiteral(p, n, dp, dn) && ++differences < 10)
                        ADD_FAILURE() << p << " " << n << " " << dp << " " << dn << ": " << line;
                }
            }
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_GT(longest, 100u);
}

struct SectionCase {
    int players;
    int rounds;
    std::vector<int> ids;
    std::string roundsToCut;
};

void ExpectSameCounters(const PredictionCounters& a, const PredictionCounters& b) {
    EXPECT_EQ(a.PredictedCount, b.PredictedCount);
    EXPECT_EQ(a.NotPredictedCount, b.NotPredictedCount);
    EXPECT_EQ(a.UnresolvedCount, b.UnresolvedCount);
    EXPECT_EQ(a.NoResultCount, b.NoResultCount);
    EXPECT_EQ(a.DirectPredictedCount, b.DirectPredictedCount);
    EXPECT_EQ(a.DirectNotPredictedCount, b.DirectNotPredictedCount);
    EXPECT_EQ(a.DrawCount, b.DrawCount);
}

// Keeps what a section hands on, joined.
class JoiningSink : public ReportSink {
  public:
    void append(std::string_view lines) override { joined.append(lines); }
    std::string joined;
};

// Both writers on the same model in one mode: the bytes (also as handed to a sink), the status,
// the totals, the figures and the combined verdicts must agree. Returns the size of the section.
size_t ExpectSameSection(const TournamentModel& m, const Selection& selection, bool single) {
    test::RecordingMessages fastMessages;
    test::RecordingMessages literalMessages;
    std::vector<bool> fastPredicted;
    std::vector<bool> literalPredicted;
    SectionFigures fastFigures;
    SectionFigures literalFigures;
    std::string fast = "before\r\n";
    std::string literal = fast;
    const ReportResult a =
        ReportFile(ReportContext{m, selection, single, fastMessages, &fastPredicted, &fastFigures}, "dir",
                   "f.txt", fast);
    const ReportResult b = test::ReportFileLiteral(
        ReportContext{m, selection, single, literalMessages, &literalPredicted, &literalFigures}, "dir",
        "f.txt", literal);
    EXPECT_EQ(fast, literal);
    EXPECT_EQ(a.status, b.status);
    test::RecordingMessages sinkMessages;
    JoiningSink sink;
    const ReportResult handed =
        ReportFile(ReportContext{m, selection, single, sinkMessages}, "dir", "f.txt", sink);
    EXPECT_EQ("before\r\n" + sink.joined, literal);
    EXPECT_EQ(handed.status, b.status);
    EXPECT_EQ(fastMessages.shown, literalMessages.shown);
    EXPECT_EQ(a.counters.TotalPredicted, b.counters.TotalPredicted);
    EXPECT_EQ(a.counters.TotalNotPredicted, b.counters.TotalNotPredicted);
    EXPECT_EQ(a.counters.TotalDraws, b.counters.TotalDraws);
    EXPECT_EQ(fastPredicted, literalPredicted);
    EXPECT_EQ(fastFigures.methods.size(), literalFigures.methods.size());
    for (size_t k = 0; k < std::min(fastFigures.methods.size(), literalFigures.methods.size()); ++k)
        ExpectSameCounters(fastFigures.methods[k].counters, literalFigures.methods[k].counters);
    // Without figures an all-files section leaves the single methods out: the combined method
    // then makes the pair texts alone.
    std::string fastBare;
    std::string literalBare;
    ReportFile(ReportContext{m, selection, single, fastMessages}, "dir", "f.txt", fastBare);
    test::ReportFileLiteral(ReportContext{m, selection, single, literalMessages}, "dir", "f.txt",
                            literalBare);
    EXPECT_EQ(fastBare, literalBare);
    return fast.size();
}

TEST(LiteralReport, SectionsAreThoseOfTheLiteralWriters) {
    std::vector<int> all;
    for (int id = 1; id <= 22; ++id) all.push_back(id);
    const std::vector<SectionCase> cases = {
        {4, 3, {11}, "1"},
        {9, 5, {}, "2"},
        {40, 7, {1, 2, 11}, "2"},
        {60, 9, all, "2"},
        {80, 11, {11, 5, 17, 9}, "3"},
        {120, 9, {TiebreakId::DirectEncounter, 11, 2}, "1"},
        {150, 8, all, "2"},
    };
    size_t written = 0;
    for (const SectionCase& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            GeneratorOptions options;
            options.players = c.players;
            options.rounds = c.rounds;
            options.seed = seed * 1000 + static_cast<uint64_t>(c.players);
            options.notation = static_cast<Notation>(seed % 4);
            auto analysis = methods_test::Analyse(GenerateTournament(options), {c.ids, c.roundsToCut});
            ASSERT_EQ(analysis->status, ReadStatus::Read) << c.players;
            const Selection selection = Selection::FromIds(c.ids);
            for (bool single : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.players << " players, seed " << seed << ", single " << single);
                written += ExpectSameSection(analysis->m(), selection, single);
            }
        }
    }
    EXPECT_GT(written, 2000000u);
}

// Values far beyond a tournament's make sides longer than a block, or (-3e25, 1e20) a right
// side and name longer than the copy of a single method's indirect line; one that is not finite
// fails the section part-way, with the same lines kept.
TEST(LiteralReport, LongSidesAndFailuresAreThoseOfTheLiteralWriters) {
    GeneratorOptions options;
    options.players = 50;
    options.rounds = 7;
    const std::vector<int> ids = {11, 2, 1};
    const Selection selection = Selection::FromIds(ids);
    for (double odd : {1e40, -3e25, 1e20, 123456789012.345, std::numeric_limits<double>::quiet_NaN()}) {
        auto analysis = methods_test::Analyse(GenerateTournament(options), {ids, "2"});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        for (int p = 1; p <= m.PlayerCount; p += 3) {
            m.TieValue(StageBefore, TiebreakId::Buchholz, p) = odd;
            m.TieValue(StageBefore, 2, p) = odd;
            m.DirectEncounterPoints(StageBefore, p) = odd;
        }
        SCOPED_TRACE(odd);
        EXPECT_GT(ExpectSameSection(m, selection, true), 1000u);
    }
}

// A last-round opponent numbered beyond the file's players (up to the most a file may have) gets
// a line like any other.
TEST(LiteralReport, OpponentsBeyondThePlayersAreThoseOfTheLiteralWriters) {
    GeneratorOptions options;
    options.players = 40;
    options.rounds = 7;
    const std::vector<int> ids = {TiebreakId::DirectEncounter, 11, 2};
    const Selection selection = Selection::FromIds(ids);
    for (int beyond : {41, 47, MaxPlayers}) {
        auto analysis = methods_test::Analyse(GenerateTournament(options), {ids, "2"});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        m.Opponent(m.RoundCount, 3) = static_cast<int16_t>(beyond);
        m.Opponent(m.RoundCount, 1) = static_cast<int16_t>(beyond);
        SCOPED_TRACE(beyond);
        EXPECT_GT(ExpectSameSection(m, selection, true), 10000u);
    }
}

// A file without counted games, a selected id without a label and one beyond the lists fail the
// section in both modes, also where the all-files section shows neither the line nor the name.
TEST(LiteralReport, FailuresOfBothModesAreThoseOfTheLiteralWriters) {
    GeneratorOptions options;
    options.players = 30;
    options.rounds = 7;
    const std::vector<int> ids = {11, 2};
    for (int fault = 0; fault < 3; ++fault) {
        auto analysis = methods_test::Analyse(GenerateTournament(options), {ids, "2"});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        Selection selection = Selection::FromIds(ids);
        if (fault == 0) {
            m.PlayedGameCount = 0;
            m.UnplayedGameCount = 0;
        } else {
            selection.SelectedTiebreaks[2] = fault == 1 ? 0 : ListCombined + 1;
        }
        SCOPED_TRACE(fault);
        for (bool single : {true, false}) {
            test::RecordingMessages messages;
            std::string out;
            const ReportResult result = ReportFile(
                ReportContext{m, selection, single, messages, nullptr, nullptr}, "dir", "f.txt", out);
            EXPECT_EQ(result.status, ReportStatus::Failed);
            ExpectSameSection(m, selection, single);
        }
    }
}

// Scores before the cut that are not whole halves in a tournament's range (quarters, thirds, far
// too high, negative) take the general way of finding the players level on score.
TEST(LiteralReport, ScoresBeyondHalvesAreThoseOfTheLiteralWriters) {
    GeneratorOptions options;
    options.players = 70;
    options.rounds = 8;
    const std::vector<int> ids = {11, 2, TiebreakId::DirectEncounter};
    const Selection selection = Selection::FromIds(ids);
    for (double odd : {0.25, 1.0 / 3, 4.0 * MaxRounds, -0.5}) {
        auto analysis = methods_test::Analyse(GenerateTournament(options), {ids, "2"});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        // Some players moved by the odd value, two of them onto the same odd score.
        for (int p = 1; p <= m.PlayerCount; p += 6) m.Score(StageBefore, p) += odd;
        m.Score(StageBefore, 2) = m.Score(StageBefore, 1);
        SCOPED_TRACE(odd);
        EXPECT_GT(ExpectSameSection(m, selection, true), 20000u);
        EXPECT_GT(ExpectSameSection(m, selection, false), 100u);
    }
}

TEST(LiteralReport, UniqueScoresAreThoseOfIsScoreUnique) {
    for (int players : {2, 30, 200}) {
        GeneratorOptions options;
        options.players = players;
        options.rounds = 6;
        options.seed = static_cast<uint64_t>(players);
        auto analysis = methods_test::Analyse(GenerateTournament(options), {{11}, "2"});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        if (players == 30) m.Score(StageBefore, 4) = std::numeric_limits<double>::quiet_NaN();
        for (int round : {m.RoundCount - 2, static_cast<int>(m.RoundCount)}) {
            const std::vector<bool> unique = UniqueScores(m, round);
            ASSERT_EQ(unique.size(), static_cast<size_t>(m.PlayerCount) + 1);
            int uniqueCount = 0;
            for (int p = 1; p <= m.PlayerCount; ++p) {
                EXPECT_EQ(unique[static_cast<size_t>(p)], IsScoreUnique(m, p, round)) << players << " " << p;
                uniqueCount += unique[static_cast<size_t>(p)];
            }
            // Most players of a field share their score; the NaN never equals anything.
            if (players > 2) {
                EXPECT_LT(uniqueCount, m.PlayerCount);
            }
            if (players == 30 && round < m.RoundCount) {
                EXPECT_TRUE(unique[4]);
            }
        }
    }
}

}  // namespace
}  // namespace tiebreak
