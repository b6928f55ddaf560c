// The report section of whole files, compared with text worked out by hand for small crosstables:
// a Swiss with unplayed games, a round robin, a selection, the Kalveron decimals, stopped files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "generator.h"
#include "report_expected.h"
#include "report_support.h"
#include "shell_support.h"

namespace tiebreak::report_test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(ReportFileTest, SwissSectionInSingleFileMode) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    const std::string out = analysis.Report("report_swiss.txt", true);
    EXPECT_EQ(out, HeaderLine("report_swiss.txt") + ReportText(kSwissSection));
    EXPECT_EQ(analysis.status, ReportStatus::Written);
    EXPECT_TRUE(analysis.reportMessages.shown.empty());
}

TEST(ReportFileTest, LinesAreWindows1252EndedByCrLf) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    const std::string out = analysis.Report("report_swiss.txt", true);
    // Eden's final score 2½ in the standing: the half sign is the single byte 0xBD.
    EXPECT_NE(out.find(" place :   3  2\xBD  Buch:"), std::string::npos);
    EXPECT_EQ(out.find("\xC2\xBD"), std::string::npos);
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            ASSERT_TRUE(i > 0 && out[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (out[i] == '\r') {
            ASSERT_TRUE(i + 1 < out.size() && out[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST(ReportFileTest, SelectionWhereTheSecondTiebreakDecides) {
    Analysis analysis({11, 17});
    analysis.counters = {7, 6, 5, 4, 3};
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    const std::string out = analysis.Report("report_swiss.txt", true);
    EXPECT_EQ(out,
              HeaderLine("report_swiss.txt") + ReportText(kSwissSection) + ReportText(kSwissCombinedPart));
    // A single-file run leaves the batch totals alone.
    EXPECT_EQ(analysis.counters.TotalPredicted, 7);
    EXPECT_EQ(analysis.counters.TotalNotPredicted, 6);
    EXPECT_EQ(analysis.counters.TotalDirectPredicted, 5);
    EXPECT_EQ(analysis.counters.TotalDirectNotPredicted, 4);
    EXPECT_EQ(analysis.counters.TotalDraws, 3);
}

TEST(ReportFileTest, SwissWithSelectionWritesThreeLinesInAllFilesModeAndFeedsTheBatch) {
    Analysis analysis({11, 17});
    analysis.counters = {10, 5, 3, 2, 1};
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    const std::string out = analysis.Report("report_swiss.txt", false);
    EXPECT_EQ(out, HeaderLine("report_swiss.txt") + ReportText(R"(
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%

)"));
    EXPECT_EQ(analysis.counters.TotalPredicted, 12);
    EXPECT_EQ(analysis.counters.TotalNotPredicted, 5);
    EXPECT_EQ(analysis.counters.TotalDirectPredicted, 4);
    EXPECT_EQ(analysis.counters.TotalDirectNotPredicted, 3);
    EXPECT_EQ(analysis.counters.TotalDraws, 2);
}

TEST(ReportFileTest, FileWithoutHeadToHeadVerdictsAddsNothingToTheBatch) {
    // With no round cut, every pair is level on final score too: no verdict counts.
    Analysis analysis({11});
    analysis.options.RoundsToCutText = "0";
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    const std::string out = analysis.Report("report_swiss.txt", false);
    EXPECT_EQ(out, HeaderLine("report_swiss.txt") + "\r\n");
    EXPECT_EQ(analysis.counters.TotalPredicted, 0);
    EXPECT_EQ(analysis.counters.TotalDirectPredicted, 0);
    EXPECT_EQ(analysis.counters.TotalDraws, 0);
}

TEST(ReportFileTest, SwissWithoutSelectionWritesOnlyTheHeaderInAllFilesMode) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    EXPECT_EQ(analysis.Report("report_swiss.txt", false), HeaderLine("report_swiss.txt"));
}

TEST(ReportFileTest, RoundRobinSectionHasTheKindLineButNoOverview) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_round_robin.txt"), ReadStatus::Read);
    EXPECT_EQ(analysis.Report("report_round_robin.txt", true),
              HeaderLine("report_round_robin.txt") + ReportText(kRoundRobinSection));
}

TEST(ReportFileTest, RoundRobinInAllFilesModeIsTheHeaderLineOnly) {
    Analysis analysis({11, 5});
    ASSERT_EQ(analysis.Read("report_round_robin.txt"), ReadStatus::Read);
    EXPECT_EQ(analysis.Report("report_round_robin.txt", false), HeaderLine("report_round_robin.txt"));
    EXPECT_EQ(analysis.counters.TotalPredicted, 0);
}

TEST(ReportFileTest, RoundRobinWithSelectionEndsWithTheListOfTiebreaks) {
    Analysis analysis({11, 5});
    ASSERT_EQ(analysis.Read("report_round_robin.txt"), ReadStatus::Read);
    EXPECT_EQ(analysis.Report("report_round_robin.txt", true), HeaderLine("report_round_robin.txt") +
                                                                   ReportText(kRoundRobinSection) +
                                                                   ReportText(kRoundRobinCombinedPart));
}

// The Kalveron standing of report_swiss.txt after the values are changed by hand; the rest of
// the model stays as read, so the order of the standing is the one read from the file.
std::string KalveronStanding(Analysis& analysis) {
    const std::vector<std::string> lines = Lines(analysis.Report("report_swiss.txt", true));
    std::string standing;
    for (size_t i = 2; i < 9 && i < lines.size(); ++i) standing += lines[i] + "\r\n";
    return standing;
}

constexpr int A = 1, B = 2, C = 3, D = 4, F = 6;

TEST(ReportFileTest, KalveronGapBelowHalfACentShowsThreeDecimals) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    analysis.model->TieValue(StageAfter, 1, A) = 41.4845;  // 0.003 below Brook
    EXPECT_EQ(KalveronStanding(analysis), ReportText(R"(
Kalveron tiebreak Final Standing:
Brook, Bert         1790  +W5  =W1  =W6  +B3  Kalv: 41.488 place :   1  3  Buch:  8.00 Berg:  5.75 Win: 0.05 ½11½
Avery, Anna         1850  +W4  =B2  +W3  =B5  Kalv: 41.485 place :   2  3  Buch:  7.50 Berg:  5.00 Win: 0.03 11½½
Eden, Emma          1600  -B2  +BYE +W4  =W1  Kalv: 34.905 place :   3  2½ Buch:  8.00 Berg:  3.50 Win: 0.03 110½
Cole, Cleo          1720  =W6  +W4  -B1  -W2  Kalv: 22.698 place :   4  1½ Buch:  8.50 Berg:  1.75 Win: 0.01 1½00
Fisher, Finn        1540  =B3  -BYE =B2  -B4  Kalv: 16.563 place :   5  1  Buch:  8.00 Berg:  2.25 Win: 0.00 00½½
Dale, Dirk          1650  -B1  -B3  -B5  +W6  Kalv: 16.395 place :   6  1  Buch:  8.00 Berg:  1.50 Win: 0.02 0100
)"));
}

TEST(ReportFileTest, KalveronGapBelowFiveHundredthsOfACentShowsFourDecimals) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    analysis.model->TieValue(StageAfter, 1, A) = 41.4873;  // 0.0002 below Brook
    EXPECT_EQ(KalveronStanding(analysis), ReportText(R"(
Kalveron tiebreak Final Standing:
Brook, Bert         1790  +W5  =W1  =W6  +B3  Kalv: 41.4875 place :   1  3  Buch:  8.00 Berg:  5.75 Win: 0.05 ½11½
Avery, Anna         1850  +W4  =B2  +W3  =B5  Kalv: 41.4873 place :   2  3  Buch:  7.50 Berg:  5.00 Win: 0.03 11½½
Eden, Emma          1600  -B2  +BYE +W4  =W1  Kalv: 34.9050 place :   3  2½ Buch:  8.00 Berg:  3.50 Win: 0.03 110½
Cole, Cleo          1720  =W6  +W4  -B1  -W2  Kalv: 22.6975 place :   4  1½ Buch:  8.50 Berg:  1.75 Win: 0.01 1½00
Fisher, Finn        1540  =B3  -BYE =B2  -B4  Kalv: 16.5625 place :   5  1  Buch:  8.00 Berg:  2.25 Win: 0.00 00½½
Dale, Dirk          1650  -B1  -B3  -B5  +W6  Kalv: 16.3950 place :   6  1  Buch:  8.00 Berg:  1.50 Win: 0.02 0100
)"));
}

// The Kalveron field of every row, from "  Kalv: " to " place".
std::vector<std::string> KalveronFields(const std::string& standing) {
    std::vector<std::string> fields;
    for (const std::string& line : Lines(standing)) {
        const size_t start = line.find("  Kalv: ");
        if (start == std::string::npos) continue;
        const size_t end = line.find(" place", start);
        fields.push_back(line.substr(start + 8, end - start - 8));
    }
    return fields;
}

struct FieldCase {
    const char* what;
    int player;
    double kalveron;
    int playerCount;
    std::vector<std::string> fields;  // in standing order: Brook, Avery, Eden, Cole, Fisher, Dale
};

TEST(ReportFileTest, KalveronFieldFollowsTheSmallestGapAndTheTopValue) {
    const std::vector<FieldCase> cases = {
        {"as read: smallest gap 0.1675", 0, 0, 6, {"41.49", "41.03", "34.91", "22.70", "16.56", "16.40"}},
        {"top value 100 or more keeps the first character",
         B,
         141.4875,
         6,
         {"141.49", " 41.03", " 34.91", " 22.70", " 16.56", " 16.40"}},
        {"a higher value below: negative gap",
         C,
         40,
         6,
         {"41.4875", "41.0300", "34.9050", "40.0000", "16.5625", "16.3950"}},
        {"equal neighbours: gap 0",
         A,
         41.4875,
         6,
         {"41.4875", "41.4875", "34.9050", "22.6975", "16.5625", "16.3950"}},
        {"gap just above half a cent keeps two decimals",
         F,
         16.401,
         6,
         {"41.49", "41.03", "34.91", "22.70", "16.40", "16.40"}},
        {"one player: no gap", 0, 0, 1, {"41.49"}},
    };
    for (const FieldCase& c : cases) {
        Analysis analysis;
        ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
        if (c.player != 0) analysis.model->TieValue(StageAfter, 1, c.player) = c.kalveron;
        analysis.model->PlayerCount = static_cast<int16_t>(c.playerCount);
        EXPECT_EQ(KalveronFields(KalveronStanding(analysis)), c.fields) << c.what;
    }
}

// report_stopped.txt: Avery and Brook both claim the win of round 1, so the checks stop the file
// before its games are counted and before any value or standing is formed.
TEST(ReportFileTest, StoppedFileGetsItsSectionFromTheModelAsLeftThenTheFailure) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_stopped.txt"), ReadStatus::StoppedByCheck);
    const std::string out = analysis.Report("report_stopped.txt", true);
    // The standing lists player 0 at every position (the lists were cleared), with no gap between
    // equal values, so four decimals; the kind line has no games to divide by.
    EXPECT_EQ(out, HeaderLine("report_stopped.txt") + ReportText(R"(

Kalveron tiebreak Final Standing:
                          Kalv:  0.0000 place :   1  0  Buch:  0.00 Berg:  0.00 Win: 0.00 
                          Kalv:  0.0000 place :   2  0  Buch:  0.00 Berg:  0.00 Win: 0.00 
                          Kalv:  0.0000 place :   3  0  Buch:  0.00 Berg:  0.00 Win: 0.00 

)"));
    EXPECT_EQ(analysis.status, ReportStatus::Failed);
    EXPECT_EQ(analysis.reportMessages.shown, std::vector<std::string>{kReportFailure});
}

// The Swiss flag is set only once a file passed its checks; the reset between files clears it, so
// a stopped file's section is the same after a Swiss file as on its own.
TEST(ReportFileTest, StoppedFileAfterASwissShowsNothingOfThePreviousFile) {
    Analysis alone;
    ASSERT_EQ(alone.Read("report_stopped.txt"), ReadStatus::StoppedByCheck);
    const std::string expected = alone.Report("report_stopped.txt", true);
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    ASSERT_EQ(analysis.model->IsSwiss, FlagTrue);
    ASSERT_EQ(analysis.Read("report_stopped.txt"), ReadStatus::StoppedByCheck);
    EXPECT_EQ(analysis.model->IsSwiss, FlagFalse);
    EXPECT_EQ(analysis.Report("report_stopped.txt", true), expected);
    EXPECT_EQ(analysis.reportMessages.shown, alone.reportMessages.shown);
}

TEST(ReportFileTest, StoppedFileInAllFilesModeKeepsTheHeaderAndTheCounters) {
    Analysis analysis({11});
    analysis.counters = {1, 2, 3, 4, 5};
    ASSERT_EQ(analysis.Read("report_stopped.txt"), ReadStatus::StoppedByCheck);
    EXPECT_EQ(analysis.Report("report_stopped.txt", false), HeaderLine("report_stopped.txt"));
    EXPECT_EQ(analysis.status, ReportStatus::Failed);
    EXPECT_EQ(analysis.reportMessages.shown.size(), 1u);
    EXPECT_EQ(analysis.counters.TotalPredicted, 1);
    EXPECT_EQ(analysis.counters.TotalDraws, 5);
}

TEST(ReportFileTest, BadIndexEndsTheSectionWhereItOccurs) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    analysis.model->RankList(StageAfter, ListKalveron, 3) = 1500;  // beyond the model's players
    // The smallest gap is measured over the whole standing before its first row: the title
    // stays, no row is written.
    EXPECT_EQ(analysis.Report("report_swiss.txt", true),
              HeaderLine("report_swiss.txt") + "\r\nKalveron tiebreak Final Standing:\r\n");
    EXPECT_EQ(analysis.status, ReportStatus::Failed);
    EXPECT_EQ(analysis.reportMessages.shown, std::vector<std::string>{kReportFailure});
}

TEST(ReportFileTest, ValueThatIsNotFiniteTakesTheFailurePath) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    analysis.model->TieValue(StageBefore, 17, D) = std::numeric_limits<double>::infinity();
    const std::string out = analysis.Report("report_swiss.txt", true);
    EXPECT_EQ(analysis.status, ReportStatus::Failed);
    // Dale's overview row comes last in the overview: every line before it stays, his row does not.
    const std::vector<std::string> expected =
        Lines(HeaderLine("report_swiss.txt") + ReportText(kSwissSection));
    ASSERT_GE(expected.size(), 17u);
    EXPECT_EQ(Lines(out), std::vector<std::string>(expected.begin(), expected.begin() + 17));
    EXPECT_EQ(analysis.reportMessages.shown, std::vector<std::string>{kReportFailure});
}

TEST(ReportFileTest, FailureInAllFilesModeLeavesTheCountersAsTheyWere) {
    Analysis analysis({11, 17});
    analysis.counters = {10, 5, 3, 2, 1};
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    // A last-round opponent beyond the model's capacity faults the first direct list.
    analysis.model->Opponent(4, 1) = 2000;
    EXPECT_EQ(analysis.Report("report_swiss.txt", false), HeaderLine("report_swiss.txt"));
    EXPECT_EQ(analysis.status, ReportStatus::Failed);
    EXPECT_EQ(analysis.counters.TotalPredicted, 10);
    EXPECT_EQ(analysis.counters.TotalDirectPredicted, 3);
    EXPECT_EQ(analysis.counters.TotalDraws, 1);
}

// Keeps what the report hands on, piece by piece.
class PieceSink : public ReportSink {
  public:
    void append(std::string_view lines) override { pieces.emplace_back(lines); }
    std::vector<std::string> pieces;
};

TEST(ReportFileTest, ASinkGetsTheSameBytesInBoundedPiecesOfWholeLines) {
    test::TempDir dir;
    GeneratorOptions generated;
    generated.players = 240;
    dir.write("big.txt", GenerateTournament(generated));
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single);
        Analysis a({11, 3});
        ASSERT_EQ(ReadInputFile(ReadContext{*a.model, a.workspace, a.selection, a.options, a.readMessages},
                                dir.str(), "big.txt"),
                  ReadStatus::Read);
        const ReportContext context{*a.model, a.selection, single, a.reportMessages};
        std::string whole;
        ASSERT_EQ(ReportFile(context, dir.str(), "big.txt", whole).status, ReportStatus::Written);
        PieceSink sink;
        ASSERT_EQ(ReportFile(context, dir.str(), "big.txt", sink).status, ReportStatus::Written);
        std::string joined;
        for (const std::string& piece : sink.pieces) {
            EXPECT_LE(piece.size(), size_t{1} << 17);  // never the whole section at once
            EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
            joined += piece;
        }
        EXPECT_EQ(joined, whole);
        if (single) {
            EXPECT_GT(sink.pieces.size(), 4U) << whole.size();
        }
    }
}

}  // namespace
}  // namespace tiebreak::report_test
