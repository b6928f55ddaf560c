/*
 * Checks BuildTrfModel, which fills a TournamentModel from a parsed TrfDocument and returns notes.
 * The main check builds a model from a TRF text and another from a crosstable of the same games,
 * read by the Analysis support class, and compares every entry: opponents, results, colours,
 * ratings and both score stages. Parametrised cases map each TRF round code to the result, colour,
 * kind, paired opponent and player line token the model stores. A round trip writes TRF from
 * generated crosstable models. Further cases cover the 100-round capacity, start numbers other
 * than 1 to n, the average rule and loading a second file into one model.
 */
#include "input/trf_model.h"

#include <gtest/gtest.h>

#include "generator.h"
#include "input/trf_file.h"
#include "support/model_test_support.h"
#include "support/trf_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;
using testing::ReadFixture;
using testing::TrfRecord;

// A round robin of four, every game played.
std::string RoundRobinTrf() {
    // Each points column agrees with its results, for example Avery 1 + 0.5 + 1 = 2.5, so the
    // parse raises no error.
    return "012 Round robin\nXXR 3\n" +
           TrfRecord(1, "Avery, Lane", 2100, "2.5", {{4, 'w', '1'}, {2, 'w', '='}, {3, 'b', '1'}}) + "\n" +
           TrfRecord(2, "Brook, Sam", 2000, "2.0", {{3, 'w', '='}, {1, 'b', '='}, {4, 'w', '1'}}) + "\n" +
           TrfRecord(3, "Cole, Ada", 1900, "1.5", {{2, 'b', '='}, {4, 'b', '1'}, {1, 'w', '0'}}) + "\n" +
           TrfRecord(4, "Dale, Kim", 1800, "0.0", {{1, 'b', '0'}, {3, 'w', '0'}, {2, 'b', '0'}}) + "\n";
}
// The same event as a crosstable: a title line, then number, name, rating, one
// sign-colour-opponent token per round and the points.
const std::vector<std::string> kRoundRobinCrosstable = {
    "Round robin",
    "1. Avery, Lane  2100  +W4  =W2  +B3   2.5",
    "2. Brook, Sam   2000  =W3  =B1  +W4   2.0",
    "3. Cole, Ada    1900  =B2  +B4  -W1   1.5",
    "4. Dale, Kim    1800  -B1  -W3  -B2   0.0",
};

// Start numbers 3, 8, 12, 20 written out of order: forfeits with and without an opponent, a blank
// block inside a record, a full-point bye and a record that ends a round early.
std::string GapsTrf() {
    // In ascending start-number order Avery is player 1, Brook 2, Cole 3 and Dale 4, the numbers
    // the crosstable uses. So Cole's forfeit loss to 8 becomes "<2" and Brook's forfeit win over
    // 12 becomes ">3". Brook's record ends after round 2, which becomes "-BYE" in round 3.
    return TrfRecord(12, "Cole", 1900, "0.5", {{8, 'b', '-'}, {0, ' ', ' '}, {20, 'b', '='}}) + "\n" +
           TrfRecord(3, "Avery", 2100, "2.0", {{20, 'w', '1'}, {8, 'w', '0'}, {0, '-', 'F'}}) + "\n" +
           TrfRecord(20, "Dale", 1800, "0.5", {{3, 'b', '0'}, {0, '-', '-'}, {12, 'w', '='}}) + "\n" +
           TrfRecord(8, "Brook", 2000, "2.0", {{12, 'w', '+'}, {3, 'b', '1'}}) + "\n";
}
// Avery's full-point bye counts a point, 1 + 0 + 1 = 2.0; Brook's forfeit win and win also give
// 2.0.
const std::vector<std::string> kGapsCrosstable = {
    "Gaps",
    "1. Avery  2100  +W4   -W2   +BYE  2.0",
    "2. Brook  2000  >3    +B1   -BYE  2.0",
    "3. Cole   1900  <2    -BYE  =B4   0.5",
    "4. Dale   1800  -B1   -BYE  =W3   0.5",
};

