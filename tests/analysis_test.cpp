/*
 * Tests that reading a crosstable fills the model's scores and pairings but leaves every tiebreak
 * value at zero for AnalyseTournament to compute. They also check that a run-time error names the
 * trimmed last line, and that a file stopped by a check gets no tiebreaks. The two sweeps over
 * generated tournaments check that computing only the selected values gives the same all-files
 * section and values as computing everything. They also check that the selected Winbonus keeps the
 * before-stage values of the pass, whatever the rounds to cut and the unplayed rule.
 */
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/standings.h"
#include "generator.h"
#include "input/crosstable_reader.h"
#include "model/base_tiebreaks.h"
#include "model/text_util.h"
#include "report/report_file.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;
using testing::RecordingMessages;

// Every value list and standing of players 1..n at both stages.
bool SameValues(const TournamentModel& a, const TournamentModel& b) {
    // The loops below index both models with a's player count, so unequal counts must fail first.
    if (a.PlayerCount != b.PlayerCount) return false;
    for (int s = StageBefore; s <= StageAfter; ++s) {
        for (int p = 1; p <= a.PlayerCount; ++p) {
            if (a.Score(s, p) != b.Score(s, p) || a.DecidingTiebreak(s, p) != b.DecidingTiebreak(s, p) ||
                a.DirectEncounterPoints(s, p) != b.DirectEncounterPoints(s, p))
                return false;
            // Lists run from 1 through ListCombined, so every tiebreak list and the combined one
            // are compared at each stage.
            for (int list = 1; list <= ListCombined; ++list) {
                if (a.TieValue(s, list, p) != b.TieValue(s, list, p) ||
                    a.RankList(s, list, p) != b.RankList(s, list, p))
                    return false;
            }
        }
    }
    // The Swiss flag is compared last because it is the only value that does not depend on a
    // player.
    return a.IsSwiss == b.IsSwiss;
}

TEST(AnalysisTest, TheReaderFillsTheModelAndLeavesEveryTiebreakToTheAnalysis) {
    GeneratorOptions generator;
    generator.players = 30;
    generator.rounds = 7;
    const std::string text = GenerateTournament(generator);
    // Two tiebreaks are selected, but the zero checks below also cover Buchholz, which is not
    // selected.
    const Selection selection = Selection::FromIds({TiebreakId::MostWins, TiebreakId::Zermelo});

    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    RecordingMessages messages;
    // Only the reader runs here, so the model must hold results but no tiebreak values yet.
    const ReadResult read = ReadCrosstableText(*model, ReadOptions{}, messages, text);
    ASSERT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(model->PlayerCount, 30);
    EXPECT_GT(model->Score(StageAfter, 1), 0);
    for (int p = 1; p <= model->PlayerCount; ++p) {
        EXPECT_EQ(model->TieValue(StageAfter, TiebreakId::Buchholz, p), 0);
        EXPECT_EQ(model->TieValue(StageAfter, TiebreakId::MostWins, p), 0);
        // A zero rank on the Kalveron list shows that no standings were built either.
        EXPECT_EQ(model->RankList(StageAfter, ListKalveron, p), 0);
    }
    // The last line read is the file's last line, its end taken off.
    LineSplitter lines(text);
    std::string_view line, last;
    while (lines.Next(line)) last = line;
    // A non-empty last line makes the equality below a real check, not a match of two empty views.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(read.lastLine, last);

    // The analysis gets the reader's last line, which it names only in error messages, so none may
    // be shown here.
    ASSERT_EQ(AnalyseTournament(AnalysisContext{*model, *workspace, selection, messages}, read.lastLine),
              ReadStatus::Read);
    EXPECT_TRUE(messages.shown.empty());

    // Reading and analysing in one call gives the same model.
    Analysis whole;
    whole.selection = selection;
    ASSERT_EQ(whole.Read(text), ReadStatus::Read);
    // The Analysis helper reads and analyses in one call, and its model must equal the one built
    // in two steps.
    EXPECT_TRUE(SameValues(*model, whole.m()));
}

TEST(AnalysisTest, ARunTimeErrorNamesTheLineTheReaderGave) {
    // A model no checked reader would give: an opponent beyond the model's players.
    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    RecordingMessages messages;
    const ReadResult read =
        ReadCrosstableText(*model, ReadOptions{}, messages, Lines({"Ann +W2", "Bob -B1"}));
    ASSERT_EQ(read.status, ReadStatus::Read);
    // The reader's checks have already run, so this out-of-range opponent reaches only the
    // analysis.
    model->Opponent(1, 1) = MaxPlayers + 1;
    const Selection none;
    // An empty selection still fails, so the fault is found before any selected tiebreak is worked
    // out.
    EXPECT_EQ(AnalyseTournament(AnalysisContext{*model, *workspace, none, messages}, "  the last line  "),
              ReadStatus::ParseError);
    // The blanks around "  the last line  " are trimmed in the message.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"ParseError! Line: the last line"});
}

