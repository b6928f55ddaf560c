#include "input/crosstable_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/text_util.h"

namespace tiebreak {

namespace {

constexpr char kHalf = '\xBD';  // the half-point sign in Windows-1252

bool IsColourLetter(char c) {
    return c == 'W' || c == 'B' || c == 'w' || c == 'b';
}

// What a character can begin in a player line. The scan looks at each position once and lets the
// class of its character choose the one matcher that can take a token there. Plain and ColourUpper
// come first: IsPassive takes both with one comparison.
enum class ScanClass : uint8_t {
    Plain,        // begins no token and ends a pending number
    ColourUpper,  // "W" or "B": keeps a pending number ("+12W" is read from the sign)
    Digit,        // part of a number: an opponent, the rating, or nothing
    Blank,        // begins a round robin cell, an own cell, " -1 " or " : "
    ColourLower,  // "w" or "b": "12w1", "w+ "
    Colon,        // "12:W", ":+ "
    Sign,         // "+", "-", "=": "+W12", "+12W", "+BYE"
    Forfeit,      // "<", ">": "<9", ">9"
    Star,         // "***", an own cell
};

constexpr std::array<ScanClass, 256> MakeScanClasses() {
    std::array<ScanClass, 256> classes{};
    for (auto& c : classes) c = ScanClass::Plain;
    for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = ScanClass::Digit;
    classes[' '] = ScanClass::Blank;
    classes['W'] = classes['B'] = ScanClass::ColourUpper;
    classes['w'] = classes['b'] = ScanClass::ColourLower;
    classes[':'] = ScanClass::Colon;
    classes['+'] = classes['-'] = classes['='] = ScanClass::Sign;
    classes['<'] = classes['>'] = ScanClass::Forfeit;
    classes['*'] = ScanClass::Star;
    return classes;
}
constexpr std::array<ScanClass, 256> kScanClass = MakeScanClasses();
ScanClass ClassOf(char c) {
    return kScanClass[static_cast<unsigned char>(c)];
}
// Plain or an upper-case colour letter: with no number pending, neither begins nor changes anything.
static_assert(static_cast<int>(ScanClass::Plain) == 0 && static_cast<int>(ScanClass::ColourUpper) == 1,
              "the passive classes come first");
bool IsPassive(char c) {
    return ClassOf(c) <= ScanClass::ColourUpper;
}

// Characters after a blank that can make it the start of a token; behind any other character a
// blank only ends a pending number.
constexpr std::array<bool, 256> MakeAfterBlankTable() {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("-:01+=Xx*\xBD")) table[c] = true;
    return table;
}
constexpr std::array<bool, 256> kAfterBlank = MakeAfterBlankTable();

// The result a sign stands for: + a win, = a draw, - a loss.
int16_t SignResult(char c) {
    return c == '+' ? ResultWin : c == '=' ? ResultDraw : ResultLoss;
}
bool IsScore(char c) {
    return c == '1' || c == kHalf || c == '0';
}
// The result a score stands for: 1 a win, the half sign a draw, 0 a loss.
int16_t ScoreResult(char c) {
    return c == '1' ? ResultWin : c == kHalf ? ResultDraw : ResultLoss;
}
// The result of a round robin cell: "1" or "+" a win, the half sign or "=" a draw, "0" or "-" a
// loss; ResultNone for any other character.
int16_t CellResult(char c) {
    switch (c) {
        case '1':
        case '+':
            return ResultWin;
        case kHalf:
        case '=':
            return ResultDraw;
        case '0':
        case '-':
            return ResultLoss;
        default:
            return ResultNone;
    }
}
// The colour a colour letter of either case stands for.
int16_t ColourOf(char letter) {
    return UpperAscii(letter) == 'B' ? ColorBlack : ColorWhite;
}

// A token's first character and the three after it (blanks beyond the line's end).
struct TokenStart {
    size_t at;
    char c0, c1, c2, c3;
};

// The digits a match read behind a sign and a colour letter: the position after them and their
// value (the reading stops once the value passes 599).
struct SignDigits {
    size_t end;
    int64_t value;
};

// The first 30 characters of the line that names player p in a message.
class ShownPlayers {
  public:
    ShownPlayers(const TournamentModel& m, const std::vector<std::string>* lines) : m_(m), lines_(lines) {}
    std::string First30(int p) const {
        const auto i = static_cast<size_t>(p);
        const std::string& line = lines_ != nullptr && i < lines_->size() ? (*lines_)[i] : m_.PlayerLine[i];
        return line.substr(0, 30);
    }

  private:
    const TournamentModel& m_;
    const std::vector<std::string>* lines_;
};

// The number a message shows for player p: the file's start number where the file has them (TRF),
// else the number in the model.
int ShownNumber(const TournamentModel& m, int p) {
    if (p < 1 || p > MaxPlayers) return p;
    return m.StartNumber(p) > 0 ? m.StartNumber(p) : p;
}

// A loss answered by anything but a win, a draw by anything but a draw, a win by anything but a
// loss: the codes of a result and its answer add up to loss + win (1 + 3, 2 + 2, 3 + 1). Tested
// without branches, as the answers lie scattered over the model.
bool IsWrongAnswer(int16_t mine, int16_t theirs) {
    const bool result =
        static_cast<unsigned>(mine - ResultLoss) <= static_cast<unsigned>(ResultWin - ResultLoss);
    return result & (mine + theirs != ResultLoss + ResultWin);
}

// Rounds 0..rounds of the rows of players 0..PlayerCount, side by side: the answers the checks
// look up lie scattered over the players, and in rows sized for the longest file they would leave
// the nearest cache.
class CompactRows {
  public:
    template <typename RowOf>
    CompactRows(const TournamentModel& m, int rounds, RowOf rowOf)
        : stride_(static_cast<size_t>(std::max(rounds, 0)) + 1),
          values_(stride_ * (static_cast<size_t>(std::max<int>(m.PlayerCount, 0)) + 1)) {
        // Without players there is no row to look up, and the rounds need not fit one.
        if (m.PlayerCount < 1) return;
        for (int p = 0; p <= m.PlayerCount; ++p) {
            const int16_t* row = rowOf(p);
            std::copy(row, row + stride_, values_.begin() + static_cast<std::ptrdiff_t>(Index(p, 0)));
        }
    }
    // Round r of player o, for 0 <= o <= PlayerCount and 0 <= r <= rounds.
    int16_t At(int r, int o) const { return values_[Index(o, r)]; }

