#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "generator.h"
#include "methods/counting_methods.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;
using methods_test::HandModel;
using methods_test::SetGame;

constexpr double NotWritten = -12345;  // a value no method produces here
constexpr int Unrated = 0;

struct RatingCase {
    const char* name;
    std::vector<int> ratings;  // one opponent per round
    double average;
    double averageCut1;
};

class AverageRatingTable : public ::testing::TestWithParam<RatingCase> {};

TEST_P(AverageRatingTable, AveragesTheRatedOpponents) {
    const RatingCase& c = GetParam();
    const int rounds = static_cast<int>(c.ratings.size());
    auto m = HandModel(rounds + 1, rounds, 0);
    m->Rating(1) = 2400;
    for (int r = 1; r <= rounds; ++r) {
        SetGame(*m, r, 1, r + 1, ResultDraw);
        m->Rating(r + 1) = static_cast<int16_t>(c.ratings[static_cast<size_t>(r - 1)]);
    }
    for (int s : {StageBefore, StageAfter}) {
        m->TieValue(s, 7, 1) = NotWritten;
        m->TieValue(s, 8, 1) = NotWritten;
    }
    CalcAverageRating(*m);
    CalcAverageRatingCut1(*m);
    for (int s : {StageBefore, StageAfter}) {
        EXPECT_EQ(m->TieValue(s, 7, 1), c.average) << "stage " << s;
        EXPECT_EQ(m->TieValue(s, 8, 1), c.averageCut1) << "stage " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ratings, AverageRatingTable,
    ::testing::Values(RatingCase{"ThreeRated", {2000, 1800, 2200}, 2000, 2100},
                      RatingCase{"OneRated", {2000}, 2000, 2000},
                      RatingCase{"UnratedNotCounted", {Unrated, 1900, Unrated}, 1900, 1900},
                      RatingCase{"EqualLowest", {1500, 1500}, 1500, 1500},
                      RatingCase{"TwoRated", {1600, 2100}, 1850, 2100},
                      // Nobody rated: the average over nobody is not written.
                      RatingCase{"AllUnrated", {Unrated, Unrated}, NotWritten, NotWritten}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(AverageRating, AnUnplayedRoundAndARoundWithoutEntryCountNoOpponent) {
    // Rounds: a bye (own rating 2400 does not count), no entry, a 2000 opponent.
    auto m = HandModel(2, 3, 2);
    m->Rating(1) = 2400;
    m->Rating(2) = 2000;
    SetGame(*m, 1, 1, 1, ResultWin);
    SetGame(*m, 3, 1, 2, ResultLoss);
    m->TieValue(StageBefore, 7, 1) = NotWritten;
    m->TieValue(StageBefore, 8, 1) = NotWritten;
    CalcAverageRating(*m);
    CalcAverageRatingCut1(*m);
    // Stage 1 is round 1 only: no rated opponent by then, nothing written.
    EXPECT_EQ(m->TieValue(StageBefore, 7, 1), NotWritten);
    EXPECT_EQ(m->TieValue(StageBefore, 8, 1), NotWritten);
    EXPECT_EQ(m->TieValue(StageAfter, 7, 1), 2000);
    EXPECT_EQ(m->TieValue(StageAfter, 8, 1), 2000);
}

struct SmerdonCase {
    const char* name;
    std::vector<int> beatenWins;  // win counts of the players the subject beat, one per round
    double expected;
};

class SmerdonTable : public ::testing::TestWithParam<SmerdonCase> {};

// The subject is the last player; he beat players 1..w, who won their other rounds unplayed (and
// so get bonuses of their own, which the subject must not see).
TEST_P(SmerdonTable, AddsAFifthOfTheWinsOfEveryBeatenOpponent) {
    const SmerdonCase& c = GetParam();
    const int w = static_cast<int>(c.beatenWins.size());
    const int extra = w == 0 ? 0 : *std::max_element(c.beatenWins.begin(), c.beatenWins.end());
    const int subject = w + 1;
    auto m = HandModel(subject, w + extra, 0);
    for (int q = 1; q <= w; ++q) {
        SetGame(*m, q, subject, q, ResultWin);
        SetGame(*m, q, q, subject, ResultLoss);
        for (int k = 1; k <= c.beatenWins[static_cast<size_t>(q - 1)]; ++k)
            SetGame(*m, w + k, q, q, ResultWin);
    }
    CalcSmerdon(*m);
    EXPECT_EQ(m->TieValue(StageAfter, 10, subject), c.expected);
    EXPECT_EQ(m->TieValue(StageBefore, 10, subject), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, SmerdonTable,
    ::testing::Values(SmerdonCase{"ThreeWinsAgainstTwoFourNothing", {2, 4, 0}, 4.2},
                      // 2 + 0.2 + 0.2 is 2.4000000000000004 in doubles; 15 digits make it 2.4.
                      SmerdonCase{"RoundedToFifteenDigits", {1, 1}, 2.4},
                      SmerdonCase{"OneWinAgainstAWinless", {0}, 1}, SmerdonCase{"NoWin", {}, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Smerdon, AByeWonCountsAsAWinAgainstOneself) {
    // Two rounds: a bye win and a loss; the bye adds 0.2 of his own count.
    auto m = HandModel(2, 2, 0);
    SetGame(*m, 1, 1, 1, ResultWin);
    SetGame(*m, 2, 1, 2, ResultLoss);
    SetGame(*m, 2, 2, 1, ResultWin);
    CalcSmerdon(*m);
    EXPECT_EQ(m->TieValue(StageAfter, 10, 1), 1.2);
}

TEST(Smerdon, AStageWithoutRoundsGivesZeroToEveryone) {
    const std::string text = "Avery 1800 +W2 -BYE\nBrook 1700 -B1 +W3\nCole 1600 -BYE -B2\n";
    auto analysis = Analyse(text, AnalysisSettings{{10}, "2"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(analysis->m().TieValue(StageBefore, 10, p), 0);
    EXPECT_EQ(analysis->m().TieValue(StageAfter, 10, 1), 1.2);
    EXPECT_EQ(analysis->m().TieValue(StageAfter, 10, 2), 1);
}

// The short form for sums of fifths against the text of the value: sums built as Smerdon builds
// them, fifths a few units of the last place away on either side (across decades too), and
// values of every kind that are not near a fifth.
TEST(RoundToFifteenDigits, EveryValueAsThroughItsText) {
    std::vector<double> values = {0.0,        -0.0, 0.1,   0.2,    0.19999999999999998, 9.8,
                                  10.0,       99.8, 100.0, 1e12,   9999999999999.8,     1e13,
                                  1e13 - 0.2, 0.3,  -4.2,  1e-300, 123456.789};
    std::mt19937_64 random(7);
    for (int k = 0; k < 20000; ++k) {
        double sum = static_cast<double>(random() % 60);
        const int terms = static_cast<int>(random() % 40);
        for (int t = 0; t < terms; ++t) sum += 0.2 * static_cast<double>(random() % 80);
        values.push_back(sum);
    }
    for (int n = 1; n < 200000; n += 7) {
        double v = static_cast<double>(n) / 5;
        if (n % 3 == 0) v *= 1e7;
        double below = v;
        double above = v;
        for (int step = 0; step < 40; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
            if (step % 4 == 0) values.insert(values.end(), {below, above});
        }
    }
    for (double decade = 1; decade < 1e14; decade *= 10) {
        double v = decade;
        for (int step = 0; step < 2000; ++step) {
            v = std::nextafter(v, 0.0);
            if (step % 50 == 0 || step < 20) values.push_back(v);
        }
        values.push_back(decade * (1 + 1e-15));
    }
    std::uniform_real_distribution<double> any(0, 1e6);
    for (int k = 0; k < 20000; ++k) values.push_back(any(random));
    for (double v : values) {
        const double fast = RoundToFifteenDigits(v);
        const double text = RoundToFifteenDigitsByText(v);
        EXPECT_EQ(std::signbit(fast), std::signbit(text)) << v;
        ASSERT_EQ(fast, text) << std::hexfloat << v;
    }
}

TEST(RoundToFifteenDigits, KeepsFifteenSignificantDigits) {
    EXPECT_EQ(RoundToFifteenDigits(0.1 + 0.2), 0.3);
    EXPECT_EQ(RoundToFifteenDigits(4.2), 4.2);
    EXPECT_EQ(RoundToFifteenDigits(0.0), 0.0);
    EXPECT_EQ(RoundToFifteenDigits(123456789012345678.0), 123456789012346000.0);
    EXPECT_EQ(RoundToFifteenDigits(1.0000000000000002), 1.0);
    EXPECT_EQ(RoundToFifteenDigits(1e-300), 1e-300);
}

struct KoyaCase {
    const char* name;
    double opponentBefore;  // the opponent's adjusted score after 7 of 9 rounds
    int16_t result;
    double expected;
};

class KoyaBeforeStageTable : public ::testing::TestWithParam<KoyaCase> {};

TEST_P(KoyaBeforeStageTable, CountsOpponentsWithHalfTheBeforeStageRounds) {
    const KoyaCase& c = GetParam();
    auto m = HandModel(2, 9, 2);
    SetGame(*m, 1, 1, 2, c.result);
    m->AdjustedScore(StageBefore, 2) = c.opponentBefore;
    m->AdjustedScore(StageAfter, 2) = 9;
    CalcKoya(*m);
    EXPECT_EQ(m->TieValue(StageBefore, 6, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Opponents, KoyaBeforeStageTable,
                         ::testing::Values(KoyaCase{"WinAgainstThreeAndAHalf", 3.5, ResultWin, 1},
                                           KoyaCase{"WinAgainstThree", 3, ResultWin, 0},
                                           KoyaCase{"DrawAgainstThreeAndAHalf", 3.5, ResultDraw, 0.5},
                                           KoyaCase{"LossAgainstSeven", 7, ResultLoss, 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Koya, TheFinalStageComparesWithHalfOfAllRoundsAndAnUnplayedRoundWithTheOwnScore) {
    auto m = HandModel(3, 9, 2);
    SetGame(*m, 1, 1, 2, ResultWin);
    SetGame(*m, 8, 1, 3, ResultDraw);
    SetGame(*m, 9, 1, 1, ResultWin);
    m->AdjustedScore(StageAfter, 2) = 4.5;  // 9 >= 9
    m->AdjustedScore(StageAfter, 3) = 4;    // 8 < 9
    m->AdjustedScore(StageAfter, 1) = 5;    // his own, for the bye
    CalcKoya(*m);
    EXPECT_EQ(m->TieValue(StageAfter, 6, 1), 2);
}

// Four players, three rounds, byes in round 2; cut 1 round.
constexpr const char* kFourPlayers =
    "Avery 1800 +W2 +BYE +B4\n"
    "Brook 1700 -B1 +W4 =B3\n"
    "Cole 1600 +W4 =BYE =W2\n"
    "Dale 1500 -B3 -B2 -W1\n";

TEST(MostWinsAndBlacks, CountWinsWithByesAndBlackGames) {
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{3, 4}, "1"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    const double wins[5][3] = {{}, {0, 2, 3}, {0, 1, 1}, {0, 1, 1}, {0, 0, 0}};
    const double blacks[5][3] = {{}, {0, 0, 1}, {0, 1, 2}, {0, 0, 0}, {0, 2, 2}};
    for (int p = 1; p <= 4; ++p) {
        for (int s : {StageBefore, StageAfter}) {
            EXPECT_EQ(m.TieValue(s, 3, p), wins[p][s]) << "player " << p << " stage " << s;
            EXPECT_EQ(m.TieValue(s, 4, p), blacks[p][s]) << "player " << p << " stage " << s;
        }
    }
}

TEST(CountingMethods, WithoutABeforeStageRoundTheBeforeValuesKeepWhatTheModelHolds) {
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{}, "3"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    const std::vector<std::pair<int, void (*)(TournamentModel&)>> methods = {{3, CalcMostWins},
                                                                             {4, CalcMostBlacks},
                                                                             {6, CalcKoya},
                                                                             {7, CalcAverageRating},
                                                                             {8, CalcAverageRatingCut1}};
    for (const auto& [id, calc] : methods) {
        for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(StageBefore, id, p) = NotWritten;
        calc(m);
        for (int p = 1; p <= m.PlayerCount; ++p) {
            EXPECT_EQ(m.TieValue(StageBefore, id, p), NotWritten) << "id " << id << " player " << p;
        }
        EXPECT_NE(m.TieValue(StageAfter, id, 2), 0) << "id " << id;
    }
}

TEST(Winbonus, TheSelectedProcedureRewritesOnlyTheBeforeStageWinbonusWithTheSameValues) {
    GeneratorOptions options;
    options.players = 40;
    options.rounds = 8;
    options.seed = 5;
    auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{}, "2"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    const TournamentModel read = m;
    for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(StageBefore, 9, p) = NotWritten;
    CalcWinbonus(m);
    int nonZero = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(StageBefore, 9, p), read.TieValue(StageBefore, 9, p)) << "player " << p;
        nonZero += m.TieValue(StageBefore, 9, p) != 0;
        for (int s : {StageBefore, StageAfter}) {
            for (int id = 1; id <= TiebreakCount; ++id) {
                if (s == StageBefore && id == 9) continue;
                EXPECT_EQ(m.TieValue(s, id, p), read.TieValue(s, id, p)) << "stage " << s << " id " << id;
            }
        }
    }
    EXPECT_GT(nonZero, 0);
}

// Koya as it reads: for every round the opponent's adjusted score at each stage against half of
// the stage's rounds, the before stage taken at its last round.
void LiteralKoya(TournamentModel& m) {
    const int before = BeforeStageRounds(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        double valueBefore = 0;
        double valueAfter = 0;
        for (int r = 1; r <= m.RoundCount; ++r) {
            const int q = m.Opponent(r, p);
            const double points = ResultPoints(m.GameResult(r, p));
            if (m.AdjustedScore(StageBefore, q) * 2 >= before) valueBefore += points;
            if (m.AdjustedScore(StageAfter, q) * 2 >= m.RoundCount) valueAfter += points;
            if (r == before) m.TieValue(StageBefore, 6, p) = valueBefore;
        }
        m.TieValue(StageAfter, 6, p) = valueAfter;
    }
}

// The selected Koya of whole analyses against the literal form on a copy of the same model, with
// several rounds to cut and both unplayed rules (which change the values); then models whose
// opponents lie beyond the players, whose scores are not looked up in advance.
TEST(Koya, TheOneLookUpPerOpponentIsTheLiteralFormOnGeneratedFiles) {
    // Both start from marks, which a stage without rounds keeps.
    const auto marked = [](TournamentModel& m) {
        for (int s : {StageBefore, StageAfter}) {
            for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(s, 6, p) = NotWritten;
        }
    };
    methods_test::ExpectTheLiteralFormOnGeneratedFiles(6, 70, marked, LiteralKoya,
                                                       [](TournamentModel& m) { CalcKoya(m); });

    methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
        11,
        [](TournamentModel& m, int last, std::mt19937_64& random) {
            std::uniform_int_distribution<int> half(0, 20);
            for (int p = 0; p <= last; ++p) {
                for (int s : {StageBefore, StageAfter}) m.AdjustedScore(s, p) = half(random) / 2.0;
            }
        },
        LiteralKoya, [](TournamentModel& m) { CalcKoya(m); });
}

// Most Wins, Most Blacks and the plain win count under Smerdon as they read: one round at a time
// through the checked look-ups, adding one per counted round, the before stage taken at its last
// round.
void LiteralRoundCount(TournamentModel& m, int id) {
    const int before = BeforeStageRounds(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        double count = 0;
        for (int r = 1; r <= m.RoundCount; ++r) {
            if (id == 4 ? m.GameColor(r, p) == ColorBlack : m.GameResult(r, p) == ResultWin) count += 1;
            if (r == before) m.TieValue(StageBefore, id, p) = count;
        }
        m.TieValue(StageAfter, id, p) = count;
    }
}

TEST(MostWinsAndBlacks, TheCountOverTheRowsIsTheLiteralFormOnGeneratedFiles) {
    const auto marked = [](int id) {
        return [id](TournamentModel& m) {
            for (int s : {StageBefore, StageAfter}) {
                for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(s, id, p) = NotWritten;
            }
        };
    };
    methods_test::ExpectTheLiteralFormOnGeneratedFiles(
        3, 80, marked(3), [](TournamentModel& m) { LiteralRoundCount(m, 3); }, CalcMostWins, false);
    methods_test::ExpectTheLiteralFormOnGeneratedFiles(
        4, 90, marked(4), [](TournamentModel& m) { LiteralRoundCount(m, 4); }, CalcMostBlacks, false);
    // Smerdon starts from the same win count, then adds a fifth of each beaten opponent's count.
    methods_test::ExpectTheLiteralFormOnGeneratedFiles(
        10, 100, marked(10),
        [](TournamentModel& m) {
            LiteralRoundCount(m, 10);
            const int limits[3] = {0, std::clamp(BeforeStageRounds(m), 0, MaxRounds), m.RoundCount};
            for (int s : {StageBefore, StageAfter}) {
                std::vector<double> values(static_cast<size_t>(m.PlayerCount) + 1);
                for (int p = 1; p <= m.PlayerCount; ++p) {
                    double value = m.TieValue(s, 10, p);
                    for (int r = 1; r <= limits[s]; ++r) {
                        if (m.GameResult(r, p) == ResultWin)
                            value += 0.2 * m.TieValue(s, 10, m.Opponent(r, p));
                    }
                    values[static_cast<size_t>(p)] = RoundToFifteenDigits(value);
                }
                for (int p = 1; p <= m.PlayerCount; ++p)
                    m.TieValue(s, 10, p) = values[static_cast<size_t>(p)];
            }
        },
        CalcSmerdon, false);
}

TEST(MostWinsAndBlacks, EntriesPastTheLastRoundCountNothing) {
    // Rows of up to 9 rounds whose entries past the file's rounds hold wins and blacks, with the
    // cut anywhere from the last round to before the first (0 to 3 rounds).
    const auto junkPastTheRounds = [](TournamentModel& m, int last, std::mt19937_64& random) {
        std::uniform_int_distribution<int> code(0, 3);
        for (int p = 1; p <= last; ++p) {
            for (int r = 1; r <= 20; ++r) {
                m.GameResult(r, p) = static_cast<int16_t>(code(random));
                m.GameColor(r, p) = static_cast<int16_t>(code(random) % 3);
            }
        }
    };
    methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
        12, junkPastTheRounds, [](TournamentModel& m) { LiteralRoundCount(m, 3); }, CalcMostWins);
    methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
        13, junkPastTheRounds, [](TournamentModel& m) { LiteralRoundCount(m, 4); }, CalcMostBlacks);
    // Rows around the block of 16 rounds that is counted at once, and a long one, with the cut on
    // either side of the block's end.
    for (int rounds : {15, 16, 17, 30}) {
        const auto longRows = [rounds](TournamentModel& m, int last, std::mt19937_64& random) {
            m.RoundCount = static_cast<int16_t>(rounds);
            std::uniform_int_distribution<int> code(0, 3);
            for (int p = 1; p <= last; ++p) {
                for (int r = rounds + 1; r <= rounds + 8; ++r) {
                    m.GameResult(r, p) = static_cast<int16_t>(code(random));
                    m.GameColor(r, p) = static_cast<int16_t>(code(random) % 3);
                }
            }
        };
        const auto seed = static_cast<uint64_t>(rounds);
        methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
            seed, longRows, [](TournamentModel& m) { LiteralRoundCount(m, 3); }, CalcMostWins);
        methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
            seed + 100, longRows, [](TournamentModel& m) { LiteralRoundCount(m, 4); }, CalcMostBlacks);
    }
}

}  // namespace
}  // namespace tiebreak
