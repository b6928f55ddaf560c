#include "analysis/standings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiebreak {
namespace {

constexpr uint8_t Kalveron = 1, MostWins = 3, Berger = 5, Buchholz = 11, Zermelo = 21;

struct Player {
    double score;
    double buchholz;
    double kalveron;
    double mostWins;
};

// A model of the final stage built by hand, so that each rule is seen on its own.
std::unique_ptr<TournamentModel> ModelOf(const std::vector<Player>& players) {
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = static_cast<int16_t>(players.size());
    for (int p = 1; p <= m->PlayerCount; ++p) {
        const Player& pl = players[static_cast<size_t>(p - 1)];
        m->Score(StageAfter, p) = pl.score;
        m->TieValue(StageAfter, Buchholz, p) = pl.buchholz;
        m->TieValue(StageAfter, Kalveron, p) = pl.kalveron;
        m->TieValue(StageAfter, MostWins, p) = pl.mostWins;
    }
    return m;
}

std::vector<int> Order(const TournamentModel& m, int s, int list) {
    std::vector<int> order;
    for (int k = 1; k <= m.PlayerCount; ++k) order.push_back(m.RankList(s, list, k));
    return order;
}

TEST(StandingsTest, LaterSelectedTiebreak) {
    const Selection sel = Selection::FromIds({Buchholz, MostWins, Zermelo});
    EXPECT_EQ(LaterSelectedTiebreak(sel, 0, Buchholz), Buchholz);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Buchholz, MostWins), MostWins);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Zermelo, Buchholz), Zermelo);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Berger, Kalveron), 0);
}

TEST(StandingsTest, ScoreDecidesThenTheSecondTiebreak) {
    // Players 2 and 3 are level on score and Buchholz; Most Wins separates them.
    auto m = ModelOf({{3, 10, 0, 2}, {4, 12, 0, 1}, {4, 12, 0, 3}});
    const Selection sel = Selection::FromIds({Buchholz, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), Buchholz);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), MostWins);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 3), MostWins);
}

TEST(StandingsTest, PlayersLevelOnEverythingKeepNumberOrder) {
    auto m = ModelOf({{2, 5, 0, 1}, {2, 5, 0, 1}});
    const Selection sel = Selection::FromIds({Buchholz, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{1, 2}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), MostWins);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), MostWins);
}

TEST(StandingsTest, KalveronTiesAreBrokenByBuchholzWithinTheSameStep) {
    auto m = ModelOf({{2, 5, 30, 0}, {2, 6, 30, 0}});
    const Selection sel = Selection::FromIds({Kalveron, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{2, 1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), Kalveron);
}

TEST(StandingsTest, OnePlayerHasNoDecidingTiebreak) {
    auto m = ModelOf({{1, 0, 12, 1}});
    BuildCombinedStanding(*m, Selection::FromIds({Buchholz}), StageAfter);
    BuildKalveronStanding(*m);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{1}));
    EXPECT_EQ(Order(*m, StageAfter, ListKalveron), (std::vector<int>{1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), 0);
}

TEST(StandingsTest, KalveronStandingNeverLiftsALowerScore) {
    // Player 2 has the higher Kalveron value but the lower score; player 3 ties player 1 on
    // Kalveron and has the better Buchholz.
    auto m = ModelOf({{3, 8, 40, 0}, {2, 9, 45, 0}, {3, 9, 40, 0}});
    BuildKalveronStanding(*m);
    EXPECT_EQ(Order(*m, StageAfter, ListKalveron), (std::vector<int>{3, 1, 2}));
}

TEST(StandingsTest, BuchholzStandingOfTheBeforeStage) {
    TournamentModel m;
    m.PlayerCount = 3;
    const double scores[] = {1, 2, 2};
    const double buchholz[] = {9, 3, 4};
    for (int p = 1; p <= 3; ++p) {
        m.Score(StageBefore, p) = scores[p - 1];
        m.TieValue(StageBefore, Buchholz, p) = buchholz[p - 1];
    }
    BuildBuchholzStanding(m);
    EXPECT_EQ(Order(m, StageBefore, ListBuchholz), (std::vector<int>{3, 2, 1}));
}

}  // namespace
}  // namespace tiebreak