  private:
    size_t Index(int o, int r) const { return static_cast<size_t>(o) * stride_ + static_cast<size_t>(r); }
    size_t stride_;
    std::vector<int16_t> values_;
};

// Black answered by anything but white.
bool IsWrongColourAnswer(int16_t mine, int16_t theirs) {
    return (mine == ColorBlack) & (theirs != ColorWhite);
}

// Whether the row of player p may show a message or stop the file: an opponent outside 0..n or a
// wrong answer of an opponent 1..n other than p. Counted without a branch per round, as the
// answers follow no pattern; only the rows it flags take the checks one round at a time.
template <typename IsWrong>
bool RowFlagged(const int16_t* opponents, const int16_t* own, const CompactRows& answers, int p, int n,
                int rounds, IsWrong isWrong) {
    int flagged = 0;
    for (int r = 1; r <= rounds; ++r) {
        const int o = opponents[r];
        const bool inside = static_cast<unsigned>(o) <= static_cast<unsigned>(n);
        const int16_t theirs = answers.At(r, inside ? o : 0);
        flagged += static_cast<int>(!inside) | (static_cast<int>(o != 0) & static_cast<int>(o != p) &
                                                static_cast<int>(isWrong(own[r], theirs)));
    }
    return flagged != 0;
}

// The checks of a Swiss file: opponents within the file, results complementary, colours opposite.
// At most five wrong results and colours are shown.
bool CheckFile(const TournamentModel& m, Messages& messages, const ShownPlayers& players) {
    const int n = m.PlayerCount;
    const int rounds = m.RoundCount;
    m.CheckRowRounds(rounds);
    int shown = 0;
    const CompactRows answers(m, rounds, [&m](int p) { return m.ResultsOf(p); });
    for (int p = 1; p <= n; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        if (!RowFlagged(opponents, results, answers, p, n, rounds, IsWrongAnswer)) continue;
        for (int r = 1; r <= rounds; ++r) {
            const int o = opponents[r];
            if (o > n) {
                messages.show("Wrong opponent " + std::to_string(ShownNumber(m, o)) + " in round " +
                              std::to_string(r) + " for " + players.First30(p));
                return false;
            }
            if (o == 0 || o == p || shown >= 5) continue;
            const int16_t mine = results[r];
            const int16_t theirs = m.GameResult(r, o);
            if (IsWrongAnswer(mine, theirs)) {
                messages.show("Wrong result in round " + std::to_string(r) + " between " +
                              players.First30(p) + " and \r\n" + players.First30(o));
                ++shown;
            }
        }
    }
    if (shown < 5) {
        const CompactRows colorAnswers(m, rounds, [&m](int p) { return m.ColorsOf(p); });
        for (int p = 1; p <= n; ++p) {
            const int16_t* opponents = m.OpponentsOf(p);
            const int16_t* colors = m.ColorsOf(p);
            if (!RowFlagged(opponents, colors, colorAnswers, p, n, rounds, IsWrongColourAnswer)) continue;
            for (int r = 1; r <= rounds; ++r) {
                const int o = opponents[r];
                if (o == 0 || o == p || colors[r] == ColorNone || shown >= 5) continue;
                if (colors[r] == ColorBlack && m.GameColor(r, o) != ColorWhite) {
                    messages.show("Wrong color in round " + std::to_string(r) + " between " +
                                  players.First30(p) + " and \r\n" + players.First30(o));
                    ++shown;
                }
            }
        }
    }
    return shown == 0;
}

// What one pass over the rows of a Swiss file finds: whether a row may show a message or stop the
// file, and the entries that name the player himself (the unplayed games).
struct RowScan {
    bool flagged = false;
    int32_t unplayed = 0;
};

// The rows of a Swiss file as ScanRows reads them: row 0 of each kind, from which the row of any
// player lies `stride` entries on per player.
struct SwissRows {
    const int16_t* opponents0;
    const int16_t* results0;
    const int16_t* colors0;
    std::ptrdiff_t stride;
    int n;
};

// Whether round r of player p may show a message or stop the file, by the tests of RowFlagged
// for results and colours at once; `unplayed` counts an entry that names the player himself.
bool EntryFlagged(const SwissRows& rows, int p, int r, int32_t& unplayed) {
    const std::ptrdiff_t own = p * rows.stride + r;
    const int o = rows.opponents0[own];
    unplayed += static_cast<int32_t>(o == p);
    if (static_cast<unsigned>(o) > static_cast<unsigned>(rows.n)) return true;
    // The rows of 0 and of p are looked up as well, and their answers left aside.
    const std::ptrdiff_t theirs = o * rows.stride + r;
    // Both tests always run: one branch for the two.
    const bool wrong = (static_cast<int>(IsWrongAnswer(rows.results0[own], rows.results0[theirs])) |
                        static_cast<int>(IsWrongColourAnswer(rows.colors0[own], rows.colors0[theirs]))) != 0;
    return wrong & (o != 0) & (o != p);
}

#if defined(__SSE2__)
// Rounds r..r + 7 of player p at once (all within the rows), as EntryFlagged tests them one by
// one: the answers are gathered, the tests run on eight entries side by side. The sums of results
// wrap at 16 bits only far from 4 (a result is 1..3 where it counts), so they tell as the wider ones.
bool EightEntriesFlagged(const SwissRows& rows, int p, int r, int32_t& unplayed) {
    const std::ptrdiff_t own = p * rows.stride + r;
    const auto load = [](const int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i o = load(rows.opponents0 + own);
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(o, zero),
                                         _mm_cmpgt_epi16(o, _mm_set1_epi16(static_cast<int16_t>(rows.n))));
    if (_mm_movemask_epi8(outside) != 0) return true;
    std::array<int16_t, 8> theirResults;  // each written below before it is read
    std::array<int16_t, 8> theirColors;
    for (int k = 0; k < 8; ++k) {
        const std::ptrdiff_t theirs = rows.opponents0[own + k] * rows.stride + r + k;
        theirResults[static_cast<size_t>(k)] = rows.results0[theirs];
        theirColors[static_cast<size_t>(k)] = rows.colors0[theirs];
    }
    const __m128i mine = load(rows.results0 + own);
    const __m128i hasResult = _mm_and_si128(_mm_cmpgt_epi16(mine, _mm_set1_epi16(ResultLoss - 1)),
                                            _mm_cmplt_epi16(mine, _mm_set1_epi16(ResultWin + 1)));
    const __m128i answered = _mm_cmpeq_epi16(_mm_add_epi16(mine, load(theirResults.data())),
                                             _mm_set1_epi16(ResultLoss + ResultWin));
    const __m128i black = _mm_cmpeq_epi16(load(rows.colors0 + own), _mm_set1_epi16(ColorBlack));
    const __m128i white = _mm_cmpeq_epi16(load(theirColors.data()), _mm_set1_epi16(ColorWhite));
    const __m128i wrong = _mm_or_si128(_mm_andnot_si128(answered, hasResult), _mm_andnot_si128(white, black));
    const __m128i self = _mm_cmpeq_epi16(o, _mm_set1_epi16(static_cast<int16_t>(p)));
    const __m128i aside = _mm_or_si128(self, _mm_cmpeq_epi16(o, zero));
    // Each entry gives two bits of the masks. An entry naming the player himself is rare, and
    // without a popcount instruction in the target std::popcount is a library call.
    if (const int selfBits = _mm_movemask_epi8(self); selfBits != 0)
        unplayed += static_cast<int32_t>(std::popcount(static_cast<unsigned>(selfBits)) / 2);
    return _mm_movemask_epi8(_mm_andnot_si128(aside, wrong)) != 0;
}
#endif

// Whether any row may show a message or stop the file, by the tests of RowFlagged for results and
// colours at once: a file that passes both shows nothing and stops nowhere.
RowScan ScanRows(const TournamentModel& m) {
    RowScan scan;
    const int n = m.PlayerCount;
    const int rounds = m.RoundCount;
    if (n < 1) return scan;
    // The rows are reached from row 0 below, without the checked look-up of each player's row.
    if (n > MaxPlayers) RaiseRunTimeError("player index out of range");
    // Rows lie at one distance from each other: an opponent's answer is found from row 0.
    const SwissRows rows{m.OpponentsOf(0), m.ResultsOf(0), m.ColorsOf(0), m.ResultsOf(1) - m.ResultsOf(0), n};
    int32_t unplayed = 0;
    for (int p = 1; p <= n; ++p) {
        int r = 1;
#if defined(__SSE2__)
        for (; r + 7 <= rounds; r += 8) {
            if (EightEntriesFlagged(rows, p, r, unplayed)) {
                scan.flagged = true;
                return scan;
            }
        }
#endif
        for (; r <= rounds; ++r) {
            if (EntryFlagged(rows, p, r, unplayed)) {
                scan.flagged = true;
                return scan;
            }
        }
    }
    scan.unplayed = unplayed;
    return scan;
}

void CountGames(TournamentModel& m) {
    m.CheckRowRounds(m.RoundCount);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        for (int r = 1; r <= m.RoundCount; ++r) {
            if (opponents[r] == p) {
                ++m.UnplayedGameCount;
            } else {
                ++m.PlayedGameCount;
            }
        }
    }
}

