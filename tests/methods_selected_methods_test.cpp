/*
 * Checks the tiebreak registry on generated Swiss files read by Analyse, which takes the selected
 * ids, the rounds to cut and, in some tests, a third flag. One group of tests compares whole
 * analyses: each id gives the same values in forward order, reversed order or alone, and ids that
 * are not selected stay zero. The parameterised test instead marks every entry, calls one id's
 * compute procedure directly, and checks that only that id's entries changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "generator.h"
#include "methods/registry.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;

// Id 2 also writes DirectEncounterPoints, which the tests treat as list 0 beside its own tie
// values.
constexpr int IdDirectEncounter = 2;

std::string SwissText(int players, int rounds, uint64_t seed) {
    GeneratorOptions options;
    options.players = players;
    options.rounds = rounds;
    options.seed = seed;
    // About one game in twenty is left unplayed, so the methods also meet byes and forfeits.
    options.unplayedRate = 0.05;
    return GenerateTournament(options);
}

std::vector<int> AllIds() {
    std::vector<int> ids(TiebreakCount);
    // std::iota writes 1, 2, ... TiebreakCount in order, so every id in the registry is selected.
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

TEST(SelectedMethods, EveryIdCanBeSelectedAndItsValuesDoNotDependOnTheOrderOrTheOtherMethods) {
    const std::string text = SwissText(60, 9, 4);
    std::vector<int> reversed = AllIds();
    std::reverse(reversed.begin(), reversed.end());
    auto forward = Analyse(text, AnalysisSettings{AllIds(), "2", true});
    auto backward = Analyse(text, AnalysisSettings{reversed, "2", true});
    ASSERT_EQ(forward->status, ReadStatus::Read);
    ASSERT_EQ(backward->status, ReadStatus::Read);
    const int n = forward->m().PlayerCount;
    for (int id = 1; id <= TiebreakCount; ++id) {
        // A fresh analysis selecting only this id shows whether its values depend on the other
        // methods being computed.
        auto alone = Analyse(text, AnalysisSettings{{id}, "2", true});
        int nonZero = 0;
        for (int s : {StageBefore, StageAfter}) {
            for (int p = 1; p <= n; ++p) {
                const double value = forward->m().TieValue(s, id, p);
                EXPECT_EQ(backward->m().TieValue(s, id, p), value)
                    << "id " << id << " stage " << s << " player " << p;
                EXPECT_EQ(alone->m().TieValue(s, id, p), value)
                    << "id " << id << " stage " << s << " player " << p;
                // DirectEncounterPoints is filled only when id 2 is among the selected methods;
                // otherwise it must stay 0.
                EXPECT_EQ(alone->m().DirectEncounterPoints(s, p),
                          id == IdDirectEncounter ? forward->m().DirectEncounterPoints(s, p) : 0);
                // Direct Encounter keeps few values in a large Swiss; its raw points show.
                const double shown =
                    id == IdDirectEncounter ? forward->m().DirectEncounterPoints(s, p) : value;
                // Only the after stage counts, so each id needs at least one nonzero value over
                // all its players.
                nonZero += s == StageAfter && shown != 0;
            }
        }
        EXPECT_GT(nonZero, 0) << "id " << id << " shows no value";
    }
}

TEST(SelectedMethods, EveryMethodRunsOnAFileOfOnePlayer) {
    // The single player has only byes, as a win, a draw and a loss, and never meets an opponent.
    auto analysis = Analyse("Avery 1800 +BYE =BYE -BYE\n", AnalysisSettings{AllIds(), "1"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    EXPECT_EQ(m.TieValue(StageAfter, 3, 1), 1);   // Most Wins
    EXPECT_EQ(m.TieValue(StageAfter, 20, 1), 0);  // Missing Points: nobody to meet
    EXPECT_EQ(m.TieValue(StageAfter, 21, 1), 0);  // Zermelo: no played game, nothing written
    EXPECT_EQ(m.RankList(StageAfter, ListCombined, 1), 1);
}

TEST(SelectedMethods, AMethodThatIsNotSelectedIsNotComputed) {
    auto analysis = Analyse(SwissText(30, 7, 2), AnalysisSettings{{3}});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    // These are the same ids as the EachProcedure instantiation with 3 removed; each must still
    // hold 0 for every player.
    for (int id : {2, 4, 6, 7, 8, 10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22}) {
        for (int p = 1; p <= analysis->m().PlayerCount; ++p) {
            ASSERT_EQ(analysis->m().TieValue(StageAfter, id, p), 0) << "id " << id;
        }
    }
}

class EachProcedure : public ::testing::TestWithParam<int> {};

// Runs the procedure of one id on an analysed file and checks that no entry but its own changed.
TEST_P(EachProcedure, WritesOnlyItsOwnValues) {
    const int id = GetParam();
    auto analysis = Analyse(SwissText(40, 8, 6), AnalysisSettings{{}, "2", true});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    const int n = m.PlayerCount;
    // Every entry gets a distinct mark, so that any write shows.
    double mark = 1000;
    for (int s : {StageBefore, StageAfter}) {
        for (int t = 1; t <= ListCombined; ++t) {
            // Always-computed lists are left as analysed; every other entry gets its own number,
            // from 1001 upward, so any overwrite differs from what was there.
            if (FindTiebreak(t) != nullptr && FindTiebreak(t)->alwaysComputed) continue;
            for (int p = 0; p <= MaxPlayers; ++p) m.TieValue(s, t, p) = (mark += 1);
        }
        for (int p = 0; p <= MaxPlayers; ++p) m.DirectEncounterPoints(s, p) = (mark += 1);
    }
    // The whole model is copied so that every entry can be compared after the call.
    const TournamentModel before = m;
    FindTiebreak(id)->compute(m, analysis->workspace);
    int changed = 0;
    // Stage 0 and player 0 are checked too, though never marked, so a write there also fails; list
    // 0 means DirectEncounterPoints.
    for (int s = 0; s <= 2; ++s) {
        for (int t = 0; t <= ListCombined; ++t) {
            for (int p = 0; p <= MaxPlayers; ++p) {
                const bool own =
                    (t == id || (id == IdDirectEncounter && t == 0)) && s >= StageBefore && p >= 1 && p <= n;
                const double now = t == 0 ? m.DirectEncounterPoints(s, p) : m.TieValue(s, t, p);
                const double was = t == 0 ? before.DirectEncounterPoints(s, p) : before.TieValue(s, t, p);
                if (!own) {
                    ASSERT_EQ(now, was) << "stage " << s << " list " << t << " player " << p;
                } else {
                    changed += now != was;
                }
            }
        }
    }
    // At least one own entry must differ from its mark; a procedure that wrote nothing would pass
    // the loop above.
    EXPECT_GT(changed, 0);
    for (int p = 1; p <= n; ++p) {
        // The procedure must leave the scores and the Kalveron rank list untouched.
        EXPECT_EQ(m.Score(StageAfter, p), before.Score(StageAfter, p));
        EXPECT_EQ(m.RankList(StageAfter, ListKalveron, p), before.RankList(StageAfter, ListKalveron, p));
    }
}

// Winbonus rewrites its before stage with the value it had; every other id of a selected-only
// method writes something new over the marks.
INSTANTIATE_TEST_SUITE_P(SelectedOnlyIds, EachProcedure,
                         ::testing::Values(2, 3, 4, 6, 7, 8, 10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22),
                         [](const auto& tested) { return std::to_string(tested.param); });

TEST(SelectedMethods, MissingPointsSelectedOnceComputesBothStages) {
    // With three rounds cut, the before stage counts fewer rounds than the after stage.
    auto analysis = Analyse(SwissText(25, 7, 8), AnalysisSettings{{20}, "3"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    int differing = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_GT(m.TieValue(StageBefore, 20, p) + m.TieValue(StageAfter, 20, p), 0);
        // Both stages are computed only if some player's two values differ.
        differing += m.TieValue(StageBefore, 20, p) != m.TieValue(StageAfter, 20, p);
    }
    EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace tiebreak