struct Event {
    const char* name;
    std::string trf;
    std::string crosstable;
};

// Each event pairs a TRF text with a crosstable of the same games, used by both parametrised model
// tests.
std::vector<Event> Events() {
    return {
        {"Swiss5", ReadFixture("trf/swiss5.trf"), ReadFixture("trf/swiss5.txt")},
        {"RoundRobin", RoundRobinTrf(), Lines(kRoundRobinCrosstable)},
        {"Gaps", GapsTrf(), Lines(kGapsCrosstable)},
    };
}

struct Built {
    // Built owns the model that BuildTrfModel fills; notes holds what it returned.
    std::unique_ptr<TournamentModel> model = std::make_unique<TournamentModel>();
    std::vector<std::string> notes;
};

// A parse error becomes an exception carrying the parser's message, so the test using this input
// stops with that message.
Built BuildFromTrf(const std::string& text, const ReadOptions& options) {
    const TrfParseResult parsed = ParseTrf(text);
    if (parsed.error) throw std::runtime_error(parsed.error->Message());
    Built built;
    built.notes = BuildTrfModel(parsed.document, options, *built.model);
    return built;
}

// Every entry the crosstable reader fills while reading, field by field.
void ExpectSameEntries(const TournamentModel& trf, const TournamentModel& crosstable) {
    ASSERT_EQ(trf.PlayerCount, crosstable.PlayerCount);
    ASSERT_EQ(trf.RoundCount, crosstable.RoundCount);
    EXPECT_EQ(trf.RoundsToCut, crosstable.RoundsToCut);
    EXPECT_EQ(trf.UnplayedAverage, crosstable.UnplayedAverage);
    // Rounds run up to MaxRounds, not RoundCount, so entries past the last round must agree as
    // well.
    for (int p = 1; p <= trf.PlayerCount; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        EXPECT_EQ(trf.Rating(p), crosstable.Rating(p));
        for (int r = 1; r <= MaxRounds; ++r) {
            SCOPED_TRACE("round " + std::to_string(r));
            EXPECT_EQ(trf.Opponent(r, p), crosstable.Opponent(r, p));
            EXPECT_EQ(trf.GameResult(r, p), crosstable.GameResult(r, p));
            EXPECT_EQ(trf.GameColor(r, p), crosstable.GameColor(r, p));
        }
        // Both stages are compared, for the raw and the adjusted score.
        for (int s : {StageBefore, StageAfter}) {
            EXPECT_EQ(trf.Score(s, p), crosstable.Score(s, p)) << "stage " << s;
            EXPECT_EQ(trf.AdjustedScore(s, p), crosstable.AdjustedScore(s, p)) << "stage " << s;
        }
    }
}

class TrfModelTest : public ::testing::TestWithParam<Event> {};

// With either number of rounds to cut, the TRF gives the model its sign-colour-number crosstable
// gives. The average rule is compared with the rule off: the crosstable reader here does not yet
// pass the rule on to AdjustedScore; AverageRuleChangesAdjustedScoreOnly holds the rule-on values.
TEST_P(TrfModelTest, EqualsTheModelOfTheCrosstable) {
    // Each cut value gives a different StageBefore, so the models are compared under both.
    for (const char* cut : {"1", "2"}) {
        SCOPED_TRACE(std::string("cut ") + cut);
        const ReadOptions options{cut, false};
        const Built trf = BuildFromTrf(GetParam().trf, options);
        Analysis crosstable;
        crosstable.options = options;
        ASSERT_EQ(crosstable.Read(GetParam().crosstable), ReadStatus::Read);
        ExpectSameEntries(*trf.model, crosstable.m());
    }
}