// Points of one stored result: Score, and AdjustedScore under the average rule.
struct Points {
    double score;
    double adjusted;
};

Points PointsOf(int16_t result, bool unplayed, bool roundRobinCell, bool average) {
    const double score = ResultPoints(result);
    if (!unplayed || roundRobinCell || result == ResultDraw || average) return {score, score};
    return {score, 0.5};  // unplayed win or loss with the average rule off
}

// One to three digits at `at` and a character that is no digit: their count and value; a count
// of 0 when there is no digit or a fourth one.
struct SmallNumber {
    size_t count;
    int64_t value;
};
SmallNumber ReadSmallNumber(const char* at) {
    const auto digit = [at](size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(at[k])) - '0';
    };
    const unsigned d0 = digit(0);
    if (d0 > 9) return {0, 0};
    const unsigned d1 = digit(1);
    if (d1 > 9) return {1, d0};
    const unsigned d2 = digit(2);
    if (d2 > 9) return {2, d0 * 10 + d1};
    if (digit(3) <= 9) return {0, 0};
    return {3, d0 * 100 + d1 * 10 + d2};
}

// A game in one of the four usual shapes at s, right after a blank (no number pending): "12:W",
// "12w1 ", "+W12" and "+12W ", with one to three digits, read as the scan of its characters would
// take it. `end` is the position the scan goes on from; 0 leaves anything else (a number that may
// be the rating, other letters) to that scan.
struct UsualGame {
    size_t end = 0;
    int64_t opponent = 0;
    int16_t result = ResultNone;
    int16_t color = ColorNone;
    bool keepsNumber = false;  // "+W12", "+12W": the scan reads the digits as a pending number
};

[[gnu::always_inline]] inline UsualGame ReadUsualGame(const char* line, size_t s, int64_t plainNumberLimit) {
    const char c0 = line[s];
    if (IsDigit(c0)) {
        // "12:W" (an upper-case letter) or "12w1 ".
        const SmallNumber number = ReadSmallNumber(line + s);
        if (number.count == 0 || number.value > plainNumberLimit) return {};
        const size_t j = s + number.count;
        const char a = line[j];
        const char b = line[j + 1];
        if (a == ':') {
            const int16_t result = b == 'W'   ? ResultWin
                                   : b == 'D' ? ResultDraw
                                   : b == 'L' ? ResultLoss
                                              : ResultNone;
            if (result == ResultNone) return {};
            return {j + 2, number.value, result, ColorWhite, false};
        }
        if ((a == 'w' || a == 'b') && IsScore(b) && line[j + 2] == ' ')
            return {j + 2, number.value, ScoreResult(b), a == 'b' ? ColorBlack : ColorWhite, false};
        return {};
    }
    if (c0 != '+' && c0 != '=' && c0 != '-') return {};
    const char c1 = line[s + 1];
    if (c1 == 'W' || c1 == 'B') {
        // "+W12": the digits stay pending behind the game.
        const SmallNumber number = ReadSmallNumber(line + s + 2);
        if (number.count == 0 || number.value > plainNumberLimit) return {};
        return {s + 2 + number.count, number.value, SignResult(c0), ColourOf(c1), true};
    }
    // "+12W ", "+12b ": a colour letter and a blank behind the digits; the scan reads the digits
    // again behind the game, so they stay pending up to the blank.
    const SmallNumber number = ReadSmallNumber(line + s + 1);
    const size_t j = s + 1 + number.count;
    if (number.count == 0 || !IsColourLetter(line[j]) || line[j + 1] != ' ' ||
        number.value > plainNumberLimit)
        return {};
    return {j + 1, number.value, SignResult(c0), ColourOf(line[j]), true};
}

// The scan state of one player line and of the file being read.
class Reader {
  public:
    Reader(TournamentModel& m, Messages& messages) : m_(m), messages_(messages) {
        // Room for the usual lines and their pad at once, rather than growing on the first ones.
        line_.reserve(LineRoom);
    }

    // `truncated`: the input goes on beyond `text`, which holds its first MaxInputFileBytes.
    ReadResult Run(std::string_view text, bool truncated);
    // The file could not be opened or read; `problem` says why, in words for a terminal.
    ReadResult OpenFailed(std::string problem);

