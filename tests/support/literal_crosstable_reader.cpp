// The crosstable reader as it scanned before the token-level scanner: every position offered to
// each rule in turn. Kept as the reference the fast reader must equal on every input.
#include "support/literal_crosstable_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "model/text_util.h"

namespace tiebreak::test {

namespace {

constexpr char kHalf = '\xBD';  // the half-point sign in Windows-1252

bool IsColourLetter(char c) {
    return c == 'W' || c == 'B' || c == 'w' || c == 'b';
}
// Characters at which no scan rule can start a token or keep a pending number.
constexpr std::array<bool, 256> MakePlainTable() {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) plain[static_cast<size_t>(c)] = true;
    for (unsigned char c : std::string_view("0123456789 :wbWB+-=<>*")) plain[c] = false;
    return plain;
}
constexpr std::array<bool, 256> kPlain = MakePlainTable();
bool IsPlainCharacter(char c) {
    return kPlain[static_cast<unsigned char>(c)];
}

bool IsSign(char c) {
    return c == '+' || c == '-' || c == '=';
}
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
// The colour a colour letter of either case stands for.
int16_t ColourOf(char letter) {
    return UpperAscii(letter) == 'B' ? ColorBlack : ColorWhite;
}

// The character at a scan position of a player line and the three after it (blanks beyond the
// line's end).
struct ScanWindow {
    size_t at;
    char c0, c1, c2, c3;
};

std::string First30(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(p)].substr(0, 30);
}

// The number a message shows for player p: the file's start number where the file has them (TRF),
// else the number in the model.
int ShownNumber(const TournamentModel& m, int p) {
    if (p < 1 || p > MaxPlayers) return p;
    return m.StartNumber(p) > 0 ? m.StartNumber(p) : p;
}

// The checks of a Swiss file: opponents within the file, results complementary, colours opposite.
// At most five wrong results and colours are shown.
bool CheckFile(const TournamentModel& m, Messages& messages) {
    const int n = m.PlayerCount;
    const int rounds = m.RoundCount;
    int shown = 0;
    for (int p = 1; p <= n; ++p) {
        for (int r = 1; r <= rounds; ++r) {
            const int o = m.Opponent(r, p);
            if (o > n) {
                messages.show("Wrong opponent " + std::to_string(ShownNumber(m, o)) + " in round " +
                              std::to_string(r) + " for " + First30(m, p));
                return false;
            }
            if (o == 0 || o == p || shown >= 5) continue;
            const int16_t mine = m.GameResult(r, p);
            const int16_t theirs = m.GameResult(r, o);
            if ((mine == ResultLoss && theirs != ResultWin) || (mine == ResultDraw && theirs != ResultDraw) ||
                (mine == ResultWin && theirs != ResultLoss)) {
                messages.show("Wrong result in round " + std::to_string(r) + " between " + First30(m, p) +
                              " and \r\n" + First30(m, o));
                ++shown;
            }
        }
    }
    if (shown < 5) {
        for (int p = 1; p <= n; ++p) {
            for (int r = 1; r <= rounds; ++r) {
                const int o = m.Opponent(r, p);
                if (o == 0 || o == p || m.GameColor(r, p) == ColorNone || shown >= 5) continue;
                if (m.GameColor(r, p) == ColorBlack && m.GameColor(r, o) != ColorWhite) {
                    messages.show("Wrong color in round " + std::to_string(r) + " between " + First30(m, p) +
                                  " and \r\n" + First30(m, o));
                    ++shown;
                }
            }
        }
    }
    return shown == 0;
}

void CountGames(TournamentModel& m) {
    for (int p = 1; p <= m.PlayerCount; ++p) {
        for (int r = 1; r <= m.RoundCount; ++r) {
            if (m.Opponent(r, p) == p) {
                ++m.UnplayedGameCount;
            } else {
                ++m.PlayedGameCount;
            }
        }
    }
}

