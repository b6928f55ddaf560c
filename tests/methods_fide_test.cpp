#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "methods/fide_tiebreaks.h"
#include "model/tournament_model.h"

namespace tiebreak {
namespace {

// A model filled the way the TRF reader fills it: kinds, forfeit opponents, start numbers.
class FideModel {
  public:
    FideModel(int players, int rounds) : m_(std::make_unique<TournamentModel>()) {
        m_->PlayerCount = static_cast<int16_t>(players);
        m_->RoundCount = static_cast<int16_t>(rounds);
        for (int p = 1; p <= players; ++p) {
            m_->StartNumber(p) = static_cast<int16_t>(p);
            for (int r = 1; r <= rounds; ++r) Unplayed(r, p, RoundKind::NotPaired, ResultNone);
        }
    }
    // result from white's side: '1', '=' or '0'.
    FideModel& Game(int r, int white, int black, char result, bool rated = true) {
        const int16_t w = result == '1' ? ResultWin : result == '=' ? ResultDraw : ResultLoss;
        const int16_t b = result == '0' ? ResultWin : result == '=' ? ResultDraw : ResultLoss;
        Side(r, white, black, w, ColorWhite, rated ? RoundKind::Played : RoundKind::PlayedUnrated);
        Side(r, black, white, b, ColorBlack, rated ? RoundKind::Played : RoundKind::PlayedUnrated);
        return *this;
    }
    FideModel& Forfeit(int r, int winner, int loser) {
        Unplayed(r, winner, RoundKind::ForfeitWin, ResultWin);
        m_->PairedOpponent(r, winner) = static_cast<int16_t>(loser);
        Unplayed(r, loser, RoundKind::ForfeitLoss, ResultLoss);
        m_->PairedOpponent(r, loser) = static_cast<int16_t>(winner);
        return *this;
    }
    FideModel& Bye(int r, int p, RoundKind kind) {
        const int16_t result = kind == RoundKind::HalfPointBye ? ResultDraw
                               : kind == RoundKind::FullPointBye || kind == RoundKind::PairingAllocatedBye
                                   ? ResultWin
                                   : ResultLoss;
        Unplayed(r, p, kind, result);
        return *this;
    }
    FideModel& Ratings(const std::vector<int>& ratings) {
        for (size_t i = 0; i < ratings.size(); ++i)
            m_->Rating(static_cast<int>(i) + 1) = static_cast<int16_t>(ratings[i]);
        return *this;
    }
    TournamentModel& m() { return *m_; }