  private:
    void ReadLines(std::string_view text, bool truncated);
    void TakeLine(std::string_view line);
    [[noreturn]] void BoundExceeded(std::string_view line, std::string reason);
    void ScanPlayerLine();
    // The line being read, without the blanks that pad it.
    std::string_view Line() const { return {line_.data(), lineSize_}; }
    // The matchers of the scan, one per family of tokens, each for the positions whose character
    // can begin one of its tokens. Each returns the position after the characters it examined
    // alone; the tokens themselves may overlap the next positions, which are scanned as well.
    [[gnu::always_inline]] size_t TakeDigits(const char* line, size_t i);
    [[gnu::always_inline]] size_t TakeBlanksAndGames(const char* line, size_t i, size_t len);
    // Not a matcher: the run of played games that TakeBlanksAndGames found (see there for what
    // it returns).
    [[gnu::always_inline]] size_t TakePlayedGames(const char* line, UsualGame game, size_t len);
    int64_t TakeLargeNumber(int64_t pending);
    void MatchAfterBlank(const TokenStart& t);
    void MatchAfterColourLetter(const TokenStart& t);
    void MatchAfterColon(const TokenStart& t);
    SignDigits MatchAfterSign(const char* line, const TokenStart& t);
    void MatchSignNumberColour(const char* line, const TokenStart& t);
    void MatchRoundRobinCell(const TokenStart& t, int16_t cell);
    void StoreUnplayed(int16_t result, int16_t color);
    bool HasRoom() const { return g_ < MaxRounds; }
    [[gnu::always_inline]] void StoreResult(int16_t result, int64_t opponent, int16_t color, bool unplayed,
                                            bool roundRobinCell);
    void StoreLineInModel();
    void EndOfPlayerLine();
    void CompletePlayerOneBefore();
    ReadResult Finish(ReadStatus status);
    ReadResult ParseError();

    TournamentModel& m_;
    Messages& messages_;
    // The last line read, tabs replaced, followed by LinePad blanks: the matchers look a few
    // characters ahead without testing for the line's end, which reads as blanks, and the search
    // for tabs and stars reads sixteen characters at a time.
    static constexpr size_t LinePad = 16;
    static constexpr size_t LineRoom = 256;
    std::string line_;
    size_t lineSize_ = 0;
    int64_t lineNumber_ = 0;
    int firstLineCount_ = 100;  // results on the first player line: the columns a grid can have
    int32_t resultTotal_ = 0;
    bool showLineNumber_ = false;  // a bound of the input ended the file at line lineNumber_
    std::string problem_;

    // Scan of one player line.
    int p_ = 0;
    int64_t pending_ = 0;  // the number read so far in front of a token; 0 when none
    bool ratingTaken_ = false;
    int64_t plainNumberLimit_ = 600;  // above it a number needs a look: the rating or an overflow
    int g_ = 0;
    int column_ = 0;
    // The rows the line's entries go to (round g_ at most MaxRounds), and its points in halves
    // until the line ends: the model takes the points and the rounds written at once.
    bool lineOpen_ = false;
    int beforeRounds_ = 0;  // rounds of the before stage as the lines so far give it
    int scoreHalves_ = 0, adjustedHalves_ = 0, beforeScoreHalves_ = 0, beforeAdjustedHalves_ = 0;
    TournamentModel::WritableRows rows_{};
};

void Reader::BoundExceeded(std::string_view line, std::string reason) {
    line_.assign(line.substr(0, 80));
    lineSize_ = line_.size();
    for (char& c : line_) {
        if (c == '\t') c = ' ';
    }
    showLineNumber_ = true;
    problem_ = std::move(reason);
    RaiseRunTimeError("input bound exceeded");
}

void Reader::ReadLines(std::string_view text, bool truncated) {
    LineSplitter lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        if (line.size() > MaxInputLineBytes) {
            ++lineNumber_;
            BoundExceeded(line, "line " + std::to_string(lineNumber_) + " is longer than " +
                                    std::to_string(MaxInputLineBytes) + " bytes");
        }
        if (truncated && line.data() + line.size() == text.data() + text.size()) {
            // The last line of a cut input has no end: the limit falls inside it.
            ++lineNumber_;
            BoundExceeded(line, "the file is larger than 64 MiB");
        }
        TakeLine(line);
    }
    if (truncated) {
        // The input ends right after a line end: the limit falls on the next line.
        ++lineNumber_;
        BoundExceeded({}, "the file is larger than 64 MiB");
    }
}

// True when the line holds " *** " (the own cells of a double round robin); stars are rare, so
// the search goes from star to star.
bool HasTripleStar(std::string_view line) {
    for (size_t star = line.find('*'); star != std::string_view::npos; star = line.find('*', star + 1)) {
        if (star > 0 && line.compare(star - 1, 5, " *** ") == 0) return true;
    }
    return false;
}

// Whether the line has a tab or a star, the characters that need a second look; `padded` holds
// the line and at least 15 more characters, none of them a tab or a star.
bool HasTabOrStar(const char* padded, size_t size) {
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i star = _mm_set1_epi8('*');
    for (size_t i = 0; i < size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, tab), _mm_cmpeq_epi8(chunk, star))) != 0)
            return true;
    }
    return false;
#else
    const std::string_view line(padded, size);
    return line.find_first_of("\t*") != std::string_view::npos;
#endif
}

void Reader::TakeLine(std::string_view line) {
    line_.assign(line);
    line_.append(LinePad, ' ');
    lineSize_ = line.size();
    ++lineNumber_;
    if (HasTabOrStar(line_.data(), lineSize_)) {
        std::replace(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>(lineSize_), '\t', ' ');
        if (HasTripleStar(Line())) m_.IsDoubleRoundRobin = FlagTrue;
    }
    if (IsPlayerLine(Line())) ScanPlayerLine();
}