// The player lines, read as a crosstable, give the same entries again.
TEST_P(TrfModelTest, PlayerLinesReadBackToTheSameEntries) {
    // PlayerLine is indexed from 1 like the players; the title line stands where a crosstable has
    // its event name.
    const Built trf = BuildFromTrf(GetParam().trf, ReadOptions{});
    std::vector<std::string> lines = {"Player lines"};
    for (int p = 1; p <= trf.model->PlayerCount; ++p)
        lines.push_back(trf.model->PlayerLine[static_cast<size_t>(p)]);
    Analysis crosstable;
    ASSERT_EQ(crosstable.Read(Lines(lines)), ReadStatus::Read);
    ExpectSameEntries(*trf.model, crosstable.m());
}

INSTANTIATE_TEST_SUITE_P(Events, TrfModelTest, ::testing::ValuesIn(Events()),
                         [](const auto& p) { return std::string(p.param.name); });

// result, paired, color and kind are what the model must store for player 1's round 1: paired is
// the real opponent, or 0 for a bye. token is how the round appears in his player line.
struct BlockCase {
    const char* name;
    testing::TrfRound mine;    // player 1's round 1
    testing::TrfRound theirs;  // player 2's round 1
    int16_t result;
    bool unplayed;  // Opponent is the player himself
    int16_t paired;
    int16_t color;
    RoundKind kind;
    std::string token;
};

class TrfBlockTest : public ::testing::TestWithParam<BlockCase> {};

// Each TRF code as player 1's only round: what the model and the player line hold.
TEST_P(TrfBlockTest, StoresTheRoundAsTheCrosstableToken) {
    const BlockCase& c = GetParam();
    // Player 2's record supplies the matching block when player 1 names him, or a bye of its own
    // otherwise, so the pairing check passes.
    const std::string text =
        TrfRecord(1, "Avery", 0, "", {c.mine}) + "\n" + TrfRecord(2, "Brook", 0, "", {c.theirs}) + "\n";
    const Built built = BuildFromTrf(text, ReadOptions{});
    const TournamentModel& m = *built.model;
    EXPECT_EQ(m.RoundCount, 1);
    EXPECT_EQ(m.GameResult(1, 1), c.result);
    // An unplayed round stores the player himself as Opponent, while PairedOpponent keeps the real
    // opponent or 0.
    EXPECT_EQ(m.Opponent(1, 1), c.unplayed ? 1 : 2);
    EXPECT_EQ(m.PairedOpponent(1, 1), c.paired);
    EXPECT_EQ(m.GameColor(1, 1), c.color);
    EXPECT_EQ(m.EntryKind(1, 1), c.kind);
    const double points = ResultPoints(c.result);
    EXPECT_EQ(m.Score(StageAfter, 1), points);
    // Under the default options an unplayed win or loss adds 0.5 to AdjustedScore, and every other
    // round adds what it adds to Score: a forfeit win adds 1 to Score and 0.5 here.
    EXPECT_EQ(m.AdjustedScore(StageAfter, 1), c.unplayed && c.result != ResultDraw ? 0.5 : points);
    // The token is padded to 6 columns before the points: "+W2" takes three blanks, "+BYE" two.
    EXPECT_EQ(m.PlayerLine[1], "1. Avery        " + c.token + std::string(6 - c.token.size(), ' ') +
                                   (points == 1     ? "1.0"
                                    : points == 0.5 ? "0.5"
                                                    : "0.0"));
}

// Short names for the case table below.
constexpr int16_t Win = ResultWin, Draw = ResultDraw, Loss = ResultLoss;
constexpr int16_t White = ColorWhite, Black = ColorBlack;
using K = RoundKind;