bool LiteralHasSignedColourToken(std::string_view line) {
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

void LiteralParseOpponentWindow(std::string_view window, int64_t& number, char& letter) {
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

bool LiteralWindowHasColour(std::string_view window) {
    int64_t number = 0;
    char letter = '\0';
    LiteralParseOpponentWindow(window, number, letter);
    return letter == 'W' || letter == 'B';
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

// The scan state of one player line and of the file being read.
class Reader {
  public:
    Reader(TournamentModel& m, Messages& messages) : m_(m), messages_(messages) {}

    // `truncated`: the input goes on beyond `text`, which holds its first MaxInputFileBytes.
    ReadResult Run(std::string_view text, bool truncated);

  private:
    void ReadLines(std::string_view text, bool truncated);
    [[noreturn]] void BoundExceeded(std::string_view line, std::string reason);
    void ScanPlayerLine();
    // The matchers of the scan, one per notation family; each takes the token at the window's
    // position or returns false.
    void TrackNumber(const ScanWindow& w);
    bool MatchColonResult(const ScanWindow& w);
    bool MatchColourResult(const ScanWindow& w);
    bool MatchSignColourNumber(const ScanWindow& w);
    bool MatchSignNumberColour(const ScanWindow& w);
    bool MatchUnplayedAfterColour(const ScanWindow& w);
    bool MatchUnplayedScore(const ScanWindow& w);
    bool MatchBye(const ScanWindow& w);
    bool MatchForfeitSign(const ScanWindow& w);
    bool MatchUnplayedColon(const ScanWindow& w);
    bool MatchRoundRobinCell(const ScanWindow& w);
    void MatchOwnCell(const ScanWindow& w);
    bool StoreUnplayed(int16_t result, int16_t color);
    bool HasRoom() const { return g_ < MaxRounds; }
    int64_t PendingOpponent() const { return hasPending_ ? pending_ : 0; }
    void StoreResult(int16_t result, int64_t opponent, int16_t color, bool unplayed, bool roundRobinCell);
    void EndOfPlayerLine();
    void CompletePlayerOneBefore();
    ReadResult Finish(ReadStatus status);
    ReadResult ParseError();

    TournamentModel& m_;
    Messages& messages_;
    std::string line_;  // the last line read, tabs replaced
    int64_t lineNumber_ = 0;
    int firstLineCount_ = 100;  // results on the first player line: the columns a grid can have
    int32_t resultTotal_ = 0;
    bool showLineNumber_ = false;  // a bound of the input ended the file at line lineNumber_
    std::string problem_;

    // Scan of one player line.
    int p_ = 0;
    bool hasPending_ = false;
    int64_t pending_ = 0;
    bool ratingTaken_ = false;
    int g_ = 0;
    int column_ = 0;
};

void Reader::BoundExceeded(std::string_view line, std::string reason) {
    line_.assign(line.substr(0, 80));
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
        line_.assign(line);
        ++lineNumber_;
        for (char& c : line_) {
            if (c == '\t') c = ' ';
        }
        if (line_.find(" *** ") != std::string::npos) m_.IsDoubleRoundRobin = FlagTrue;
        if (LiteralIsPlayerLine(line_)) ScanPlayerLine();
    }
    if (truncated) {
        // The input ends right after a line end: the limit falls on the next line.
        ++lineNumber_;
        BoundExceeded({}, "the file is larger than 64 MiB");
    }
}

void Reader::ScanPlayerLine() {
    if (m_.PlayerCount >= MaxPlayers) RaiseRunTimeError("more than 1000 player lines");
    m_.PlayerCount = static_cast<int16_t>(m_.PlayerCount + 1);
    p_ = m_.PlayerCount;
    m_.PlayerLine[static_cast<size_t>(p_)] = line_;
    hasPending_ = false;
    pending_ = 0;
    ratingTaken_ = false;
    g_ = 0;
    column_ = 0;

    const std::string_view line = line_;
    const size_t len = line.size();
    auto at = [&](size_t i) { return i < len ? line[i] : ' '; };

    // Every position is offered to the matchers in this order, and the first that takes a token
    // ends the position: played games, then unplayed games and byes while the line has room for a
    // round, then the cells of a round robin grid.
    for (size_t i = 0; i < len; ++i) {
        const char c0 = line[i];
        if (IsPlainCharacter(c0)) {
            // No token starts at this character; only a pending number ends here.
            hasPending_ = false;
            pending_ = 0;
            continue;
        }
        if (c0 == 'W' || c0 == 'B') continue;  // keeps the pending number, starts no token
        const ScanWindow w{i, c0, at(i + 1), at(i + 2), at(i + 3)};
        TrackNumber(w);
        if (MatchColonResult(w) || MatchColourResult(w) || MatchSignColourNumber(w) ||
            MatchSignNumberColour(w))
            continue;
        if (HasRoom() && (MatchUnplayedAfterColour(w) || MatchUnplayedScore(w) || MatchBye(w) ||
                          MatchForfeitSign(w) || MatchUnplayedColon(w)))
            continue;
        if (MatchRoundRobinCell(w)) continue;
        MatchOwnCell(w);
    }
    EndOfPlayerLine();
}

// Digits before a token: the opponent number of the notations that write it first ("12w1",
// "12:W"), and the first number above 600 on the line, which is the rating. A sign followed by a
// colour letter ("+W12") reads the opponent number behind the letter instead.
void Reader::TrackNumber(const ScanWindow& w) {
    if (IsDigit(w.c0)) {
        pending_ = (hasPending_ ? pending_ : 0) * 10 + (w.c0 - '0');
        hasPending_ = true;
        if (pending_ > std::numeric_limits<int32_t>::max()) RaiseRunTimeError("pending number overflow");
        if (!ratingTaken_ && pending_ > 600) {
            if (pending_ > std::numeric_limits<int16_t>::max()) RaiseRunTimeError("rating overflow");
            m_.Rating(p_) = static_cast<int16_t>(pending_);
            ratingTaken_ = true;
            pending_ = 0;
        }
    } else if (!IsColourLetter(w.c0) && w.c0 != ':') {
        hasPending_ = false;
        pending_ = 0;
    }
    if (IsSign(w.c0) && IsColourLetter(w.c1)) {
        const std::string_view line = line_;
        int64_t value = 0;
        for (size_t j = w.at + 2; j < line.size() && IsDigit(line[j]) && value <= 599; ++j)
            value = value * 10 + (line[j] - '0');
        pending_ = value;
        hasPending_ = true;
    }
}

// Opponent, colon, result: "12:W", "5:D", "7:L" (the letter in either case).
bool Reader::MatchColonResult(const ScanWindow& w) {
    const char letter = UpperAscii(w.c1);
    if (w.c0 != ':' || (letter != 'W' && letter != 'D' && letter != 'L')) return false;
    if (HasRoom()) {
        StoreResult(letter == 'W'   ? ResultWin
                    : letter == 'D' ? ResultDraw
                                    : ResultLoss,
                    PendingOpponent(), ColorWhite, false, false);
    }
    return true;
}

// Opponent, colour, result: "12w1", "5b½", "7w0" (lower-case colour, then a blank).
bool Reader::MatchColourResult(const ScanWindow& w) {
    if ((w.c0 != 'w' && w.c0 != 'b') || !IsScore(w.c1) || w.c2 != ' ') return false;
    if (HasRoom()) StoreResult(ScoreResult(w.c1), PendingOpponent(), ColourOf(w.c0), false, false);
    return true;
}

// Sign, colour letter, opponent: "+W12", "=B5", "-w7".
bool Reader::MatchSignColourNumber(const ScanWindow& w) {
    if (!IsSign(w.c0) || !IsColourLetter(w.c1) || !IsDigit(w.c2)) return false;
    if (HasRoom()) StoreResult(SignResult(w.c0), pending_, ColourOf(w.c1), false, false);
    return true;
}

// Sign, opponent, colour letter: "+12W", "=5b", "-7W"; the opponent and the letter are read from
// the six characters from the sign on. A minus, one digit and a blank ("-1 ") is an unplayed game
// (MatchUnplayedScore), not an opponent.
bool Reader::MatchSignNumberColour(const ScanWindow& w) {
    if (!IsSign(w.c0) || !IsDigit(w.c1) || (w.c0 == '-' && w.c2 == ' ')) return false;
    const std::string_view line = line_;
    char window[6];
    for (size_t k = 0; k < 6; ++k) window[k] = w.at + k < line.size() ? line[w.at + k] : ' ';
    const std::string_view view(window, 6);
    if (!HasRoom() || !LiteralWindowHasColour(view)) return false;
    char letter = ' ';
    int64_t number = PendingOpponent();
    LiteralParseOpponentWindow(view, number, letter);
    pending_ = number;
    hasPending_ = true;
    StoreResult(SignResult(w.c0), pending_, letter == 'B' ? ColorBlack : ColorWhite, false, false);
    return true;
}

// Unplayed games after a colour letter or a colon: "w+", "b+", ":+" won, "w-", "b-", ":-" lost.
// Only "b+" keeps its colour.
bool Reader::MatchUnplayedAfterColour(const ScanWindow& w) {
    if ((w.c0 != ':' && w.c0 != 'w' && w.c0 != 'b') || w.c2 != ' ') return false;
    if (w.c1 == '+') return StoreUnplayed(ResultWin, w.c0 == 'b' ? ColorBlack : ColorWhite);
    if (w.c1 == '-') return StoreUnplayed(ResultLoss, ColorWhite);
    return false;
}

// An unplayed game with its points: " -1 ", " -½ ", " -0 ".
bool Reader::MatchUnplayedScore(const ScanWindow& w) {
    if (w.c0 != ' ' || w.c1 != '-' || !IsScore(w.c2) || w.c3 != ' ') return false;
    return StoreUnplayed(ScoreResult(w.c2), ColorWhite);
}

// A bye with its points by the sign: "+BYE", "=BYE", "-BYE".
bool Reader::MatchBye(const ScanWindow& w) {
    if (!IsSign(w.c0) || w.c1 != 'B' || w.c2 != 'Y' || w.c3 != 'E') return false;
    return StoreUnplayed(SignResult(w.c0), ColorWhite);
}

// A game won or lost by forfeit in the sign-opponent-colour notation: ">9" won, "<9" lost.
bool Reader::MatchForfeitSign(const ScanWindow& w) {
    if ((w.c0 != '>' && w.c0 != '<') || !IsDigit(w.c1)) return false;
    return StoreUnplayed(w.c0 == '>' ? ResultWin : ResultLoss, ColorWhite);
}

// An unplayed round of the colon notation without an opponent: " : " and " 0: ".
bool Reader::MatchUnplayedColon(const ScanWindow& w) {
    if (w.c0 != ' ') return false;
    if ((w.c1 == ':' && w.c2 == ' ') || (w.c1 == '0' && w.c2 == ':' && w.c3 == ' '))
        return StoreUnplayed(ResultLoss, ColorWhite);
    return false;
}

// A cell of the round robin grid between blanks: "1", "½", "0", or "+", "=", "-" alike. The cell's
// column is the opponent; the first such cell marks the file as a round robin.
bool Reader::MatchRoundRobinCell(const ScanWindow& w) {
    if (w.c0 != ' ' || w.c2 != ' ') return false;
    int16_t cell = ResultNone;
    if (w.c1 == '1' || w.c1 == '+') cell = ResultWin;
    if (w.c1 == kHalf || w.c1 == '=') cell = ResultDraw;
    if (w.c1 == '0' || w.c1 == '-') cell = ResultLoss;
    if (cell == ResultNone) return false;
    if (!(m_.IsDoubleRoundRobin != FlagFalse && g_ % 2 == 1)) ++column_;
    if (m_.IsRoundRobin == FlagFalse) {
        std::string message = "RoundRobin determined based on '";
        message += w.c0;
        message += w.c1;
        message += w.c2;
        message += "' in line " + std::to_string(lineNumber_) + "\r\n" + line_;
        messages_.show(message);
        m_.IsRoundRobin = FlagTrue;
    }
    if (HasRoom() && column_ <= firstLineCount_ + 1) StoreResult(cell, column_, ColorNone, false, true);
    return true;
}

// The player's own cell of the grid, " X ", " x ", " * " or "***", which takes its column.
void Reader::MatchOwnCell(const ScanWindow& w) {
    if ((w.c0 == ' ' && (w.c1 == 'X' || w.c1 == 'x' || w.c1 == '*') && w.c2 == ' ') ||
        (w.c0 == '*' && w.c1 == '*' && w.c2 == '*')) {
        ++column_;
    }
}

bool Reader::StoreUnplayed(int16_t result, int16_t color) {
    StoreResult(result, 0, color, true, false);
    return true;
}

void Reader::StoreResult(int16_t result, int64_t opponent, int16_t color, bool unplayedToken,
                         bool roundRobinCell) {
    // A round-robin cell is a played game against its column, also column 0 (a double round robin
    // line with an odd number of results before its first cell).
    const bool played = !unplayedToken && (opponent > 0 || roundRobinCell);
    if (played && opponent > std::numeric_limits<int16_t>::max())
        RaiseRunTimeError("opponent number overflow");
    ++g_;
    m_.Opponent(g_, p_) = played ? static_cast<int16_t>(opponent) : static_cast<int16_t>(p_);
    m_.GameResult(g_, p_) = result;
    m_.GameColor(g_, p_) = color;
    if (played && !roundRobinCell) {
        pending_ = 0;
        hasPending_ = true;
    }
    const Points points = PointsOf(result, !played, roundRobinCell, m_.UnplayedAverage);
    m_.Score(StageAfter, p_) += points.score;
    m_.AdjustedScore(StageAfter, p_) += points.adjusted;
    if (m_.RoundCount - m_.RoundsToCut >= g_) {
        m_.Score(StageBefore, p_) += points.score;
        m_.AdjustedScore(StageBefore, p_) += points.adjusted;
    }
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
    return ReadResult{status, std::move(line_), std::move(problem_)};
}

ReadResult Reader::ParseError() {
    if (showLineNumber_) {
        messages_.show("ParseError! Line: " + std::to_string(lineNumber_) + ": " + std::string(Trim(line_)));
        return Finish(ReadStatus::ParseError);
    }
    return Finish(ShowParseError(messages_, line_));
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
        if (m_.IsRoundRobin == FlagFalse && !CheckFile(m_, messages_))
            return Finish(ReadStatus::StoppedByCheck);
        CountGames(m_);
        CompletePlayerOneBefore();
        return Finish(ReadStatus::Read);
    } catch (const RunTimeError&) {
        return ParseError();
    }
}

}  // namespace