void Reader::ScanPlayerLine() {
    if (m_.PlayerCount >= MaxPlayers) RaiseRunTimeError("more than 1000 player lines");
    m_.PlayerCount = static_cast<int16_t>(m_.PlayerCount + 1);
    p_ = m_.PlayerCount;
    m_.PlayerLine[static_cast<size_t>(p_)] = Line();
    pending_ = 0;
    ratingTaken_ = false;
    plainNumberLimit_ = 600;
    g_ = 0;
    column_ = 0;
    lineOpen_ = true;
    rows_ = m_.RowsForWriting(p_);
    beforeRounds_ = m_.RoundCount - m_.RoundsToCut;
    scoreHalves_ = adjustedHalves_ = beforeScoreHalves_ = beforeAdjustedHalves_ = 0;

    const char* const padded = line_.data();
    const size_t len = lineSize_;
    auto at = [padded](size_t i) { return padded[i]; };
    size_t i = 0;
    while (i < len) {
        const char c0 = padded[i];
        switch (ClassOf(c0)) {
            case ScanClass::Plain:
                // A name or a note: nothing begins here, and a pending number ends.
                pending_ = 0;
                do ++i;
                while (IsPassive(padded[i]));
                continue;
            case ScanClass::Digit:
                i = TakeDigits(padded, i);
                continue;
            case ScanClass::ColourUpper:
                // Behind a pending number the letter keeps it; else it begins a passive run.
                if (pending_ != 0) break;
                do ++i;
                while (IsPassive(padded[i]));
                continue;
            case ScanClass::Blank:
                i = TakeBlanksAndGames(padded, i, len);
                continue;
            case ScanClass::ColourLower:
                MatchAfterColourLetter(TokenStart{i, c0, at(i + 1), at(i + 2), at(i + 3)});
                // "12w1 ": with no number pending, the score behind the letter begins nothing and
                // leaves none; the blank after it is next.
                if (pending_ == 0 && at(i + 2) == ' ' && IsScore(at(i + 1))) {
                    i += 2;
                    continue;
                }
                break;
            case ScanClass::Colon:
                MatchAfterColon(TokenStart{i, c0, at(i + 1), at(i + 2), at(i + 3)});
                // "12:W": with no number pending, the letter behind the colon begins nothing.
                if (pending_ == 0 && (at(i + 1) == 'W' || at(i + 1) == 'D' || at(i + 1) == 'L')) {
                    i += 2;
                    continue;
                }
                break;
            case ScanClass::Sign: {
                pending_ = 0;
                const SignDigits digits =
                    MatchAfterSign(padded, TokenStart{i, c0, at(i + 1), at(i + 2), at(i + 3)});
                if (ClassOf(at(i + 1)) == ScanClass::ColourUpper) {
                    // "+W12": the letter begins nothing; the digits behind it are the pending number.
                    // Read whole by the match, they need no second reading unless a number was kept
                    // in front of them or they reach the rating's range.
                    if (pending_ == 0 && !IsDigit(padded[digits.end]) && digits.value <= plainNumberLimit_) {
                        pending_ = digits.value;
                        i = digits.end;
                        continue;
                    }
                    i += 2;
                    if (IsDigit(padded[i])) i = TakeDigits(padded, i);
                    continue;
                }
                break;
            }
            case ScanClass::Forfeit:
                // A game won or lost by forfeit in the sign-opponent-colour notation: ">9", "<9".
                pending_ = 0;
                if (HasRoom() && IsDigit(at(i + 1)))
                    StoreUnplayed(c0 == '>' ? ResultWin : ResultLoss, ColorWhite);
                break;
            case ScanClass::Star:
                // "***": the player's own cell of a double round robin takes its column.
                pending_ = 0;
                if (at(i + 1) == '*' && at(i + 2) == '*') ++column_;
                break;
        }
        ++i;
    }
    StoreLineInModel();
    EndOfPlayerLine();
}

// Digits: the opponent number of the notations that write it first ("12w1", "12:W"), and the
// first number above 600 on the line, which is the rating.
inline size_t Reader::TakeDigits(const char* line, size_t i) {
    int64_t pending = pending_;
    int64_t limit = plainNumberLimit_;
    auto digit = static_cast<unsigned>(static_cast<unsigned char>(line[i])) - '0';
    do {
        pending = pending * 10 + digit;
        if (pending > limit) {
            pending = TakeLargeNumber(pending);
            limit = plainNumberLimit_;  // raised once the rating is taken
        }
        ++i;
        digit = static_cast<unsigned>(static_cast<unsigned char>(line[i])) - '0';
    } while (digit <= 9);
    pending_ = pending;
    return i;
}

// From a played game of the usual shapes: the game and those that follow it word by word, each
// with the blanks in front of it, while the row has room. They are stored as StoreResult stores a
// played game, with the line's tallies held in locals until the run ends. Returns the position
// after the last game stored, or the last blank before the first word it did not take.
inline size_t Reader::TakePlayedGames(const char* line, UsualGame game, size_t len) {
    int g = g_;
    int halves = 0, beforeHalves = 0;
    const int64_t limit = plainNumberLimit_;
    const int beforeRounds = beforeRounds_;
    const TournamentModel::WritableRows rows = rows_;
    size_t i = 0;
    int64_t pending = 0;
    while (true) {
        ++g;
        const auto r = static_cast<size_t>(g);
        rows.opponents[r] = static_cast<int16_t>(game.opponent);
        rows.results[r] = game.result;
        rows.colors[r] = game.color;
        // A usual game's result is a loss, a draw or a win: 0, 1 or 2 halves.
        const int gameHalves = game.result - ResultLoss;
        halves += gameHalves;
        beforeHalves += beforeRounds >= g ? gameHalves : 0;
        i = game.end;
        if (i >= len || line[i] != ' ') {
            pending = game.keepsNumber ? game.opponent : 0;
            break;
        }
        while (line[i + 1] == ' ') ++i;
        if (i + 1 >= len || g >= MaxRounds) break;
        game = ReadUsualGame(line, i + 1, limit);
        // A game against 0 is an unplayed one, stored the long way.
        if (game.end == 0 || game.opponent == 0) break;
    }
    g_ = g;
    scoreHalves_ += halves;
    adjustedHalves_ += halves;
    beforeScoreHalves_ += beforeHalves;
    beforeAdjustedHalves_ += beforeHalves;
    pending_ = pending;
    return i;
}

// From the blank at i: the run of blanks, the token its last blank can begin, and then word by word
// the games of the usual shapes, each with the blanks in front of the next. Returns the position
// the scan goes on from.
inline size_t Reader::TakeBlanksAndGames(const char* line, size_t i, size_t len) {
    while (true) {
        // Of a run of blanks only the last can begin a token.
        pending_ = 0;
        while (line[i + 1] == ' ') ++i;
        // A run into the blanks that pad the line ends it.
        if (i + 1 >= len) return len;
        // A usual game has no blank among its first three characters, so the tokens that begin
        // at the blank cannot be there as well.
        const UsualGame game = HasRoom() ? ReadUsualGame(line, i + 1, plainNumberLimit_) : UsualGame{};
        if (game.end == 0) {
            // A token after a blank has a blank as its third or fourth character.
            if (kAfterBlank[static_cast<unsigned char>(line[i + 1])] &&
                (line[i + 2] == ' ' || line[i + 3] == ' '))
                MatchAfterBlank(TokenStart{i, ' ', line[i + 1], line[i + 2], line[i + 3]});
            // A number behind the blanks (a rating, a score) is read at once.
            if (IsDigit(line[i + 1])) return TakeDigits(line, i + 1);
            return i + 1;
        }
        size_t end = game.end;
        if (game.opponent == 0) {
            // An unplayed game: the number it leaves pending is 0 as well.
            StoreResult(game.result, 0, game.color, false, false);
        } else {
            end = TakePlayedGames(line, game, len);
        }
        if (end >= len || line[end] != ' ') return end;
        i = end;
    }
}