// Forfeits and byes are expected as White whatever colour the record gives. A blank block and '-'
// without an opponent both read as NotPaired. Without an opponent, '+' reads as a forfeit win and
// '=' as a half-point bye.
INSTANTIATE_TEST_SUITE_P(
    Codes, TrfBlockTest,
    ::testing::Values(
        BlockCase{"Win", {2, 'w', '1'}, {1, 'b', '0'}, Win, false, 2, White, K::Played, "+W2"},
        BlockCase{"Draw", {2, 'b', '='}, {1, 'w', '='}, Draw, false, 2, Black, K::Played, "=B2"},
        BlockCase{"Loss", {2, 'w', '0'}, {1, 'b', '1'}, Loss, false, 2, White, K::Played, "-W2"},
        BlockCase{"UnratedWin", {2, 'b', 'W'}, {1, 'w', 'L'}, Win, false, 2, Black, K::PlayedUnrated, "+B2"},
        BlockCase{
            "UnratedDraw", {2, 'w', 'D'}, {1, 'b', 'D'}, Draw, false, 2, White, K::PlayedUnrated, "=W2"},
        BlockCase{
            "UnratedLoss", {2, 'b', 'L'}, {1, 'w', 'W'}, Loss, false, 2, Black, K::PlayedUnrated, "-B2"},
        BlockCase{"ForfeitWin", {2, 'b', '+'}, {1, 'w', '-'}, Win, true, 2, White, K::ForfeitWin, ">2"},
        BlockCase{"ForfeitLoss", {2, 'b', '-'}, {1, 'w', '+'}, Loss, true, 2, White, K::ForfeitLoss, "<2"},
        BlockCase{
            "WinWithoutOpponent", {0, '-', '+'}, {0, '-', 'Z'}, Win, true, 0, White, K::ForfeitWin, "+BYE"},
        BlockCase{"FullPointBye", {0, '-', 'F'}, {0, '-', 'Z'}, Win, true, 0, White, K::FullPointBye, "+BYE"},
        BlockCase{"PairingAllocatedBye",
                  {0, '-', 'U'},
                  {0, '-', 'Z'},
                  Win,
                  true,
                  0,
                  White,
                  K::PairingAllocatedBye,
                  "+BYE"},
        BlockCase{
            "HalfPointBye", {0, '-', 'H'}, {0, '-', 'Z'}, Draw, true, 0, White, K::HalfPointBye, "=BYE"},
        BlockCase{
            "ZeroPointBye", {0, '-', 'Z'}, {0, '-', 'Z'}, Loss, true, 0, White, K::ZeroPointBye, "-BYE"},
        BlockCase{"NotPaired", {0, '-', '-'}, {0, '-', 'Z'}, Loss, true, 0, White, K::NotPaired, "-BYE"},
        BlockCase{"BlankBlock", {0, ' ', ' '}, {0, '-', 'Z'}, Loss, true, 0, White, K::NotPaired, "-BYE"},
        BlockCase{"DrawWithoutOpponent",
                  {0, '-', '='},
                  {0, '-', 'Z'},
                  Draw,
                  true,
                  0,
                  White,
                  K::HalfPointBye,
                  "=BYE"}),
    [](const auto& p) { return std::string(p.param.name); });

// The TRF of a model read from a crosstable: played games with their colours, unplayed wins, draws
// and losses as F, H and Z, and the points column.
std::string TrfOf(const TournamentModel& m) {
    // The XXR record declares the model's round count.
    std::string text = "012 Generated\nXXR " + std::to_string(m.RoundCount) + "\n";
    for (int p = 1; p <= m.PlayerCount; ++p) {
        std::vector<testing::TrfRound> rounds;
        for (int r = 1; r <= m.RoundCount; ++r) {
            const int16_t result = m.GameResult(r, p);
            const int o = m.Opponent(r, p);
            // For an unplayed entry only its result is written, as F, H or Z, with no opponent.
            if (o == p) {
                rounds.push_back({0, '-', result == ResultWin ? 'F' : result == ResultDraw ? 'H' : 'Z'});
            } else {
                rounds.push_back({o, m.GameColor(r, p) == ColorBlack ? 'b' : 'w',
                                  result == ResultWin    ? '1'
                                  : result == ResultDraw ? '='
                                                         : '0'});
            }
        }
        const double score = m.Score(StageAfter, p);
        // Scores come in half points, so the integer part plus ".5" or ".0" is exact: 3.5 gives
        // "3.5" and 4 gives "4.0".
        const std::string points =
            std::to_string(static_cast<int>(score)) + (score - static_cast<int>(score) > 0 ? ".5" : ".0");
        text += TrfRecord(p, "Player " + std::to_string(p), m.Rating(p), points, rounds) + "\n";
    }
    return text;
}