bool LiteralIsPlayerLine(std::string_view line) {
    const size_t n = line.size();
    auto has = [&](size_t i, std::string_view token) { return line.compare(i, token.size(), token) == 0; };
    bool colonWin = false, tColonWin = false, one = false, two = false;
    for (size_t i = 0; i < n; ++i) {
        switch (line[i]) {
            case ':':
                if (i + 1 < n) {
                    const char next = line[i + 1];
                    if (next == 'D' || next == 'L') return true;
                    if (next == 'W') {
                        colonWin = true;
                        if (i > 0 && line[i - 1] == 'T') tColonWin = true;
                    }
                }
                break;
            case ' ':
                if (i + 2 < n) {
                    const char a = line[i + 1];
                    const char b = line[i + 2];
                    if (a == '0' && b == ':') return true;
                    if (b == ' ') {
                        if (a == '1') one = true;
                        if (a == '2') two = true;
                        if (a == kHalf || a == '0') return true;
                    }
                    if ((a == '+' || a == '=' || a == '-') && (b == 'W' || b == 'B')) return true;
                    if (a == '-' && (b == kHalf || b == '1' || b == '0') && i + 3 < n && line[i + 3] == ' ')
                        return true;
                }
                break;
            case 'B':
                if (has(i, "BYE")) return true;
                break;
            case 'w':
            case 'b':
                if (i + 2 < n && line[i + 2] == ' ') {
                    const char a = line[i + 1];
                    if (a == '1' || a == '0' || a == kHalf || a == '-' || a == '+') return true;
                }
                break;
            default:
                break;
        }
    }
    if (colonWin && !tColonWin) return true;
    if (one && !two) return true;
    return LiteralHasSignedColourToken(line);
}

ReadResult ReadCrosstableTextLiteral(TournamentModel& m, const ReadOptions& options, Messages& messages,
                                     std::string_view text) {
    StartInputFile(m, options);
    Reader reader(m, messages);
    const bool truncated = text.size() > MaxInputFileBytes;
    return reader.Run(text.substr(0, std::min(text.size(), MaxInputFileBytes)), truncated);
}

bool CheckFileLiteral(const TournamentModel& m, Messages& messages) {
    return CheckFile(m, messages);
}

}  // namespace tiebreak::test