// A number above the plain limit: the line's rating when none was taken yet (the number starts
// again), else a number that must still fit 32 bits.
int64_t Reader::TakeLargeNumber(int64_t pending) {
    if (pending > std::numeric_limits<int32_t>::max()) RaiseRunTimeError("pending number overflow");
    if (ratingTaken_) return pending;
    if (pending > std::numeric_limits<int16_t>::max()) RaiseRunTimeError("rating overflow");
    m_.Rating(p_) = static_cast<int16_t>(pending);
    ratingTaken_ = true;
    plainNumberLimit_ = std::numeric_limits<int32_t>::max();
    return 0;
}

// After a blank: an unplayed game with its points (" -1 ", " -½ ", " -0 "), an unplayed round of
// the colon notation (" : ", " 0: "), a round robin cell (" 1 ", " ½ ", " 0 ", " + ", " = ",
// " - ") or the player's own cell (" X ", " x ", " * ").
void Reader::MatchAfterBlank(const TokenStart& t) {
    if (t.c2 == ' ') {
        if (t.c1 == ':') {
            if (HasRoom()) StoreUnplayed(ResultLoss, ColorWhite);
            return;
        }
        const int16_t cell = CellResult(t.c1);
        if (cell != ResultNone) return MatchRoundRobinCell(t, cell);
        if (t.c1 == 'X' || t.c1 == 'x' || t.c1 == '*') ++column_;
        return;
    }
    if (!HasRoom() || t.c3 != ' ') return;
    if (t.c1 == '-' && IsScore(t.c2)) StoreUnplayed(ScoreResult(t.c2), ColorWhite);
    if (t.c1 == '0' && t.c2 == ':') StoreUnplayed(ResultLoss, ColorWhite);
}

// After a lower-case colour letter: opponent, colour, result ("12w1", "5b½", "7w0", then a blank),
// or an unplayed game ("w+ ", "b+ " won, "w- ", "b- " lost; only "b+" keeps its colour).
void Reader::MatchAfterColourLetter(const TokenStart& t) {
    if (t.c2 != ' ') return;
    if (IsScore(t.c1)) {
        if (HasRoom()) StoreResult(ScoreResult(t.c1), pending_, ColourOf(t.c0), false, false);
    } else if (HasRoom()) {
        if (t.c1 == '+') StoreUnplayed(ResultWin, t.c0 == 'b' ? ColorBlack : ColorWhite);
        if (t.c1 == '-') StoreUnplayed(ResultLoss, ColorWhite);
    }
}

// After a colon: opponent, colon, result ("12:W", "5:D", "7:L", the letter in either case), or an
// unplayed game (":+ " won, ":- " lost).
void Reader::MatchAfterColon(const TokenStart& t) {
    const char letter = UpperAscii(t.c1);
    if (letter == 'W' || letter == 'D' || letter == 'L') {
        if (HasRoom()) {
            StoreResult(letter == 'W'   ? ResultWin
                        : letter == 'D' ? ResultDraw
                                        : ResultLoss,
                        pending_, ColorWhite, false, false);
        }
    } else if (HasRoom() && t.c2 == ' ') {
        if (t.c1 == '+') StoreUnplayed(ResultWin, ColorWhite);
        if (t.c1 == '-') StoreUnplayed(ResultLoss, ColorWhite);
    }
}

// After a sign: sign, colour letter, opponent ("+W12", "=B5", "-w7"), sign, opponent, colour
// letter ("+12W", "=5b") or a bye with its points ("+BYE", "=BYE", "-BYE"). Behind a sign and a
// colour letter the opponent number is read at once, while it is at most 599.
SignDigits Reader::MatchAfterSign(const char* line, const TokenStart& t) {
    SignDigits digits{t.at + 2, 0};
    if (IsColourLetter(t.c1)) {
        int64_t value = 0;
        size_t j = t.at + 2;
        for (; IsDigit(line[j]) && value <= 599; ++j) value = value * 10 + (line[j] - '0');
        digits = {j, value};
        pending_ = value;
        if (IsDigit(t.c2)) {
            if (HasRoom()) StoreResult(SignResult(t.c0), pending_, ColourOf(t.c1), false, false);
            return digits;
        }
    } else if (IsDigit(t.c1)) {
        // A minus, one digit and a blank ("-1 ") is an unplayed game, taken at the blank before.
        if (!(t.c0 == '-' && t.c2 == ' ') && HasRoom()) MatchSignNumberColour(line, t);
        return digits;
    }
    if (HasRoom() && t.c1 == 'B' && t.c2 == 'Y' && t.c3 == 'E') StoreUnplayed(SignResult(t.c0), ColorWhite);
    return digits;
}

// Sign, opponent, colour letter: the opponent and the letter are read from the six characters
// from the sign on; without a letter there is no token.
void Reader::MatchSignNumberColour(const char* line, const TokenStart& t) {
    char letter = ' ';
    int64_t number = pending_;
    ParseOpponentWindow(std::string_view(line + t.at, 6), number, letter);
    if (letter != 'W' && letter != 'B') return;
    pending_ = number;
    StoreResult(SignResult(t.c0), pending_, letter == 'B' ? ColorBlack : ColorWhite, false, false);
}

// A cell of the round robin grid: the cell's column is the opponent; the first such cell marks
// the file as a round robin.
void Reader::MatchRoundRobinCell(const TokenStart& t, int16_t cell) {
    if (!(m_.IsDoubleRoundRobin != FlagFalse && g_ % 2 == 1)) ++column_;
    if (m_.IsRoundRobin == FlagFalse) {
        std::string message = "RoundRobin determined based on '";
        message += t.c0;
        message += t.c1;
        message += t.c2;
        message += "' in line " + std::to_string(lineNumber_) + "\r\n";
        message += Line();
        messages_.show(message);
        m_.IsRoundRobin = FlagTrue;
    }
    if (HasRoom() && column_ <= firstLineCount_ + 1) StoreResult(cell, column_, ColorNone, false, true);
}

void Reader::StoreUnplayed(int16_t result, int16_t color) {
    StoreResult(result, 0, color, true, false);
}

inline void Reader::StoreResult(int16_t result, int64_t opponent, int16_t color, bool unplayedToken,
                                bool roundRobinCell) {
    // A round-robin cell is a played game against its column, also column 0 (a double round robin
    // line with an odd number of results before its first cell).
    const bool played = !unplayedToken && (opponent > 0 || roundRobinCell);
    if (played && opponent > std::numeric_limits<int16_t>::max())
        RaiseRunTimeError("opponent number overflow");
    ++g_;
    const auto r = static_cast<size_t>(g_);
    rows_.opponents[r] = played ? static_cast<int16_t>(opponent) : static_cast<int16_t>(p_);
    rows_.results[r] = result;
    rows_.colors[r] = color;
    if (played && !roundRobinCell) pending_ = 0;
    // Points in halves, as PointsOf gives them: sums of halves are exact, so the doubles the line
    // ends with are the ones a sum of PointsOf would give.
    const int score = (result == ResultWin ? 2 : 0) + (result == ResultDraw ? 1 : 0);
    const bool halfForUnplayed = !played && !roundRobinCell && result != ResultDraw && !m_.UnplayedAverage;
    const int adjusted = halfForUnplayed ? 1 : score;
    scoreHalves_ += score;
    adjustedHalves_ += adjusted;
    if (beforeRounds_ >= g_) {
        beforeScoreHalves_ += score;
        beforeAdjustedHalves_ += adjusted;
    }
}