// Generated Swiss events of 60 players and 9 rounds with forfeits: the TRF written from the
// crosstable's model gives that model again.
TEST(TrfModelEntries, GeneratedEventsGiveTheCrosstableModel) {
    // Three seeds, each giving a different event.
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GeneratorOptions generator;
        generator.seed = seed;
        generator.unplayedRate = 0.1;
        Analysis crosstable;
        crosstable.options.RoundsToCutText = "3";
        ASSERT_EQ(crosstable.Read(GenerateTournament(generator)), ReadStatus::Read);
        // Counting unplayed entries makes sure each seed exercises the byes TrfOf writes.
        int unplayed = 0;
        for (int p = 1; p <= crosstable.m().PlayerCount; ++p) {
            for (int r = 1; r <= crosstable.m().RoundCount; ++r)
                unplayed += crosstable.m().Opponent(r, p) == p;
        }
        EXPECT_GT(unplayed, 0);
        const std::string trf = TrfOf(crosstable.m());
        ASSERT_TRUE(LooksLikeTrf(trf));
        const Built built = BuildFromTrf(trf, crosstable.options);
        // The written file numbers players 1 to n and its points columns agree, so no note is
        // expected.
        EXPECT_TRUE(built.notes.empty());
        ExpectSameEntries(*built.model, crosstable.m());
    }
}

// The model keeps 100 rounds, as a crosstable line keeps 100 results.
TEST(TrfModelEntries, RoundsBeyondTheModelsCapacityAreNotReadWithANote) {
    // 101 rounds between the same two players with alternating colours, A winning every game.
    std::vector<testing::TrfRound> wins, losses;
    for (int r = 1; r <= 101; ++r) {
        wins.push_back({2, r % 2 == 1 ? 'w' : 'b', '1'});
        losses.push_back({1, r % 2 == 1 ? 'b' : 'w', '0'});
    }
    const Built built = BuildFromTrf(
        TrfRecord(1, "A", 0, "", wins) + "\n" + TrfRecord(2, "B", 0, "", losses) + "\n", ReadOptions{});
    EXPECT_EQ(built.notes, std::vector<std::string>{"Rounds after round 100 are not read"});
    EXPECT_EQ(built.model->RoundCount, 100);
    // Only the first 100 wins count. With the default options StageBefore leaves out the last two
    // rounds, 100 - 2 = 98.
    EXPECT_EQ(built.model->Score(StageAfter, 1), 100.0);
    EXPECT_EQ(built.model->Score(StageBefore, 1), 98.0);
}

TEST(TrfModelEntries, KeepsStartNumbersKindsAndPairedOpponents) {
    const Built built = BuildFromTrf(GapsTrf(), ReadOptions{});
    const TournamentModel& m = *built.model;
    // The file's start numbers 3, 8, 12 and 20 become players 1 to 4, and StartNumber keeps the
    // file's numbers.
    EXPECT_EQ(built.notes,
              std::vector<std::string>{
                  "The start numbers are not 1 to 4; player k is the k-th start number in ascending order"});
    const int16_t starts[] = {3, 8, 12, 20};
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(m.StartNumber(p), starts[p - 1]);
    struct Expected {
        int p, r;
        RoundKind kind;
        int paired;
    };
    // Player 2's round 3 is NotPaired because Brook's record ends after round 2. Player 3's round
    // 2 is Cole's blank block, and player 4's round 2 is Dale's '-' without an opponent.
    const Expected cases[] = {
        {1, 1, RoundKind::Played, 4},     {1, 3, RoundKind::FullPointBye, 0},
        {2, 1, RoundKind::ForfeitWin, 3}, {3, 1, RoundKind::ForfeitLoss, 2},
        {3, 2, RoundKind::NotPaired, 0},  {4, 2, RoundKind::NotPaired, 0},
        {2, 3, RoundKind::NotPaired, 0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.p) + " round " + std::to_string(c.r));
        EXPECT_EQ(m.EntryKind(c.r, c.p), c.kind);
        EXPECT_EQ(m.PairedOpponent(c.r, c.p), c.paired);
    }
    // The forfeit win shows as ">3", Cole's model number, not his start number 12.
    EXPECT_EQ(m.PlayerLine[2], "2. Brook  2000  >3    +B1   -BYE  2.0");
}