TEST(AnalysisTest, AFileThatIsNotReadIsNotAnalysed) {
    Analysis a;
    a.selection = Selection::FromIds({TiebreakId::MostWins});
    // Ann's win over Bob is not Bob's loss: the check stops the file before any tiebreak.
    EXPECT_EQ(a.Read(Lines({"Ann 1500 +W2 +B2", "Bob 1500 -B1 +W1"})), ReadStatus::StoppedByCheck);
    // Both a selected and an unselected tiebreak stay at zero after the check stops the file.
    EXPECT_EQ(a.m().TieValue(StageAfter, TiebreakId::Buchholz, 1), 0);
    EXPECT_EQ(a.m().TieValue(StageAfter, TiebreakId::MostWins, 1), 0);
}

// What an all-files report takes from one file: its section and the five counters, as text.
std::string AllFilesSection(const TournamentModel& m, const Selection& selection) {
    // Its own recorder keeps the report's messages out of the returned text, so only the section
    // and the counters are compared.
    RecordingMessages messages;
    std::string out;
    const ReportResult result = ReportFile(ReportContext{m, selection, false, messages}, "dir", "f.txt", out);
    const BatchCounters& c = result.counters;
    // A written section ends like " 3 1 2 0 4 written", so two sections with the same counters but
    // a different status still differ.
    for (const int32_t count : {c.TotalPredicted, c.TotalNotPredicted, c.TotalDirectPredicted,
                                c.TotalDirectNotPredicted, c.TotalDraws})
        out += " " + std::to_string(count);
    return out + (result.status == ReportStatus::Written ? " written" : " failed");
}

TEST(AnalysisTest, AnAllFilesSectionFromTheSelectedValuesIsTheOneFromEveryValue) {
    // Every tiebreak alone, and selections that start with or hold the values computed for
    // every file.
    std::vector<std::vector<int>> selections;
    // Each tiebreak is tried on its own, and the three lists below mix ids in different orders.
    for (int id = 1; id <= TiebreakCount; ++id) selections.push_back({id});
    selections.push_back({TiebreakId::BuchholzCut1, TiebreakId::MostWins, TiebreakId::DirectEncounter});
    selections.push_back({TiebreakId::Kalveron, TiebreakId::Progressive, TiebreakId::Winbonus});
    selections.push_back({TiebreakId::MostWins, TiebreakId::Kalveron});
    int compared = 0;
    int withPredictions = 0;
    uint64_t seed = 0;
    // Nine generated files with seeds 1 to 9; the seed also picks the unplayed rate, the notation
    // (one of four) and the options below.
    for (int players : {3, 24, 60}) {
        for (int rounds : {1, 5, 9}) {
            GeneratorOptions generator;
            generator.players = players;
            generator.rounds = rounds;
            generator.seed = ++seed;
            generator.unplayedRate = seed % 2 == 0 ? 0.15 : 0.02;
            generator.notation = static_cast<Notation>(seed % 4);
            const std::string text = GenerateTournament(generator);
            for (const std::vector<int>& ids : selections) {
                Analysis every;
                Analysis selected;
                for (Analysis* a : {&every, &selected}) {
                    a->selection = Selection::FromIds(ids);
                    // Seeds divisible by 3 cut no rounds, and the others cut 2.
                    a->options.RoundsToCutText = seed % 3 == 0 ? "0" : "2";
                    a->options.UnplayedAsAverage = seed % 2 == 0;
                }
                // Only the second model reads with the Selected scope, and the first reads in the
                // default way through Read.
                ReadContext context = selected.Context();
                context.scope = ValueScope::Selected;
                const ReadStatus status = every.Read(text);
                // Both reads must agree on the status before an unread file is skipped.
                ASSERT_EQ(ReadInputText(context, text), status);
                if (status != ReadStatus::Read) continue;
                const std::string section = AllFilesSection(every.m(), every.selection);
                EXPECT_EQ(AllFilesSection(selected.m(), selected.selection), section)
                    << players << " players, " << rounds << " rounds, first id " << ids.front();
                // Beyond the section text, every selected id must have the same value for every
                // player at both stages.
                for (int id : ids) {
                    for (int s = StageBefore; s <= StageAfter; ++s) {
                        for (int p = 1; p <= players; ++p)
                            EXPECT_EQ(selected.m().TieValue(s, id, p), every.m().TieValue(s, id, p));
                    }
                }
                // Counts sections whose five counters are not all zero, so the comparisons are not
                // only of empty predictions.
                withPredictions += section.find(" 0 0 0 0 0 ") == std::string::npos;
                ++compared;
            }
        }
    }
    // At least 200 comparisons must run, so files that fail to read can't leave the test nearly
    // empty.
    EXPECT_GE(compared, 8 * 25);
    EXPECT_GT(withPredictions, 25);  // sections whose counters are not all zero
}