// The points and the rounds of the line so far into the model: at the line's end, or when a
// run-time error ends the file inside the line.
void Reader::StoreLineInModel() {
    lineOpen_ = false;
    m_.NoteRoundsWritten(g_);
    m_.Score(StageAfter, p_) += scoreHalves_ * 0.5;
    m_.AdjustedScore(StageAfter, p_) += adjustedHalves_ * 0.5;
    m_.Score(StageBefore, p_) += beforeScoreHalves_ * 0.5;
    m_.AdjustedScore(StageBefore, p_) += beforeAdjustedHalves_ * 0.5;
}

void Reader::EndOfPlayerLine() {
    if (g_ > m_.RoundCount) m_.RoundCount = static_cast<int16_t>(g_);
    if (resultTotal_ + g_ > std::numeric_limits<int16_t>::max()) RaiseRunTimeError("result total overflow");
    resultTotal_ += g_;
    if (m_.PlayerCount == 1) firstLineCount_ = g_;
}

void Reader::CompletePlayerOneBefore() {
    for (int r = 1; r <= MaxRounds && m_.RoundCount - m_.RoundsToCut >= r; ++r) {
        const int16_t result = m_.GameResult(r, 1);
        if (result == ResultNone) continue;
        const Points points = PointsOf(result, m_.Opponent(r, 1) == 1, false, m_.UnplayedAverage);
        m_.Score(StageBefore, 1) += points.score;
        m_.AdjustedScore(StageBefore, 1) += points.adjusted;
    }
}

ReadResult Reader::Finish(ReadStatus status) {
    line_.resize(lineSize_);
    return ReadResult{status, std::move(line_), std::move(problem_)};
}

ReadResult Reader::ParseError() {
    if (showLineNumber_) {
        messages_.show("ParseError! Line: " + std::to_string(lineNumber_) + ": " + std::string(Trim(Line())));
        return Finish(ReadStatus::ParseError);
    }
    return Finish(ShowParseError(messages_, Line()));
}

ReadResult Reader::OpenFailed(std::string problem) {
    line_.clear();
    lineSize_ = 0;
    problem_ = std::move(problem);
    return ParseError();
}