  private:
    void Side(int r, int p, int opp, int16_t result, int16_t color, RoundKind kind) {
        m_->Opponent(r, p) = static_cast<int16_t>(opp);
        m_->PairedOpponent(r, p) = static_cast<int16_t>(opp);
        m_->GameResult(r, p) = result;
        m_->GameColor(r, p) = color;
        m_->EntryKind(r, p) = kind;
    }
    void Unplayed(int r, int p, RoundKind kind, int16_t result) {
        m_->Opponent(r, p) = static_cast<int16_t>(p);
        m_->PairedOpponent(r, p) = 0;
        m_->GameResult(r, p) = result;
        m_->GameColor(r, p) = ColorNone;
        m_->EntryKind(r, p) = kind;
    }
    std::unique_ptr<TournamentModel> m_;
};

FideSpec ParsedTiebreak(const std::string& text) {
    const FideSpecResult parsed = ParseFideSpec(text);
    EXPECT_TRUE(parsed.tiebreakSpec.has_value()) << text << ": " << parsed.error;
    return parsed.tiebreakSpec.value_or(FideSpec{});
}

std::vector<std::string> Values(TournamentModel& m, FideRules rules, const std::string& tiebreakSpec,
                                std::optional<bool> roundRobin = std::nullopt) {
    FideOptions options;
    options.rules = rules;
    options.roundRobin = roundRobin;
    const FideSpec s = ParsedTiebreak(tiebreakSpec);
    const FideResult result = ComputeFide(m, options, {s});
    std::vector<std::string> out;
    for (int p = 1; p <= m.PlayerCount; ++p)
        out.push_back(FormatFideValue(s, result.values[0][static_cast<size_t>(p)]));
    return out;
}

// A Swiss event of 6 players and 3 rounds with every kind of unplayed round:
//   round 1: 1-4 1-0, 2-5 draw, 3 wins against 6 by forfeit
//   round 2: 5-1 0-1, 3-2 0-1, 4 gets the pairing-allocated bye, 6 a zero-point bye
//   round 3: 1 takes a half-point bye, 4-2 draw, 5-3 0-1, 6 has withdrawn (not paired)
// Scores 2.5, 2, 2, 1.5, 0.5, 0. Player 1's last round is voluntarily unplayed (his adjusted
// score keeps it as a draw); player 6 has nothing but VURs, so his rounds without an opponent
// (2 and 3) count as draws in his adjusted score (1.0), while the forfeit of round 1, which has
// an opponent, keeps its 0.
std::unique_ptr<FideModel> SwissEvent() {
    auto t = std::make_unique<FideModel>(6, 3);
    t->Ratings({2000, 1900, 1800, 1700, 1600, 1500})
        .Game(1, 1, 4, '1')
        .Game(1, 2, 5, '=')
        .Forfeit(1, 3, 6)
        .Game(2, 5, 1, '0')
        .Game(2, 3, 2, '0')
        .Bye(2, 4, RoundKind::PairingAllocatedBye)
        .Bye(2, 6, RoundKind::ZeroPointBye)
        .Bye(3, 1, RoundKind::HalfPointBye)
        .Game(3, 4, 2, '=')
        .Game(3, 5, 3, '0')
        .Bye(3, 6, RoundKind::NotPaired);
    return t;
}

struct HandCase {
    const char* name;
    const char* tiebreakSpec;
    FideRules rules;
    std::vector<std::string> values;  // players 1..6
};

class SwissHandWorked : public ::testing::TestWithParam<HandCase> {};

TEST_P(SwissHandWorked, GivesTheHandWorkedValues) {
    const HandCase& c = GetParam();
    auto t = SwissEvent();
    EXPECT_EQ(Values(t->m(), c.rules, c.tiebreakSpec), c.values);
}

constexpr FideRules R24 = FideRules::Rules2024;
constexpr FideRules R26 = FideRules::Rules2026;

INSTANTIATE_TEST_SUITE_P(
    Tiebreaks, SwissHandWorked,
    ::testing::Values(
        HandCase{"Points", "PTS", R26, {"2.5", "2.0", "2.0", "1.5", "0.5", "0.0"}},
        HandCase{"Standard", "STD", R26, {"2.5", "2.0", "2.0", "1.5", "0.5", "0.0"}},
        // Wins with or without playing: the forfeit win and the pairing-allocated bye count.
        HandCase{"Wins", "WIN", R26, {"2", "1", "2", "1", "0", "0"}},
        HandCase{"WonOverTheBoard", "WON", R26, {"2", "1", "1", "0", "0", "0"}},
        HandCase{"BlackGames", "BPG", R26, {"1", "2", "1", "1", "1", "0"}},
        HandCase{"BlackWins", "BWG", R26, {"1", "1", "1", "0", "0", "0"}},
        // Rounds elected to play: the pairing-allocated bye counts, the half-point bye not.
        HandCase{"ElectedToPlay", "GE", R26, {"2", "3", "3", "3", "3", "0"}},
        HandCase{"ElectedToPlayRep", "REP", R26, {"2", "3", "3", "3", "3", "0"}},
        HandCase{"Progressive", "PS", R26, {"5.5", "4.0", "4.0", "2.5", "1.5", "0.0"}},
        HandCase{"ProgressiveCut1", "PS/C1", R26, {"4.5", "3.5", "3.0", "2.5", "1.0", "0.0"}},
        // Player 1's half-point bye: a dummy with his own 2.5 (2024), capped at half the rounds,
        // 1.5 (2026). Player 3's forfeit win: his own 2.0 (2024), capped at the forfeiter's
        // adjusted 1.0 (2026). Player 4's pairing-allocated bye: own 1.5 under both.
        HandCase{"Buchholz2024", "BH", R24, {"4.5", "4.0", "4.5", "6.0", "6.5", "0.0"}},
        HandCase{"Buchholz2026", "BH", R26, {"3.5", "4.0", "3.5", "6.0", "6.5", "0.0"}},
        // The cut takes the VUR first (player 1's bye, not his lower 0.5 against player 5).
        HandCase{"BuchholzCut1_2024", "BH/C1", R24, {"2.0", "3.5", "4.0", "4.5", "4.5", "0.0"}},
        HandCase{"BuchholzCut1_2026", "BH/C1", R26, {"2.0", "3.5", "3.0", "4.5", "4.5", "0.0"}},
        HandCase{"BuchholzCut2_2026", "BH/C2", R26, {"1.5", "2.0", "2.0", "2.5", "2.5", "0.0"}},
        HandCase{"BuchholzMedian1_2026", "BH/M1", R26, {"0.5", "1.5", "1.0", "2.0", "2.0", "0.0"}},
        HandCase{"BuchholzMedian1_2024", "BH/M1", R24, {"0.5", "1.5", "2.0", "2.0", "2.0", "0.0"}},
        // Forfeits as played: the forfeiter's adjusted score instead of a dummy.
        HandCase{"BuchholzForfeitsPlayed2024", "BH/P", R24, {"4.5", "4.0", "3.5", "6.0", "6.5", "2.0"}},
        HandCase{"BuchholzForfeitsPlayed2026", "BH/P", R26, {"3.5", "4.0", "3.5", "6.0", "6.5", "2.0"}},
        // Fore Buchholz: everybody paired in the last round counts it as a draw.
        HandCase{"ForeBuchholz2024", "FB", R24, {"5.0", "4.0", "4.5", "6.0", "6.0", "0.0"}},
        HandCase{"ForeBuchholz2026", "FB", R26, {"4.0", "4.0", "4.0", "6.0", "6.0", "0.0"}},
        HandCase{"SonnebornBerger2024", "SB", R24, {"3.25", "3.00", "2.50", "2.50", "1.00", "0.00"}},
        HandCase{"SonnebornBerger2026", "SB", R26, {"2.75", "3.00", "1.50", "2.50", "1.00", "0.00"}},
        HandCase{"SonnebornBergerCut1_2026", "SB/C1", R26, {"2.00", "2.75", "1.00", "1.00", "1.00", "0.00"}},
        // Average of the Buchholz of the opponents met over the board; player 6 met nobody.
        HandCase{"AverageOfBuchholz2024", "AOB", R24, {"6.25", "5.67", "5.25", "4.25", "4.33", ""}},
        HandCase{"AverageOfBuchholz2026", "AOB", R26, {"6.25", "5.33", "5.25", "3.75", "3.67", ""}},
        // Koya: limit half of 3 rounds; the forfeit of round 1 has an opponent and counts.
        HandCase{"Koya", "KS", R26, {"1.0", "1.5", "0.0", "0.5", "0.5", "0.0"}},
        HandCase{"KoyaLimit60", "KS/L60", R26, {"0.0", "1.0", "0.0", "0.5", "0.5", "0.0"}},
        HandCase{"KoyaLimitMinusOnePoint", "KS/L-2", R26, {"2.0", "2.0", "1.0", "0.5", "0.5", "0.0"}},
        HandCase{"KoyaLimitPlusOneHalf", "KS/L+1", R26, {"0.0", "1.0", "0.0", "0.5", "0.5", "0.0"}},
        HandCase{"AverageRating", "ARO", R26, {"1650", "1700", "1750", "1950", "1900", ""}},
        HandCase{"AverageRatingCut1", "ARO/C1", R26, {"1700", "1750", "1900", "2000", "1950", ""}},
        HandCase{"AverageRatingMedian1", "ARO/M1", R26, {"", "1700", "", "", "1900", ""}},
        // 2/2 = 100% (+800); 2/3 = 67% (+125); 1/2 = 50%; 0.5/2 = 25% (-193); 0.5/3 = 17% (-273).
        HandCase{"Performance", "TPR", R26, {"2450", "1825", "1750", "1757", "1627", ""}},
        HandCase{"PerfectPerformance", "PTP", R26, {"2436", "1826", "1747", "1755", "1610", ""}},
        HandCase{"AveragePerformanceOfOpponents", "APRO", R26, {"1692", "1711", "1726", "2138", "2008", ""}},
        HandCase{"AveragePerfectPerformanceOfOpponents",
                 "APPO",
                 R26,
                 {"1683", "1704", "1718", "2131", "2003", ""}},
        HandCase{"Rating", "RTNG", R26, {"2000", "1900", "1800", "1700", "1600", "1500"}},
        HandCase{"StartNumber", "TPN", R26, {"1", "2", "3", "4", "5", "6"}},
        // Tied on 2.0, player 2 beat player 3; the others are alone on their score.
        HandCase{"DirectEncounter", "DE", R26, {"0", "1", "2", "0", "0", "0"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The explanation names what each round rests on and which round the cut removed.
TEST(FideExplain, ShowsTheDummyCapAndTheCutRound) {
    auto t = SwissEvent();
    FideOptions options;
    options.rules = FideRules::Rules2026;
    const FideResult result = ComputeFide(t->m(), options, {ParsedTiebreak("BH/C1")}, 1);
    const std::vector<std::string> lines = FideExplanationText(result, 1);
    const std::vector<std::string> expected = {
        "Player 1, rules 2026, Swiss",
        "BH/C1 = 2.0",
        "  own score for a dummy opponent: 2.5",
        "  own adjusted score (what opponents count): 2.5",
        "  round 1: opponent 4 (played), opponent's adjusted score 1.5: 1.5",
        "  round 2: opponent 5 (played), opponent's adjusted score 0.5: 0.5",
        "  round 3: no opponent (half-point bye), dummy: capped at half the rounds 1.5: 1.5 [not counted]",
    };
    EXPECT_EQ(lines, expected);
}

TEST(FideExplain, ShowsTheForfeitersAdjustedScoreAsCap) {
    auto t = SwissEvent();
    FideOptions options;
    options.rules = FideRules::Rules2026;
    const FideResult capped = ComputeFide(t->m(), options, {ParsedTiebreak("BH")}, 3);
    ASSERT_EQ(capped.explanation.size(), 1u);
    ASSERT_EQ(capped.explanation[0].rounds.size(), 3u);
    EXPECT_EQ(capped.explanation[0].rounds[0].basis, "dummy: capped at the opponent's adjusted score 1.0");
    EXPECT_EQ(capped.explanation[0].rounds[0].value, Rational(1));
    options.rules = FideRules::Rules2024;
    const FideResult own = ComputeFide(t->m(), options, {ParsedTiebreak("BH")}, 3);
    EXPECT_EQ(own.explanation[0].rounds[0].basis, "dummy: own score 2.0");
    EXPECT_EQ(own.explanation[0].rounds[0].value, Rational(2));
}

TEST(FideStandings, RanksByPointsThenTheTiebreaksKeepingTies) {
    auto t = SwissEvent();
    FideOptions options;
    options.rules = FideRules::Rules2026;
    // Points alone: 2 and 3 share second place.
    const FideResult points = ComputeFide(t->m(), options, {});
    EXPECT_EQ(points.rank, (std::vector<int>{0, 1, 2, 2, 4, 5, 6}));
    // BH 2026 separates them (4.0 against 3.5); under 2024 they stay tied on 4.0 and 4.5 puts 3 first.
    const FideResult bh26 = ComputeFide(t->m(), options, {ParsedTiebreak("BH")});
    EXPECT_EQ(bh26.rank, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    options.rules = FideRules::Rules2024;
    const FideResult bh24 = ComputeFide(t->m(), options, {ParsedTiebreak("BH")});
    EXPECT_EQ(bh24.rank, (std::vector<int>{0, 1, 3, 2, 4, 5, 6}));
    EXPECT_EQ(FideStandingsOrder(bh24), (std::vector<int>{1, 3, 2, 4, 5, 6}));
    // A tiebreak that does not separate keeps the tie.
    const FideResult won = ComputeFide(t->m(), options, {ParsedTiebreak("WON")});
    EXPECT_EQ(won.rank, (std::vector<int>{0, 1, 2, 2, 4, 5, 6}));
}

TEST(FideStandings, SpecOverridesTheRulesVersion) {
    auto t = SwissEvent();
    EXPECT_EQ(Values(t->m(), R26, "BH/V2024"), Values(t->m(), R24, "BH"));
    EXPECT_EQ(Values(t->m(), R24, "BH/V2026"), Values(t->m(), R26, "BH"));
}

// Unrated players: without /U no rating-based value at all; /U gives them the rating.
TEST(FideUnrated, RatingValuesNeedEveryPlayerRatedOrAnAssumedRating) {
    auto t = SwissEvent();
    t->m().Rating(6) = 0;
    t->m().Rating(5) = 0;
    EXPECT_EQ(Values(t->m(), R26, "RTNG"), (std::vector<std::string>(6, "")));
    EXPECT_EQ(Values(t->m(), R26, "ARO"), (std::vector<std::string>(6, "")));
    EXPECT_EQ(Values(t->m(), R26, "RTNG/U1000"),
              (std::vector<std::string>{"2000", "1900", "1800", "1700", "1000", "1000"}));
    // Player 1 met 4 (1700) and the unrated 5 (1000): 1350.
    EXPECT_EQ(Values(t->m(), R26, "ARO/U1000")[0], "1350");
    // With an assumed rating the unrated opponent is simply the lowest one to cut.
    EXPECT_EQ(Values(t->m(), R26, "ARO/C1/U1000")[0], "1700");
}

// A round robin of 4 players in 3 rounds: unplayed games count as played.
//   round 1: 1-4 1-0, 2-3 draw; round 2: 4 wins against 3 by forfeit, 1-2 0-1;
//   round 3: 2-4 1-0, 3-1 draw.
std::unique_ptr<FideModel> RoundRobin() {
    auto t = std::make_unique<FideModel>(4, 3);
    t->Ratings({2000, 1900, 1800, 1700})
        .Game(1, 1, 4, '1')
        .Game(1, 2, 3, '=')
        .Forfeit(2, 4, 3)
        .Game(2, 1, 2, '0')
        .Game(3, 2, 4, '1')
        .Game(3, 3, 1, '=');
    return t;
}

struct RoundRobinCase {
    const char* name;
    const char* tiebreakSpec;
    std::optional<bool> roundRobin;
    std::vector<std::string> values;
};

class RoundRobinHandWorked : public ::testing::TestWithParam<RoundRobinCase> {};

TEST_P(RoundRobinHandWorked, GivesTheHandWorkedValues) {
    const RoundRobinCase& c = GetParam();
    auto t = RoundRobin();
    EXPECT_EQ(Values(t->m(), R26, c.tiebreakSpec, c.roundRobin), c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Tiebreaks, RoundRobinHandWorked,
    ::testing::Values(RoundRobinCase{"Buchholz", "BH", std::nullopt, {"4.5", "3.5", "5.0", "5.0"}},
                      RoundRobinCase{"SonnebornBerger", "SB", std::nullopt, {"1.50", "3.00", "2.00", "1.00"}},
                      RoundRobinCase{"Koya", "KS", std::nullopt, {"0.0", "1.0", "1.0", "0.0"}},
                      // 3 and 4 tied on 1.0: the forfeit counts as their game in a round robin ...
                      RoundRobinCase{"DirectEncounter", "DE", std::nullopt, {"0", "0", "2", "1"}},
                      // ... not in a Swiss, where neither can be placed ahead ...
                      RoundRobinCase{"DirectEncounterSwiss", "DE", false, {"0", "0", "0", "0"}},
                      // ... unless forfeits count as played.
                      RoundRobinCase{
                          "DirectEncounterSwissForfeitsPlayed", "DE/P", false, {"0", "0", "2", "1"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A round robin of five (everyone sits out once). Players 1, 2 and 3 tie on 2.5: 1 beat 2, 2-3
// and 1-3 were drawn, so 1 (1.5) is ahead of 3 (1.0) and 3 of 2 (0.5); 4 and 5 are alone on
// their scores.
std::unique_ptr<FideModel> FiveRoundRobin() {
    auto t = std::make_unique<FideModel>(5, 5);
    t->Game(1, 1, 2, '1').Game(1, 3, 4, '=');
    t->Game(2, 1, 3, '=').Game(2, 2, 5, '1');
    t->Game(3, 1, 4, '0').Game(3, 3, 5, '1');
    t->Game(4, 1, 5, '1').Game(4, 2, 4, '1');
    t->Game(5, 2, 3, '=').Game(5, 4, 5, '0');
    return t;
}

TEST(FideDirectEncounter, OrdersAThreeWayTieByTheGamesAmongThem) {
    auto t = FiveRoundRobin();
    EXPECT_EQ(Values(t->m(), R26, "PTS"), (std::vector<std::string>{"2.5", "2.5", "2.5", "1.5", "1.0"}));
    EXPECT_EQ(Values(t->m(), R26, "DE"), (std::vector<std::string>{"1", "3", "2", "0", "0"}));
    EXPECT_EQ(Values(t->m(), R26, "DE", false), (std::vector<std::string>{"1", "3", "2", "0", "0"}));
}

// A Swiss where not all tied players met. On 2.0, player 1 beat both 2 and 3, who never met:
// nobody can reach his 2.0, so he goes ahead; 2 and 3 (0 each, at most 1) stay tied. On 1.0,
// 5 beat 6 and 6 beat 4: 4 might still reach 5's 1 point, so nobody is placed.
TEST(FideDirectEncounter, InASwissPlacesOnlyWhomNobodyCanReach) {
    FideModel t(6, 3);
    t.Game(1, 1, 2, '1').Game(1, 3, 4, '1').Game(1, 5, 6, '1');
    t.Game(2, 1, 3, '1').Game(2, 2, 5, '1').Game(2, 4, 6, '0');
    t.Game(3, 4, 1, '1').Game(3, 2, 6, '1').Game(3, 3, 5, '1');
    EXPECT_EQ(Values(t.m(), R26, "PTS"),
              (std::vector<std::string>{"2.0", "2.0", "2.0", "1.0", "1.0", "1.0"}));
    EXPECT_EQ(Values(t.m(), R26, "DE"), (std::vector<std::string>{"1", "2", "2", "0", "0", "0"}));
}

// Without a given type, a field where everybody can meet everybody once or twice is a round
// robin: n players in n - 1 or n rounds, or in twice as many.
TEST(FideRoundRobin, DetectedFromPlayersAndRounds) {
    struct Case {
        int players, rounds;
        bool roundRobin;
    };
    for (const Case c : {Case{4, 3, true}, Case{5, 5, true}, Case{4, 6, true}, Case{5, 10, true},
                         Case{4, 5, false}, Case{6, 3, false}, Case{10, 9, true}, Case{10, 7, false}}) {
        FideModel t(c.players, c.rounds);
        EXPECT_EQ(ComputeFide(t.m(), FideOptions{}, {}).roundRobin, c.roundRobin)
            << c.players << " players, " << c.rounds << " rounds";
        FideOptions given;
        given.roundRobin = !c.roundRobin;
        EXPECT_EQ(ComputeFide(t.m(), given, {}).roundRobin, !c.roundRobin);
    }
}

// Koya's limit counts the games a player can have: 4 in an odd round robin of 5 rounds, so
// KS/L+1 asks for 2.5; counted over 5 games (as a Swiss would) it asks for 3.0 and nobody has it.
TEST(FideKoya, LimitCountsTheGamesOfAnOddRoundRobin) {
    auto t = FiveRoundRobin();
    EXPECT_EQ(Values(t->m(), R26, "KS/L+1"), (std::vector<std::string>{"1.5", "0.5", "1.0", "1.5", "0.0"}));
    EXPECT_EQ(Values(t->m(), R26, "KS/L+1", false), (std::vector<std::string>(5, "0.0")));
}

// Crosstables give no round kinds: an unplayed win is a full-point bye (no VUR), a draw a
// half-point bye (a VUR).
TEST(FideCrosstableModel, UnplayedRoundsWithoutKindFollowTheirResult) {
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = 3;
    m->RoundCount = 2;
    const auto game = [&](int r, int p, int opp, int16_t result, int16_t color) {
        m->Opponent(r, p) = static_cast<int16_t>(opp);
        m->GameResult(r, p) = result;
        m->GameColor(r, p) = color;
    };
    game(1, 1, 2, ResultWin, ColorWhite);
    game(1, 2, 1, ResultLoss, ColorBlack);
    game(1, 3, 3, ResultWin, ColorNone);
    game(2, 2, 3, ResultDraw, ColorWhite);
    game(2, 3, 2, ResultDraw, ColorBlack);
    game(2, 1, 1, ResultDraw, ColorNone);
    const bool swiss = false;  // three players in two rounds would pass for a round robin
    EXPECT_EQ(Values(*m, R26, "GE", swiss), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(Values(*m, R26, "WIN", swiss), (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(Values(*m, R26, "WON", swiss), (std::vector<std::string>{"1", "0", "0"}));
    // Player 1's half-point bye in round 2: a dummy with his 1.5, capped at 1.0 in 2026.
    EXPECT_EQ(Values(*m, R26, "BH", swiss)[0], "1.5");
    EXPECT_EQ(Values(*m, R24, "BH", swiss)[0], "2.0");
    // Taken as the round robin it looks like, the bye is left out.
    EXPECT_EQ(Values(*m, R26, "BH")[0], "0.5");
}

TEST(FideSpecParse, ReadsCutsLimitsAndModifiers) {
    const FideSpec bh = ParsedTiebreak("bh/c2");
    EXPECT_EQ(bh.id, FideTiebreak::BH);
    EXPECT_EQ(bh.text, "BH/C2");
    EXPECT_EQ(bh.cutLow, 2);
    EXPECT_EQ(bh.cutHigh, 0);
    const FideSpec m1 = ParsedTiebreak("SB/M1/P");
    EXPECT_EQ(m1.cutLow, 1);
    EXPECT_EQ(m1.cutHigh, 1);
    EXPECT_TRUE(m1.forfeitsPlayed);
    const FideSpec ks = ParsedTiebreak("KS/L+3");
    EXPECT_EQ(ks.limitPercent, 50);
    EXPECT_EQ(ks.limitOffsetHalves, 3);
    EXPECT_EQ(ParsedTiebreak("KS/L70").limitPercent, 70);
    EXPECT_EQ(ParsedTiebreak("ARO/U1200").unratedRating, 1200);
    EXPECT_EQ(ParsedTiebreak("BH/V2024").rules, FideRules::Rules2024);
}

struct BadSpec {
    const char* text;
    const char* message;
};

class FideSpecErrors : public ::testing::TestWithParam<BadSpec> {};

TEST_P(FideSpecErrors, ExplainWhatIsValid) {
    const FideSpecResult r = ParseFideSpec(GetParam().text);
    EXPECT_FALSE(r.tiebreakSpec.has_value());
    EXPECT_EQ(r.error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, FideSpecErrors,
    ::testing::Values(
        BadSpec{"XYZ",
                "Unknown tiebreak \"XYZ\". Valid tiebreaks: PTS, DE, WIN, WON, BPG, BWG, GE, REP, PS, BH, "
                "FB, AOB, SB, KS, ARO, TPR, PTP, APRO, APPO, STD, TPN, RTNG"},
        BadSpec{"",
                "Empty tiebreak. Valid tiebreaks: PTS, DE, WIN, WON, BPG, BWG, GE, REP, PS, BH, FB, AOB, SB, "
                "KS, ARO, TPR, PTP, APRO, APPO, STD, TPN, RTNG"},
        BadSpec{"BH/X1",
                "Invalid modifier \"/X1\" for BH. Valid modifiers for BH: /Cn (cut the n lowest), /Mn "
                "(cut the n lowest and the n highest), /P (forfeits counted as played), /V2024 or /V2026 "
                "(rules version)"},
        BadSpec{"BH/C",
                "Invalid modifier \"/C\" for BH. Valid modifiers for BH: /Cn (cut the n lowest), /Mn (cut "
                "the n lowest and the n highest), /P (forfeits counted as played), /V2024 or /V2026 (rules "
                "version)"},
        BadSpec{"WIN/P", "Invalid modifier \"/P\" for WIN. Valid modifiers for WIN: none"},
        BadSpec{"TPR/U",
                "Invalid modifier \"/U\" for TPR. Valid modifiers for TPR: /Un (rating n for unrated "
                "players)"},
        BadSpec{"BH/V2025",
                "Invalid modifier \"/V2025\" for BH. Valid modifiers for BH: /Cn (cut the n lowest), "
                "/Mn (cut the n lowest and the n highest), /P (forfeits counted as played), /V2024 or "
                "/V2026 (rules version)"}));

TEST(FideRulesVersion, FollowsTheStartDate) {
    EXPECT_EQ(DefaultFideRules("2026/02/28"), FideRules::Rules2024);
    EXPECT_EQ(DefaultFideRules("2026/03/01"), FideRules::Rules2026);
    EXPECT_EQ(DefaultFideRules("2025-08-15"), FideRules::Rules2024);
    EXPECT_EQ(DefaultFideRules("28.02.2026"), FideRules::Rules2024);
    EXPECT_EQ(DefaultFideRules("01.03.2026"), FideRules::Rules2026);
    EXPECT_EQ(DefaultFideRules(""), FideRules::Rules2026);
    EXPECT_EQ(DefaultFideRules("spring"), FideRules::Rules2026);
}

TEST(FideRatingTables, MatchTheRatingRegulations) {
    EXPECT_EQ(FideExpectedPercent(0), 50);
    EXPECT_EQ(FideExpectedPercent(100), 64);
    EXPECT_EQ(FideExpectedPercent(-100), 36);
    EXPECT_EQ(FideExpectedPercent(800), 100);
    EXPECT_EQ(FideExpectedPercent(2000), 100);
    EXPECT_EQ(FideRatingDifference(0), -800);
    EXPECT_EQ(FideRatingDifference(50), 0);
    EXPECT_EQ(FideRatingDifference(67), 125);
    EXPECT_EQ(FideRatingDifference(100), 800);
}

TEST(FideRational, ComparesExactlyAndPrintsAsDecimals) {
    EXPECT_EQ(Rational(2, 4), Rational(1, 2));
    EXPECT_LT(Rational(1, 3), Rational(34, 100));
    EXPECT_EQ(Rational(7, 4).ToText(1), "1.75");
    EXPECT_EQ(Rational(3, 2).ToText(2), "1.50");
    EXPECT_EQ(Rational(5).ToText(1), "5.0");
    EXPECT_EQ(Rational(-1, 2).ToText(1), "-0.5");
    EXPECT_EQ((Rational(1, 4) + Rational(1, 4)) * Rational(3), Rational(3, 2));
}

}  // namespace
}  // namespace tiebreak
