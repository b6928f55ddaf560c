// Report text worked out by hand for the fixtures report_swiss.txt and report_round_robin.txt.
#pragma once

namespace tiebreak::report_test {

// report_swiss.txt: six players, four rounds, the forfeit of round 2 unplayed on both lines.
// Before the cut (two rounds): A, B, C 1½; E 1; F ½; D 0. Final: A, B 3; E 2½; C 1½; D, F 1.
inline constexpr const char* kSwissSection = R"(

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

// The part that a selection of Buchholz, then Progressive adds: D and F are level on score and on
// Buchholz, so Progressive decides between them.
inline constexpr const char* kSwissCombinedPart = R"(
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

// report_round_robin.txt: eight players, each beats every later one (7, 6, ..., 0 points).
inline constexpr const char* kRoundRobinSection = R"(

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
// The selection Buchholz, then SB: every score is unique, Buchholz is consulted first.
inline constexpr const char* kRoundRobinCombinedPart = R"(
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



}  // namespace tiebreak::report_test