ReadResult Reader::Run(std::string_view text, bool truncated) {
    try {
        ReadLines(text, truncated);
        if (m_.PlayerCount == 0) {
            messages_.show("No data found in input file!");
            return Finish(ReadStatus::NoData);
        }
        m_.RoundCount =
            static_cast<int16_t>(std::nearbyint(static_cast<double>(resultTotal_) / m_.PlayerCount));
        const ReadStatus checked = CheckAndCountGames(m_, messages_);
        if (checked != ReadStatus::Read) return Finish(checked);
        CompletePlayerOneBefore();
        return Finish(ReadStatus::Read);
    } catch (const RunTimeError&) {
        if (lineOpen_) StoreLineInModel();
        return ParseError();
    }
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// What a file that is not a regular file is, in words.
std::string KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

ssize_t ReadSome(int fd, char* buffer, size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Reads at most MaxInputFileBytes; `truncated` tells whether more followed. False on a read error
// (errno set). `size` is the size the file had when it was opened; a file that grew since is read
// on in small steps, never beyond the bound.
bool ReadBounded(int fd, off_t size, std::string& text, bool& truncated) {
    text.resize(std::min(static_cast<size_t>(std::max<off_t>(size, 0)), MaxInputFileBytes));
    size_t used = 0;
    truncated = false;
    while (used < text.size()) {
        const ssize_t got = ReadSome(fd, text.data() + used, text.size() - used);
        if (got < 0) return false;
        if (got == 0) {
            text.resize(used);
            return true;
        }
        used += static_cast<size_t>(got);
    }
    std::array<char, 4096> more;  // written by each read before it is used
    while (true) {
        const ssize_t got = ReadSome(fd, more.data(), more.size());
        if (got < 0) return false;
        if (got == 0) return true;
        const size_t room = MaxInputFileBytes - text.size();
        if (static_cast<size_t>(got) > room) {
            text.append(more.data(), room);
            truncated = true;
            return true;
        }
        text.append(more.data(), static_cast<size_t>(got));
    }
}

// The characters at which IsPlayerLine looks: the second character of a notation that begins at
// a blank or at a lower-case colour letter, the Y of "BYE", and a colon. Names are made of other
// characters almost entirely, so most of a line passes with one look-up per character.
enum class LineMark : uint8_t { None, Second, Colon, Y };

constexpr std::array<LineMark, 256> MakeLineMarks() {
    std::array<LineMark, 256> marks{};
    for (auto& mark : marks) mark = LineMark::None;
    for (unsigned char c : std::string_view("012=-+<>\xBD")) marks[c] = LineMark::Second;
    marks[':'] = LineMark::Colon;
    marks['Y'] = LineMark::Y;
    return marks;
}
constexpr std::array<LineMark, 256> kLineMark = MakeLineMarks();

// The notations of IsPlayerLine that begin at the blank at i (i + 2 < n): " 0:", " 1 " and " 2 "
// (noted in one and two), " ½ ", " 0 ", a sign with an optional number and a colour letter
// (" +W", " -12b", " <5W") and an unplayed game with its points (" -1 ", " -½ ", " -0 ").
[[gnu::always_inline]] inline bool NotationAfterBlank(std::string_view line, size_t i, bool& one, bool& two) {
    const size_t n = line.size();
    const char a = line[i + 1];
    const char b = line[i + 2];
    if (b == ' ') {
        if (a == '1') one = true;
        if (a == '2') two = true;
        if (a == kHalf || a == '0') return true;
    }
    if (a == '0' && b == ':') return true;
    if (a == '=' || a == '-' || a == '+' || a == '<' || a == '>') {
        size_t j = i + 2;
        while (j < n && IsDigit(line[j])) ++j;
        if (j < n && IsColourLetter(line[j])) return true;
    }
    return a == '-' && (b == kHalf || b == '1' || b == '0') && i + 3 < n && line[i + 3] == ' ';
}

}  // namespace

ReadResult ReadCrosstableText(TournamentModel& m, const ReadOptions& options, Messages& messages,
                              std::string_view text) {
    StartInputFile(m, options);
    Reader reader(m, messages);
    const bool truncated = text.size() > MaxInputFileBytes;
    return reader.Run(text.substr(0, std::min(text.size(), MaxInputFileBytes)), truncated);
}

LoadedInput LoadInputFile(const std::string& directory, const std::string& fileName, InputOpening opening) {
    LoadedInput input;
    std::string path;
    path.reserve(directory.size() + 1 + fileName.size());
    path.append(directory).append(1, '/').append(fileName);
    auto failed = [&input](std::string problem) {
        input.bytes.clear();
        input.problem = std::move(problem);
        return std::move(input);
    };
    // The type is checked before opening, and opening never waits (a FIFO without a writer would
    // block an ordinary open); the open file is checked again in case the name changed meanwhile.
    struct stat info {};
    if (opening == InputOpening::LookFirst) {
        if (::stat(path.c_str(), &info) != 0) return failed("cannot be opened: " + SystemReason(errno));
        if (!S_ISREG(info.st_mode)) return failed(KindOfFile(info.st_mode));
    }
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return failed("cannot be opened: " + SystemReason(errno));
    if (::fstat(file.get(), &info) != 0) return failed("cannot be opened: " + SystemReason(errno));
    if (!S_ISREG(info.st_mode)) return failed(KindOfFile(info.st_mode));
    if (!ReadBounded(file.get(), info.st_size, input.bytes, input.truncated)) {
        return failed("cannot be read: " + SystemReason(errno));
    }
    return input;
}

ReadResult ReadCrosstableLoaded(TournamentModel& m, const ReadOptions& options, Messages& messages,
                                const LoadedInput& input, std::string_view text) {
    StartInputFile(m, options);
    Reader reader(m, messages);
    if (!input.problem.empty()) return reader.OpenFailed(input.problem);
    return reader.Run(text, input.truncated);
}

ReadResult ReadCrosstableFile(TournamentModel& m, const ReadOptions& options, Messages& messages,
                              const std::string& directory, const std::string& fileName) {
    const LoadedInput input = LoadInputFile(directory, fileName);
    return ReadCrosstableLoaded(m, options, messages, input, input.bytes);
}

void StartInputFile(TournamentModel& m, const ReadOptions& options) {
    m.RoundsToCut = RoundsToCutFromText(options.RoundsToCutText);
    m.UnplayedAverage = options.UnplayedAsAverage;
    m.ClearForNextFile();
}

ReadStatus CheckAndCountGames(TournamentModel& m, Messages& messages,
                              const std::vector<std::string>* shownLines) {
    m.CheckRowRounds(m.RoundCount);
    if (m.IsRoundRobin == FlagFalse) {
        const RowScan scan = ScanRows(m);
        if (!scan.flagged) {
            // Every entry is a played game or one that names the player himself.
            const int32_t entries = static_cast<int32_t>(std::max<int>(m.PlayerCount, 0)) *
                                    static_cast<int32_t>(std::max<int>(m.RoundCount, 0));
            m.UnplayedGameCount += scan.unplayed;
            m.PlayedGameCount += entries - scan.unplayed;
            return ReadStatus::Read;
        }
        if (!CheckFile(m, messages, ShownPlayers(m, shownLines))) return ReadStatus::StoppedByCheck;
    }
    CountGames(m);
    return ReadStatus::Read;
}

int16_t RoundsToCutFromText(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        value = value * 10 + (text[i++] - '0');
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < n && IsDigit(text[i])) {
            value += (text[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    skipBlanks();
    if (digits == 0 || i != n) return 2;
    double rounded = std::nearbyint(negative ? -value : value);
    if (rounded < 0) rounded = 0;
    if (rounded > MaxRounds) rounded = MaxRounds;
    return static_cast<int16_t>(rounded);
}

bool HasSignedColourToken(std::string_view line) {
    const size_t n = line.size();
    for (size_t i = 0; i + 2 < n; ++i) {
        if (line[i] != ' ') continue;
        const char s = line[i + 1];
        if (s != '=' && s != '-' && s != '+' && s != '<' && s != '>') continue;
        size_t j = i + 2;
        while (j < n && IsDigit(line[j])) ++j;
        if (j < n && IsColourLetter(line[j])) return true;
    }
    return false;
}

bool IsPlayerLine(std::string_view line) {
    const size_t n = line.size();
    bool colonWin = false, tColonWin = false, one = false, two = false;
    // Whether a notation shows at j, the character named by its mark.
    auto shows = [&](size_t j) {
        const char c = line[j];
        switch (kLineMark[static_cast<unsigned char>(c)]) {
            case LineMark::None:
                return false;
            case LineMark::Second: {
                if (j == 0 || j + 1 >= n) return false;
                const char before = line[j - 1];
                if (before == ' ') return NotationAfterBlank(line, j - 1, one, two);
                // "w1 ", "b½ ", "w- ", "b+ ": a colour letter, a result, a blank.
                return (before == 'w' || before == 'b') && c != '2' && c != '=' && c != '<' && c != '>' &&
                       line[j + 1] == ' ';
            }
            case LineMark::Colon:
                if (j + 1 < n) {
                    const char next = line[j + 1];
                    if (next == 'D' || next == 'L') return true;
                    if (next == 'W') {
                        colonWin = true;
                        if (j > 0 && line[j - 1] == 'T') tColonWin = true;
                    }
                }
                return false;
            case LineMark::Y:
                return j > 0 && j + 1 < n && line[j - 1] == 'B' && line[j + 1] == 'E';
        }
        return false;
    };
    auto marked = [&line](size_t j) {
        return static_cast<int>(kLineMark[static_cast<unsigned char>(line[j])] != LineMark::None);
    };
    // Whether a notation shows depends on its place alone, and the flags count only when none
    // shows anywhere, so the order of the look does not matter. It goes from the line's end: a
    // player line's results follow its name and rating.
    size_t i = n;
    for (; i >= 4; i -= 4) {
        if ((marked(i - 4) | marked(i - 3) | marked(i - 2) | marked(i - 1)) == 0) continue;
        if (shows(i - 1) || shows(i - 2) || shows(i - 3) || shows(i - 4)) return true;
    }
    for (; i > 0; --i) {
        if (shows(i - 1)) return true;
    }
    return (colonWin && !tColonWin) || (one && !two);
}

void ParseOpponentWindow(std::string_view window, int64_t& number, char& letter) {
    int64_t value = 0;
    bool digits = false;
    for (char raw : window) {
        const char c = UpperAscii(raw);
        if (IsDigit(c)) {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c == 'W' || (c == 'B' && digits)) {
            letter = c;
            break;
        } else if (digits) {
            letter = ' ';
            value = 0;
            break;
        }
    }
    if (letter == 'W' || letter == 'B') number = value;
}

bool WindowHasColour(std::string_view window) {
    int64_t number = 0;
    char letter = '\0';
    ParseOpponentWindow(window, number, letter);
    return letter == 'W' || letter == 'B';
}

}  // namespace tiebreak