// The selected Winbonus takes the before stage's values of the pass computed for every file; the
// literal way has the selected procedure write them anew. Both scopes, several rounds to cut and
// the unplayed rule, whose settings change the values; and a model whose always-computed values
// came from a selection without Winbonus, which the selected values must then compute.
TEST(AnalysisTest, TheSelectedWinbonusTakesTheBeforeStageOfTheWinbonusPassUnchanged) {
    const std::vector<std::vector<int>> selections = {
        {TiebreakId::Winbonus}, {TiebreakId::MostWins, TiebreakId::Winbonus, TiebreakId::BuchholzCut1}};
    int compared = 0;
    int differByCut = 0;
    int differByRule = 0;
    // Seeds 41 to 49 keep these files apart from the ones in the previous test.
    uint64_t seed = 40;
    for (int players : {2, 17, 70}) {
        for (int rounds : {3, 7, 11}) {
            GeneratorOptions generator;
            generator.players = players;
            generator.rounds = rounds;
            generator.seed = ++seed;
            generator.unplayedRate = seed % 2 == 0 ? 0.2 : 0.05;
            const std::string text = GenerateTournament(generator);
            std::vector<std::vector<double>> byCutAndRule;
            for (const char* cut : {"0", "1", "3"}) {
                for (bool average : {false, true}) {
                    for (const std::vector<int>& ids : selections) {
                        // Per file this makes 3 cuts times 2 rules times 2 selections times 2
                        // scopes, 24 reads.
                        for (ValueScope scope : {ValueScope::Everything, ValueScope::Selected}) {
                            Analysis a;
                            a.selection = Selection::FromIds(ids);
                            a.options.RoundsToCutText = cut;
                            a.options.UnplayedAsAverage = average;
                            ReadContext context = a.Context();
                            context.scope = scope;
                            if (ReadInputText(context, text) != ReadStatus::Read) continue;
                            TournamentModel& m = a.m();
                            // The copy keeps every value the read produced, and only its Winbonus
                            // before stage is overwritten below.
                            TournamentModel literal = m;
                            for (int p = 1; p <= m.PlayerCount; ++p)
                                literal.TieValue(StageBefore, TiebreakId::Winbonus, p) = -1;
                            MethodWorkspace workspace;
                            // BeforeWinbonus::Compute has the selected procedure compute the
                            // before stage itself.
                            CalcSelectedTiebreaks(literal, workspace, a.selection, BeforeWinbonus::Compute);
                            EXPECT_TRUE(SameValues(m, literal))
                                << players << " players, " << rounds << " rounds, cut " << cut;
                            std::vector<double> values;
                            for (int p = 1; p <= m.PlayerCount; ++p) {
                                values.push_back(m.TieValue(StageBefore, TiebreakId::Winbonus, p));
                                ASSERT_EQ(values.back(),
                                          literal.TieValue(StageBefore, TiebreakId::Winbonus, p));
                            }
                            // One list per cut and rule pair, in loop order, so index = cut
                            // position * 2 + rule: 0 is cut "0" without the average rule, 3 is cut
                            // "1" with it.
                            if (ids.size() == 1 && scope == ValueScope::Selected)
                                byCutAndRule.push_back(values);
                            ++compared;
                        }
                    }
                    // Read with a selection that leaves the Winbonus pass out, then select it.
                    Analysis a;
                    a.selection = Selection::FromIds({TiebreakId::MostWins});
                    a.options.RoundsToCutText = cut;
                    a.options.UnplayedAsAverage = average;
                    ReadContext context = a.Context();
                    context.scope = ValueScope::Selected;
                    // With the MostWins selection the Winbonus pass did not run during the read,
                    // so AnalyseSelection must compute the before stage itself.
                    if (ReadInputText(context, text) != ReadStatus::Read) continue;
                    const Selection winbonus = Selection::FromIds({TiebreakId::Winbonus});
                    ASSERT_EQ(
                        AnalyseSelection(AnalysisContext{a.m(), *a.workspace, winbonus, a.messages}, ""),
                        ReadStatus::Read);
                    for (int p = 1; p <= a.m().PlayerCount; ++p) {
                        // WinbonusBefore gives the expected value for each player directly from
                        // the model.
                        ASSERT_EQ(a.m().TieValue(StageBefore, TiebreakId::Winbonus, p),
                                  WinbonusBefore(a.m(), p))
                            << players << " players, " << rounds << " rounds, cut " << cut << ", player "
                            << p;
                    }
                }
            }
            // Ordered by cut, then by rule.
            if (byCutAndRule.size() == 6) {
                // Index 0 is cut "0" and index 4 is cut "3", both without the average rule, so
                // this counts files where the cut changes the values.
                differByCut += byCutAndRule[0] != byCutAndRule[4];
                // Indexes 2 and 3 are both cut "1", without and with the average rule.
                differByRule += byCutAndRule[2] != byCutAndRule[3];
            }
        }
    }
    // 9 files times 6 cut and rule pairs times 4 selection and scope pairs is 216, so every read
    // in the inner loops must succeed.
    EXPECT_GE(compared, 9 * 6 * 4);
    // More than three of the nine files must show a change from the cut, so the sweep covers
    // values that the options really change.
    EXPECT_GT(differByCut, 3);
    EXPECT_GT(differByRule, 0);
}

}  // namespace
}  // namespace tiebreak
