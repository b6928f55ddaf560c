// The report section of whole files, compared with text worked out by hand for small crosstables:
// a Swiss with unplayed games, a round robin, a selection, the Kalveron decimals, stopped files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "report_support.h"

namespace tiebreak::report_test {
namespace {

// report_swiss.txt: six players, four rounds, the forfeit of round 2 unplayed on both lines.
// Before the cut (two rounds): A, B, C 1½; E 1; F ½; D 0. Final: A, B 3; E 2½; C 1½; D, F 1.
const char* const kSwissSection = R"(

Kalveron tiebreak Final Standing:
Brook, Bert         1790  +W5  =W1  =W6  +B3  Kalv: 41.49 place :   1  3   Buch:  8.00 Berg:  5.75 Win: 0.05 ½11½
Avery, Anna         1850  +W4  =B2  +W3  =B5  Kalv: 41.03 place :   2  3   Buch:  7.50 Berg:  5.00 Win: 0.03 11½½
Eden, Emma          1600  -B2  +BYE +W4  =W1  Kalv: 34.91 place :   3  2½  Buch:  8.00 Berg:  3.50 Win: 0.03 110½
Cole, Cleo          1720  =W6  +W4  -B1  -W2  Kalv: 22.70 place :   4  1½  Buch:  8.50 Berg:  1.75 Win: 0.01 1½00
Fisher, Finn        1540  =B3  -BYE =B2  -B4  Kalv: 16.56 place :   5  1   Buch:  8.00 Berg:  2.25 Win: 0.00 00½½
Dale, Dirk          1650  -B1  -B3  -B5  +W6  Kalv: 16.40 place :   6  1   Buch:  8.00 Berg:  1.50 Win: 0.02 0100

Overview of Buchholz, Berger, Kalveron, Progressive before/after the last round:
Swiss (4 rounds)     (Unplayed games: 2/24 = 8.33%)  Buchholz      Berger        Kalveron     Progressive
Brook, Bert         1790  +W5  =W1  =W6  +B3  1½  3   2.00  8.00    1.25  5.75   19.32 41.49    2.50  7.50
Avery, Anna         1850  +W4  =B2  +W3  =B5  1½  3   1.50  7.50    0.75  5.00   18.95 41.03    2.50  8.00
Cole, Cleo          1720  =W6  +W4  -B1  -W2  1½  1½  1.00  8.50    0.50  1.75   18.64 22.70    2.00  5.00
Eden, Emma          1600  -B2  +BYE +W4  =W1  1   2½  2.50  8.00    1.00  3.50   13.51 34.91    1.00  5.50
Fisher, Finn        1540  =B3  -BYE =B2  -B4  ½   1   4.00  8.00    0.75  2.25    8.19 16.56    1.00  3.00
Dale, Dirk          1650  -B1  -B3  -B5  +W6  0   1   3.00  8.00    0.00  1.50    1.50 16.40    0.00  1.00

Indirect Predictiveness of Buchholz (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 1.50      -vs-  1.5  3 2.00    Brook, Bert          (No result)
Avery, Anna           1.5  3 1.50      -vs-  1.5  1.5 1.00  Cole, Cleo           (Predicted = 1)
Brook, Bert           1.5  3 2.00      -vs-  1.5  1.5 1.00  Cole, Cleo           (Predicted = 1)
Direct Predictiveness of Buchholz (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 1.50      -vs-  1  2.5 2.50    Eden, Emma           ½-½  (Ignored)
Brook, Bert           1.5  3 2.00      -vs-  1.5  1.5 1.00  Cole, Cleo           1-0  (Predicted = 1)
Dale, Dirk            0  1 3.00        -vs-  .5  1 4.00     Fisher, Finn         1-0  (Not Predicted = 0)

Buchholz statistics:
Head-to-head comparison
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%
   Not Predicted (0/2) = 0%                                 Draw percentage last round: (1/3) = 33.3333333333333%
Unresolved (tie failure) = (0/3) = 0%
No result (method failure) = (1/3) = 33.3333333333333%

Indirect Predictiveness of Berger (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 0.75      -vs-  1.5  3 1.25    Brook, Bert          (No result)
Avery, Anna           1.5  3 0.75      -vs-  1.5  1.5 0.50  Cole, Cleo           (Predicted = 1)
Brook, Bert           1.5  3 1.25      -vs-  1.5  1.5 0.50  Cole, Cleo           (Predicted = 1)
Direct Predictiveness of Berger (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 0.75      -vs-  1  2.5 1.00    Eden, Emma           ½-½  (Ignored)
Brook, Bert           1.5  3 1.25      -vs-  1.5  1.5 0.50  Cole, Cleo           1-0  (Predicted = 1)
Dale, Dirk            0  1 0.00        -vs-  .5  1 0.75     Fisher, Finn         1-0  (Not Predicted = 0)

Berger statistics:
Head-to-head comparison
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%
   Not Predicted (0/2) = 0%                                 Draw percentage last round: (1/3) = 33.3333333333333%
Unresolved (tie failure) = (0/3) = 0%
No result (method failure) = (1/3) = 33.3333333333333%

Indirect Predictiveness of Kalveron (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 18.95     -vs-  1.5  3 19.32   Brook, Bert          (No result)
Avery, Anna           1.5  3 18.95     -vs-  1.5  1.5 18.64 Cole, Cleo           (Predicted = 1)
Brook, Bert           1.5  3 19.32     -vs-  1.5  1.5 18.64 Cole, Cleo           (Predicted = 1)
Direct Predictiveness of Kalveron (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 18.95       -vs-  1  2.5 13.51       Eden, Emma           ½-½  (Ignored)
Brook, Bert           1.5  3 19.32       -vs-  1.5  1.5 18.64     Cole, Cleo           1-0  (Predicted = 1)
Dale, Dirk            0  1 1.50          -vs-  .5  1 8.19         Fisher, Finn         1-0  (Not Predicted = 0)

Kalveron statistics:
Head-to-head comparison
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%
   Not Predicted (0/2) = 0%                                 Draw percentage last round: (1/3) = 33.3333333333333%
Unresolved (tie failure) = (0/3) = 0%
No result (method failure) = (1/3) = 33.3333333333333%

Indirect Predictiveness of Progressive (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 2.50        -vs-  1.5  3 2.50        Brook, Bert          (Unresolved)
Avery, Anna           1.5  3 2.50        -vs-  1.5  1.5 2.00      Cole, Cleo           (Predicted = 1)
Brook, Bert           1.5  3 2.50        -vs-  1.5  1.5 2.00      Cole, Cleo           (Predicted = 1)
Direct Predictiveness of Progressive (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 2.50        -vs-  1  2.5 1.00        Eden, Emma           ½-½  (Ignored)
Brook, Bert           1.5  3 2.50        -vs-  1.5  1.5 2.00      Cole, Cleo           1-0  (Predicted = 1)
Dale, Dirk            0  1 0.00          -vs-  .5  1 1.00         Fisher, Finn         1-0  (Not Predicted = 0)

Progressive statistics:
Head-to-head comparison
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%
   Not Predicted (0/2) = 0%                                 Draw percentage last round: (1/3) = 33.3333333333333%
Unresolved (tie failure) = (1/3) = 33.3333333333333%
No result (method failure) = (0/3) = 0%

)";

const char* const kSwissCombinedPart = R"(
Combined tiebreak Final Standing:
Brook, Bert         1790  +W5  =W1  =W6  +B3                                  8.00         place :   1 score:  3  [Buchholz]
Avery, Anna         1850  +W4  =B2  +W3  =B5                                  7.50         place :   2 score:  3  [Buchholz]
Eden, Emma          1600  -B2  +BYE +W4  =W1                                  8.00         place :   3 score:  2½ [Score]
Cole, Cleo          1720  =W6  +W4  -B1  -W2                                  8.50         place :   4 score:  1½ [Score]
Fisher, Finn        1540  =B3  -BYE =B2  -B4                                  8.00    3.00 place :   5 score:  1  [Progressive]
Dale, Dirk          1650  -B1  -B3  -B5  +W6                                  8.00    1.00 place :   6 score:  1  [Progressive]

Indirect Predictiveness of Combined (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 1.50        -vs-  1.5  3 2.00        Brook, Bert          (No result)
Avery, Anna           1.5  3 1.50        -vs-  1.5  1.5 1.00      Cole, Cleo           (Predicted = 1)          [Buchholz]
Brook, Bert           1.5  3 2.00        -vs-  1.5  1.5 1.00      Cole, Cleo           (Predicted = 1)          [Buchholz]
Direct Predictiveness of Combined (compare Tie Score before last round with last round Result):
Avery, Anna           1.5  3 1.50        -vs-  1  2.5 2.50        Eden, Emma           ½-½  (Ignored)           [Buchholz]
Brook, Bert           1.5  3 2.00        -vs-  1.5  1.5 1.00      Cole, Cleo           1-0  (Predicted = 1)     [Buchholz]
Dale, Dirk            0  1 3.00          -vs-  .5  1 4.00         Fisher, Finn         1-0  (Not Predicted = 0) [Buchholz]

Combined statistics:
1. Buchholz
2. Progressive
Head-to-head comparison
   Predicted (2/2) = 100%                                   Direct prediction: (1/2) = 50%
   Not Predicted (0/2) = 0%                                 Draw percentage last round: (1/3) = 33.3333333333333%
Unresolved (tie failure) = (0/3) = 0%
No result (method failure) = (1/3) = 33.3333333333333%

Combined Standing before last round:
Brook, Bert         1790  +W5  =W1  =W6  +B3                                          2.00 place :   1 score:  1½ [Buchholz]
Avery, Anna         1850  +W4  =B2  +W3  =B5                                          1.50 place :   2 score:  1½ [Buchholz]
Cole, Cleo          1720  =W6  +W4  -B1  -W2                                          1.00 place :   3 score:  1½ [Buchholz]
Eden, Emma          1600  -B2  +BYE +W4  =W1                                          2.50 place :   4 score:  1  [Score]
Fisher, Finn        1540  =B3  -BYE =B2  -B4                                          4.00 place :   5 score:  ½  [Score]
Dale, Dirk          1650  -B1  -B3  -B5  +W6                                          3.00 place :   6 score:  0  [Score]

)";

const char* const kRoundRobinSection = R"(

Kalveron tiebreak Final Standing:
Avery, Anna             2100   X 1 1 1 1 1 1 1   7.0  Kalv: 93.28 place :   1  7   Buch: 21.00 Berg: 21.00 Win: 0.28 1111111
Brook, Bert             2000   0 X 1 1 1 1 1 1   6.0  Kalv: 80.64 place :   2  6   Buch: 22.00 Berg: 15.00 Win: 0.21 1111110
Cole, Cleo              1900   0 0 X 1 1 1 1 1   5.0  Kalv: 68.15 place :   3  5   Buch: 23.00 Berg: 10.00 Win: 0.15 1111100
Dale, Dirk              1800   0 0 0 X 1 1 1 1   4.0  Kalv: 55.81 place :   4  4   Buch: 24.00 Berg:  6.00 Win: 0.10 1111000
Eden, Emma              1700   0 0 0 0 X 1 1 1   3.0  Kalv: 43.63 place :   5  3   Buch: 25.00 Berg:  3.00 Win: 0.06 1110000
Fisher, Finn            1600   0 0 0 0 0 X 1 1   2.0  Kalv: 31.60 place :   6  2   Buch: 26.00 Berg:  1.00 Win: 0.03 1100000
Gale, Gus               1500   0 0 0 0 0 0 X 1   1.0  Kalv: 19.72 place :   7  1   Buch: 27.00 Berg:  0.00 Win: 0.01 1000000
Hart, Hana              1400   0 0 0 0 0 0 0 X   0.0  Kalv:  8.00 place :   8  0   Buch: 28.00 Berg:  0.00 Win: 0.00 0000000

Round Robin (7 rounds)     (Unplayed games: 0/56 = 0.00%)    
)";
const char* const kRoundRobinCombinedPart = R"(
Combined tiebreak Final Standing:
Avery, Anna             2100   X 1 1 1 1 1 1 1   7.0                                 21.00 place :   1 score:  7  [Score]
Brook, Bert             2000   0 X 1 1 1 1 1 1   6.0                                 22.00 place :   2 score:  6  [Score]
Cole, Cleo              1900   0 0 X 1 1 1 1 1   5.0                                 23.00 place :   3 score:  5  [Score]
Dale, Dirk              1800   0 0 0 X 1 1 1 1   4.0                                 24.00 place :   4 score:  4  [Score]
Eden, Emma              1700   0 0 0 0 X 1 1 1   3.0                                 25.00 place :   5 score:  3  [Score]
Fisher, Finn            1600   0 0 0 0 0 X 1 1   2.0                                 26.00 place :   6 score:  2  [Score]
Gale, Gus               1500   0 0 0 0 0 0 X 1   1.0                                 27.00 place :   7 score:  1  [Score]
Hart, Hana              1400   0 0 0 0 0 0 0 X   0.0                                 28.00 place :   8 score:  0  [Score]


Combined statistics:
1. Buchholz
2. SB = Neustadtl = Berger
)";


// The part that a selection of Buchholz, then Progressive adds: D and F are level on score and on
// Buchholz, so Progressive decides between them.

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
    EXPECT_EQ(out, HeaderLine("report_swiss.txt") + ReportText(kSwissSection) + ReportText(kSwissCombinedPart));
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
    EXPECT_EQ(out, HeaderLine("report_swiss.txt") +
                       ReportText(R"(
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
    EXPECT_EQ(analysis.Report("report_round_robin.txt", true),
              HeaderLine("report_round_robin.txt") + ReportText(kRoundRobinSection) +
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
        {"top value 100 or more keeps the first character", B, 141.4875, 6,
         {"141.49", " 41.03", " 34.91", " 22.70", " 16.56", " 16.40"}},
        {"a higher value below: negative gap", C, 40, 6,
         {"41.4875", "41.0300", "34.9050", "40.0000", "16.5625", "16.3950"}},
        {"equal neighbours: gap 0", A, 41.4875, 6,
         {"41.4875", "41.4875", "34.9050", "22.6975", "16.5625", "16.3950"}},
        {"gap just above half a cent keeps two decimals", F, 16.401, 6,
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

TEST(ReportFileTest, StoppedFileAfterASwissKeepsTheSwissFlagOfThePreviousFile) {
    Analysis analysis;
    ASSERT_EQ(analysis.Read("report_swiss.txt"), ReadStatus::Read);
    ASSERT_EQ(analysis.Read("report_stopped.txt"), ReadStatus::StoppedByCheck);
    const std::vector<std::string> lines = Lines(analysis.Report("report_stopped.txt", true));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Overview of Buchholz, Berger, Kalveron, Progressive before/after the last round:");
    EXPECT_EQ(analysis.reportMessages.shown, std::vector<std::string>{kReportFailure});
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
    const std::vector<std::string> expected = Lines(HeaderLine("report_swiss.txt") + ReportText(kSwissSection));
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

}  // namespace
}  // namespace tiebreak::report_test