TEST(TrfModelEntries, KindsOfTheFixture) {
    const Built built = BuildFromTrf(ReadFixture("trf/swiss5.trf"), ReadOptions{});
    const TournamentModel& m = *built.model;
    EXPECT_TRUE(built.notes.empty());
    // The model keeps the start date of the 012 header's event as the parser read it.
    EXPECT_EQ(m.StartDate, "2026/10/03");
    EXPECT_EQ(m.EntryKind(1, 1), RoundKind::Played);
    EXPECT_EQ(m.EntryKind(3, 2), RoundKind::PlayedUnrated);
    EXPECT_EQ(m.EntryKind(1, 3), RoundKind::PairingAllocatedBye);
    EXPECT_EQ(m.EntryKind(2, 5), RoundKind::HalfPointBye);
    EXPECT_EQ(m.EntryKind(3, 5), RoundKind::NotPaired);  // the record ends after round 2
    EXPECT_EQ(m.PlayerLine[5], "5. Eden, Joy          =W2   =BYE  -BYE  1.0");
}

// The average rule changes what unplayed wins and losses add to AdjustedScore, not Score.
TEST(TrfModelEntries, AverageRuleChangesAdjustedScoreOnly) {
    const Built off = BuildFromTrf(ReadFixture("trf/swiss5.trf"), ReadOptions{"2", false});
    const Built on = BuildFromTrf(ReadFixture("trf/swiss5.trf"), ReadOptions{"2", true});
    // Avery: a win, a draw and a forfeit win.
    EXPECT_EQ(off.model->Score(StageAfter, 1), 2.5);
    EXPECT_EQ(on.model->Score(StageAfter, 1), 2.5);
    // With the rule off, the forfeit win adds 0.5: 1 + 0.5 + 0.5 = 2.0. With it on, the total is
    // the full 2.5.
    EXPECT_EQ(off.model->AdjustedScore(StageAfter, 1), 2.0);
    EXPECT_EQ(on.model->AdjustedScore(StageAfter, 1), 2.5);
    // Before stage with 2 rounds cut: round 1 only.
    EXPECT_EQ(off.model->Score(StageBefore, 1), 1.0);
    // Player 3's round 1 is the pairing-allocated bye: off it adds 0.5, on it adds 1.0.
    EXPECT_EQ(off.model->AdjustedScore(StageBefore, 3), 0.5);
    EXPECT_EQ(on.model->AdjustedScore(StageBefore, 3), 1.0);
}

// A second file into the same model leaves nothing of the first.
TEST(TrfModelEntries, ClearsThePreviousFile) {
    TournamentModel model;
    // The fixture's five players go in first, then the four-player round robin into the same
    // model.
    BuildTrfModel(ParseTrf(ReadFixture("trf/swiss5.trf")).document, ReadOptions{}, model);
    BuildTrfModel(ParseTrf(RoundRobinTrf()).document, ReadOptions{}, model);
    EXPECT_EQ(model.PlayerCount, 4);
    // Player 5 exists only in the first file, so his entries and score must be reset rather than
    // kept.
    EXPECT_EQ(model.GameResult(1, 5), ResultNone);
    EXPECT_EQ(model.Score(StageAfter, 5), 0.0);
    // Avery's round robin games were all played, so AdjustedScore equals Score at 2.5.
    EXPECT_EQ(model.Score(StageAfter, 1), 2.5);
    EXPECT_EQ(model.AdjustedScore(StageAfter, 1), 2.5);
}

}  // namespace
}  // namespace tiebreak
