// The report section as it was written line by line, before the pair lines were put together
// from blocks and the rows appended in place: kept so that tests prove the faster writers give
// the same bytes.
#include "support/literal_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "methods/registry.h"
#include "report/combined_standing.h"
#include "report/decimal15.h"
#include "report/predictiveness.h"
#include "report/selected_tiebreaks.h"
#include "report/statistics_lines.h"
#include "report/text_format.h"

namespace tiebreak::test {

// The number texts, each in a string of its own.
std::string PlainNumberLiteral(double x) {
    // ToDecimal15 supplies 15 significant digits and the exponent of the first one. The count
    // drops trailing zeros but keeps at least one digit, so 12.5 (digits 125…, exponent 1) gives
    // count 3.
    const Decimal15 d = ToDecimal15(x);
    if (d.zero) return " 0";
    int count = 15;
    while (count > 1 && d.digits[count - 1] == '0') --count;

    // The first character is a blank or '-', so signed and unsigned numbers take the same width;
    // callers that want no blank use TrimmedNumberLiteral.
    std::string text(1, d.negative ? '-' : ' ');
    // With exponent 1, 12.5 gets the two integer digits "12" and then ".5", giving " 12.5". 300
    // (count 1, exponent 2) is filled with zeros to " 300" and gets no point.
    if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        for (int i = 0; i < integerDigits; ++i) text += i < count ? d.digits[i] : '0';
        if (count > integerDigits) {
            text += '.';
            text.append(d.digits + integerDigits, static_cast<size_t>(count - integerDigits));
        }
    } else {
        // Below 1 no leading zero is written: 0.05 (exponent -2) gives " .05", with one zero
        // between the point and the digits.
        text += '.';
        text.append(static_cast<size_t>(-d.exponent - 1), '0');
        text.append(d.digits, static_cast<size_t>(count));
    }
    return text;
}

// Drops only the blank sign; a minus stays, so -1.5 stays "-1.5".
std::string TrimmedNumberLiteral(double x) {
    std::string text = PlainNumberLiteral(x);
    if (text[0] == ' ') text.erase(0, 1);
    return text;
}

// Adds the zero that a value below 1 lacks after the optional minus: " .05" becomes "0.05" and
// "-.5" becomes "-0.5".
std::string StandardNumberLiteral(double x) {
    std::string text = TrimmedNumberLiteral(x);
    const size_t sign = text[0] == '-' ? 1 : 0;
    if (text[sign] == '.') text.insert(sign, 1, '0');
    return text;
}

// Scores end in the byte 0xBD or a blank, so 3 and 3.5 take the same width. " 3" becomes " 3 ",
// and " 3.5" becomes " 3" followed by the byte 0xBD.
std::string ScoreTextLiteral(double x) {
    std::string text = PlainNumberLiteral(x);
    const size_t n = text.size();
    if (n >= 2 && text.compare(n - 2, 2, ".5") == 0) {
        text.resize(n - 2);
        text += '\xBD';
        // For 0.5 the text " .5" shrinks to a blank and the byte; the extra blank gives it the
        // three characters of " 1 ".
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, " \xBD") == 0) text += ' ';
    } else {
        text += ' ';
    }
    return text;
}

namespace {

// Writes "(part/whole) = p%", all three numbers trimmed; p is Percent(part, whole).
void AppendShareLiteral(std::string& line, int64_t part, int64_t whole) {
    line += "(" + TrimmedNumberLiteral(static_cast<double>(part)) + "/" +
            TrimmedNumberLiteral(static_cast<double>(whole)) +
            ") = " + TrimmedNumberLiteral(Percent(part, whole)) + "%";
}

}  // namespace

// The direct share is added only when the last round had at least one counted direct verdict.
// Before it the line is padded to column 60, or left as it is when already longer.
std::string PredictedLineLiteral(int64_t predicted, int64_t notPredicted, int64_t directPredicted,
                                 int64_t directNotPredicted) {
    std::string line = "   Predicted ";
    AppendShareLiteral(line, predicted, predicted + notPredicted);
    const int64_t direct = directPredicted + directNotPredicted;
    if (direct > 0) {
        if (line.size() < 60) line.append(60 - line.size(), ' ');
        line += "Direct prediction: ";
        AppendShareLiteral(line, directPredicted, direct);
    }
    return line;
}

// Rounds on the 15 decimal digits from ToDecimal15 rather than with floating arithmetic, so a half
// that shows in those digits always rounds away from zero.
std::string FixedNumberLiteral(double x, int decimals) {
    if (decimals < 0) RaiseRunTimeError("negative number of decimals");
    const Decimal15 d = ToDecimal15(x);

    // The digits of round(|x| x 10^decimals): the digits down to the last decimal kept, then the
    // first digit left out decides (halves away from zero; the 15 digits are the value itself).
    const int keep = d.exponent + 1 + decimals;
    std::string whole;
    bool roundUp = false;
    // A keep below zero leaves whole empty and no rounding: 0.0004 with 2 decimals has keep -1 and
    // gives "0.00".
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i) whole += i < 15 ? d.digits[i] : '0';
        // Example: 2.345 with 2 decimals has keep 3 and whole "234"; digits[3] is '5', so the
        // value rounds up.
        roundUp = keep < 15 && d.digits[keep] >= '5';
    }
    // The carry runs through trailing nines: 9.996 gives "999", which turns into "000" with a
    // leading '1', shown as "10.00". When whole is empty (0.006 with 2 decimals, keep 0), the
    // carry alone makes "1".
    if (roundUp) {
        size_t i = whole.size();
        while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
        if (i == 0) {
            whole.insert(whole.begin(), '1');
        } else {
            ++whole[i - 1];
        }
    }
    // Leading zeros are removed. An empty or all-zero text becomes empty and marks the result as
    // zero, which also drops the minus of e.g. -0.004.
    const size_t firstNonZero = whole.find_first_not_of('0');
    const bool isZero = firstNonZero == std::string::npos;
    whole.erase(0, isZero ? whole.size() : firstNonZero);

    const auto places = static_cast<size_t>(decimals);
    // Pads with zeros so at least one digit stands before the point: "1" with 2 decimals becomes
    // "001", written "0.01".
    if (whole.size() < places + 1) whole.insert(0, places + 1 - whole.size(), '0');
    std::string text;
    if (d.negative && !isZero) text += '-';
    text.append(whole, 0, whole.size() - places);
    if (places > 0) {
        text += '.';
        text.append(whole, whole.size() - places, places);
    }
    return text;
}

namespace literal_predictiveness {

// Caches per player the texts of a pair line that do not depend on the method, so the four method
// passes of a section can share one instance.
class LiteralPlayerPairTexts {
  public:
    explicit LiteralPlayerPairTexts(const TournamentModel& m) : m_(m) {}

    // First 20 characters of the line, blank, score before, blank, final score, blank.
    const std::string& Left(int p) { return left_[Made(p)]; }
    // " -vs- ", score before, blank, final score, blank.
    const std::string& Right(int p) { return right_[Made(p)]; }
    // The first 20 characters of the player line; a pair line ends with the second player's copy.
    const std::string& Name(int p) { return name_[Made(p)]; }

  private:
    // Builds the three texts of p on first use and returns their index; the vectors grow to cover
    // both p and the player count.
    size_t Made(int p);

    const TournamentModel& m_;
    std::vector<std::string> left_;
    std::vector<std::string> right_;
    std::vector<std::string> name_;
    // One flag per index, set once the three texts of that player are built.
    std::vector<bool> made_;
};

namespace {

// Per method: the word used in titles, and the columns to which the indirect and the direct pair
// lines are padded (width1 after the first player's value, width2 after the second's).
struct MethodSpec {
    std::string_view word;
    int tiebreakId;  // the value the method reads; 0 for the combined order
    size_t indirectWidth1;
    size_t indirectWidth2;
    size_t directWidth1;
    size_t directWidth2;
};

// Only Kalveron pads its indirect and direct lines to different columns.
MethodSpec SpecOf(PredictedMethod method) {
    switch (method) {
        case PredictedMethod::Buchholz:
            return {"Buchholz", TiebreakId::Buchholz, 38, 60, 38, 60};
        case PredictedMethod::Berger:
            return {"Berger", TiebreakId::Berger, 38, 60, 38, 60};
        case PredictedMethod::Kalveron:
            return {"Kalveron", TiebreakId::Kalveron, 38, 60, 40, 66};
        case PredictedMethod::Progressive:
            return {"Progressive", TiebreakId::Progressive, 40, 66, 40, 66};
        case PredictedMethod::Combined:
            return {"Combined", 0, 40, 66, 40, 66};
    }
    // Reached only for a value outside the five enumerators.
    RaiseRunTimeError("unknown method");
}

const std::string& LineOf(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
}

// FixedNumber of the values before the cut, made once per tiebreak and player.
class ValueTexts {
  public:
    explicit ValueTexts(const TournamentModel& m) : m_(m) {}

    // Texts have two decimals and are cached per tiebreak id. The range check keeps id inside
    // values_, which holds the ids 0 to ListCombined.
    const std::string& Value(int id, int p) {
        if (id < 0 || id > ListCombined) RaiseRunTimeError("tiebreak index out of range");
        return Cached(values_[static_cast<size_t>(id)], p, [&] { return m_.TieValue(StageBefore, id, p); });
    }
    // Direct encounter points before the cut, kept in a column of their own and used by the
    // combined order.
    const std::string& DirectEncounterPoints(int p) {
        return Cached(points_, p, [&] { return m_.DirectEncounterPoints(StageBefore, p); });
    }

  private:
    struct Column {
        std::vector<std::string> text;
        std::vector<bool> made;
    };

    // Fills one column lazily: the text of p is formatted once from read() and reused for every
    // later pair that contains p.
    template <typename Read>
    const std::string& Cached(Column& column, int p, Read read) {
        const auto i = static_cast<size_t>(TournamentModel::PlayerIndex(p));
        if (i >= column.made.size()) {
            // Grows to the player count at once, so one resize covers all players unless an index
            // lies beyond it.
            const size_t size = std::max(i, static_cast<size_t>(std::max<int>(m_.PlayerCount, 0))) + 1;
            column.text.resize(size);
            column.made.resize(size, false);
        }
        if (!column.made[i]) {
            column.text[i] = FixedNumberLiteral(read(), 2);
            column.made[i] = true;
        }
        return column.text[i];
    }

    const TournamentModel& m_;
    std::array<Column, ListCombined + 1> values_;
    Column points_;
};

// One comparison of the method between two players.
struct PairValues {
    double valueA = 0;
    double valueB = 0;
    int order = 0;  // > 0: a's value is better, < 0: b's, 0: the method cannot separate them
    int id = 0;     // the tiebreak the values belong to
    std::string_view label;
};

// Three-way comparison; a NaN on either side compares as 0, that is, as equal.
int Compare(double a, double b) {
    return a > b ? 1 : a < b ? -1 : 0;
}

// Runs one method over one file. It first handles the pairs level on score before the cut
// (indirect), then the games of the last round (direct). Verdicts are counted in counters_, and in
// single-file mode each pair gets one line.
class MethodPass {
  public:
    MethodPass(const TournamentModel& m, const Selection& selection, PredictedMethod method,
               ReportLines& lines, std::vector<bool>* predicted, LiteralPlayerPairTexts* texts)
        : m_(m),
          selection_(selection),
          method_(method),
          spec_(SpecOf(method)),
          lines_(lines),
          ownTexts_(m),
          texts_(texts != nullptr ? *texts : ownTexts_),
          values_(m),
          predicted_(predicted) {}

    // The indirect pass runs first; only its pairs feed the predicted vector, and the counters of
    // both passes come back together.
    PredictionCounters Run() {
        IndirectPass();
        DirectPass();
        return counters_;
    }

  private:
    bool Combined() const { return method_ == PredictedMethod::Combined; }

    // The values of a and b. `indirect` adds the Buchholz tie-break of the Kalveron method.
    PairValues Values(int a, int b, bool indirect) const {
        PairValues v;
        // For the combined order the values come from the first selected tiebreak that separates a
        // and b, and its label is shown after the verdict.
        if (Combined()) {
            const DifferingTiebreak d = FirstDifferingTiebreak(m_, selection_, a, b);
            v.valueA = d.valueA;
            v.valueB = d.valueB;
            v.id = d.id;
            v.label = d.label;
            v.order = Compare(v.valueA, v.valueB);
            return v;
        }
        v.id = spec_.tiebreakId;
        v.valueA = m_.TieValue(StageBefore, v.id, a);
        v.valueB = m_.TieValue(StageBefore, v.id, b);
        v.order = Compare(v.valueA, v.valueB);
        // A Kalveron tie broken by Buchholz changes only the order; the values shown stay the two
        // equal Kalveron values.
        if (indirect && v.order == 0 && method_ == PredictedMethod::Kalveron) {
            v.order = Compare(m_.TieValue(StageBefore, TiebreakId::Buchholz, a),
                              m_.TieValue(StageBefore, TiebreakId::Buchholz, b));
        }
        return v;
    }

    // Starts the line in the report itself: the pair, each side extended to its width.
    void BuildPairLine(int a, int b, std::string_view valueA, std::string_view valueB, size_t width1,
                       size_t width2) {
        // Each cached text is appended right after its call, so the reference it returns is used
        // before a later call can grow the cache.
        lines_.Append(texts_.Left(a));
        lines_.Append(valueA);
        lines_.PadLine(width1);
        lines_.Append(texts_.Right(b));
        lines_.Append(valueB);
        lines_.PadLine(width2);
        lines_.Append(texts_.Name(b));
    }

    // The values a pair line shows: the method's, or for the combined order the direct
    // encounter points when that tiebreak decided either player before the cut rounds.
    void BuildIndirectLine(int a, int b, const PairValues& v) {
        // The test is made per pair: if either player was decided by direct encounter, both sides
        // of the line show points.
        if (Combined() && (m_.DecidingTiebreak(StageBefore, a) == TiebreakId::DirectEncounter ||
                           m_.DecidingTiebreak(StageBefore, b) == TiebreakId::DirectEncounter)) {
            BuildPairLine(a, b, values_.DirectEncounterPoints(a), values_.DirectEncounterPoints(b),
                          spec_.indirectWidth1, spec_.indirectWidth2);
            return;
        }
        BuildPairLine(a, b, values_.Value(v.id, a), values_.Value(v.id, b), spec_.indirectWidth1,
                      spec_.indirectWidth2);
    }

    // Direct lines always show the values of v.id, padded to the direct widths of the spec.
    void BuildDirectLine(int a, int b, const PairValues& v) {
        BuildPairLine(a, b, values_.Value(v.id, a), values_.Value(v.id, b), spec_.directWidth1,
                      spec_.directWidth2);
    }

    // Labels appear only for the combined order. The blanks differ per verdict so that every label
    // starts in the same column: " (Unresolved)" has 13 characters plus 13 blanks, " (Predicted =
    // 1)" has 16 plus 10 and " (Not Predicted = 0)" has 20 plus 6, all 26.
    void AppendLabel(size_t blanks, std::string_view label) {
        if (!Combined()) return;
        lines_.Append(blanks, ' ');
        lines_.Append(label);
    }

    // The title of a list; an all-files section does not make it.
    void WriteTitle(std::string_view kind) {
        if (!lines_.SingleFileMode()) return;
        lines_.Append(kind);
        lines_.Append(" Predictiveness of ");
        lines_.Append(spec_.word);
        lines_.Append(" (compare Tie Score before last round with last round Result):");
        lines_.EndLine();
    }

    void IndirectPass() {
        WriteTitle("Indirect");
        const int n = m_.PlayerCount;
        // Half the points of the rounds before the cut: with 9 rounds and 1 round to cut, only
        // players with at least 4 points are paired.
        const double least = static_cast<double>(m_.RoundCount - m_.RoundsToCut) / 2;
        const std::vector<int> next = NextWithSameScore();
        // Every pair a < b level on score before the cut, in player-number order.
        for (int a = 1; a <= n; ++a) {
            // Written as a negated >= so that a NaN score is skipped too; b needs no test, because
            // it has the same score as a.
            if (!(m_.Score(StageBefore, a) >= least)) continue;
            // Walking the chain from a reaches every higher-numbered player with the same score,
            // so each level pair is visited once.
            for (int b = next[static_cast<size_t>(a)]; b != 0; b = next[static_cast<size_t>(b)])
                IndirectPair(a, b);
        }
    }

    // For every player the next higher-numbered player with the same score before the cut, 0 if none.
    std::vector<int> NextWithSameScore() const {
        const int n = m_.PlayerCount;
        // Player numbers 1..n are sorted by score; stable_sort keeps equal scores in number order,
        // which makes each chain ascend by number.
        std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
        std::iota(order.begin(), order.end(), 1);
        std::vector<double> score(static_cast<size_t>(n) + 1);
        for (int p = 1; p <= n; ++p) score[static_cast<size_t>(p)] = m_.Score(StageBefore, p);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return score[static_cast<size_t>(a)] < score[static_cast<size_t>(b)];
        });
        std::vector<int> next(static_cast<size_t>(n) + 1, 0);
        // Example: players 1, 2 and 3 with scores 3, 2 and 3 sort to 2, 1, 3, so next[1] = 3 while
        // next[2] and next[3] stay 0.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            const auto a = static_cast<size_t>(order[i]);
            const auto b = static_cast<size_t>(order[i + 1]);
            if (score[a] == score[b]) next[a] = order[i + 1];
        }
        return next;
    }

    void IndirectPair(int a, int b) {
        const PairValues v = Values(a, b, true);
        const double finalA = m_.Score(StageAfter, a);
        const double finalB = m_.Score(StageAfter, b);
        // Example: when a is ahead on the method (order > 0) and finishes 5 against 4, the verdict
        // is Predicted; a level finish is No result whatever the order.
        enum class Verdict { Unresolved, NoResult, Predicted, NotPredicted } verdict;
        if (v.order == 0) {
            verdict = Verdict::Unresolved;
            ++counters_.UnresolvedCount;
        } else if (finalA == finalB) {
            verdict = Verdict::NoResult;
            ++counters_.NoResultCount;
        } else if ((v.order > 0) == (finalA > finalB)) {
            verdict = Verdict::Predicted;
            ++counters_.PredictedCount;
        } else {
            verdict = Verdict::NotPredicted;
            ++counters_.NotPredictedCount;
        }
        // One entry per level pair, in visiting order, in all-files mode as well.
        if (predicted_ != nullptr) predicted_->push_back(verdict == Verdict::Predicted);
        // Counting comes before this return, so all-files mode still gets the counters without any
        // line.
        if (!lines_.SingleFileMode()) return;
        BuildIndirectLine(a, b, v);
        switch (verdict) {
            case Verdict::Unresolved:
                lines_.Append(" (Unresolved)");
                AppendLabel(13, v.label);
                break;
            case Verdict::NoResult:
                lines_.Append(" (No result)");
                break;
            case Verdict::Predicted:
                lines_.Append(" (Predicted = 1)");
                AppendLabel(10, v.label);
                break;
            case Verdict::NotPredicted:
                lines_.Append(" (Not Predicted = 0)");
                AppendLabel(6, v.label);
                break;
        }
        lines_.EndLine();
    }

    void DirectPass() {
        // Marks players whose last-round game has been dealt with; a player without an opponent (b
        // of 0 or the player itself) is only marked.
        std::vector<bool> DirectSeen(MaxPlayers + 1, false);
        WriteTitle("Direct");
        const int n = m_.PlayerCount;
        const int lastRound = m_.RoundCount;
        for (int a = 1; a <= n; ++a) {
            const int b = m_.Opponent(lastRound, a);
            const int16_t result = m_.GameResult(lastRound, a);
            const auto ia = static_cast<size_t>(a);
            if (b == a || b == 0) {
                DirectSeen[ia] = true;
                continue;
            }
            const auto ib = static_cast<size_t>(TournamentModel::PlayerIndex(b));
            // A game already handled from the other side is neither counted nor listed again.
            if (!DirectSeen[ib]) {
                // No Buchholz fallback here: equal Kalveron values stay equal for a direct game.
                const PairValues v = Values(a, b, false);
                bool predicted = false;
                bool notPredicted = false;
                // MethodKey decides which side the method ranks higher; a draw sets neither flag
                // and is listed as Ignored.
                if (MethodKey(m_, a, v.valueA) >= MethodKey(m_, b, v.valueB)) {
                    // With equal values a loss of the higher-ranked player still counts as foretold.
                    predicted = result == ResultWin || (result == ResultLoss && v.valueA == v.valueB);
                    notPredicted = result == ResultLoss && v.valueA != v.valueB;
                } else {
                    predicted = result == ResultLoss;
                    notPredicted = result == ResultWin;
                }
                if (predicted) ++counters_.DirectPredictedCount;
                if (notPredicted) ++counters_.DirectNotPredictedCount;
                // The game is counted whenever b is unmarked, but listed only when a is unmarked
                // too.
                if (!DirectSeen[ia]) DirectLine(a, b, result, v, predicted, notPredicted);
            }
            DirectSeen[ia] = true;
            DirectSeen[ib] = true;
        }
    }

    void DirectLine(int a, int b, int16_t result, const PairValues& v, bool predicted, bool notPredicted) {
        // Draws are counted here, so only games that reach DirectLine add to DrawCount.
        if (result == ResultDraw) ++counters_.DrawCount;
        if (!lines_.SingleFileMode()) return;
        BuildDirectLine(a, b, v);
        if (result == ResultWin) lines_.Append(" 1-0 ");
        if (result == ResultDraw) lines_.Append(" \xBD-\xBD ");
        if (result == ResultLoss) lines_.Append(" 0-1 ");
        // The labels line up as in the indirect pass: " (Predicted = 1)" is 16 characters plus 5
        // blanks, " (Not Predicted = 0)" is 20 plus 1 and " (Ignored)" is 10 plus 11, all ending
        // at 21.
        if (predicted) {
            lines_.Append(" (Predicted = 1)");
            AppendLabel(5, v.label);
        } else if (notPredicted) {
            lines_.Append(" (Not Predicted = 0)");
            AppendLabel(1, v.label);
        } else {
            lines_.Append(" (Ignored)");
            AppendLabel(11, v.label);
        }
        lines_.EndLine();
    }

    const TournamentModel& m_;
    const Selection& selection_;
    PredictedMethod method_;
    MethodSpec spec_;
    ReportLines& lines_;
    // Declared before texts_, so it is already constructed when texts_ binds to it.
    LiteralPlayerPairTexts ownTexts_;  // when the caller shares none
    LiteralPlayerPairTexts& texts_;
    ValueTexts values_;
    PredictionCounters counters_;
    // Receives one flag per indirect pair; null when the caller wants none.
    std::vector<bool>* predicted_;
};

}  // namespace

// Example: with scores 4 before and 5 after, the scores text is " 4  5 ", so left becomes the
// 20-character name, a blank and " 4  5 ".
size_t LiteralPlayerPairTexts::Made(int p) {
    const auto i = static_cast<size_t>(TournamentModel::PlayerIndex(p));
    if (i >= made_.size()) {
        const size_t size = std::max(i, static_cast<size_t>(std::max<int>(m_.PlayerCount, 0))) + 1;
        left_.resize(size);
        right_.resize(size);
        name_.resize(size);
        made_.resize(size, false);
    }
    if (made_[i]) return i;
    std::string scores = PlainNumberLiteral(m_.Score(StageBefore, p));
    scores += ' ';
    scores += PlainNumberLiteral(m_.Score(StageAfter, p));
    scores += ' ';
    // A player line shorter than 20 characters keeps its length; the name is not padded here.
    name_[i].assign(LineOf(m_, p), 0, 20);
    left_[i].reserve(name_[i].size() + 1 + scores.size());
    left_[i] = name_[i];
    left_[i] += ' ';
    left_[i] += scores;
    right_[i].reserve(6 + scores.size());
    right_[i] = " -vs- ";
    right_[i] += scores;
    made_[i] = true;
    return i;
}

PredictionCounters WriteMethodPredictivenessLiteral(const TournamentModel& m, const Selection& selection,
                                                    PredictedMethod method, ReportLines& lines,
                                                    std::vector<bool>* predicted = nullptr,
                                                    LiteralPlayerPairTexts* texts = nullptr) {
    // The pass uses its own text cache unless the caller shares one.
    MethodPass pass(m, selection, method, lines, predicted, texts);
    const PredictionCounters counters = pass.Run();
    // The combined order gets its statistics from WriteCombinedPartLiteral, together with the list
    // of its tiebreaks.
    if (method != PredictedMethod::Combined) {
        lines.WriteSingleFileOnly("");
        lines.WriteSingleFileOnly(std::string(MethodWord(method)) + " statistics:");
        WriteStatisticsFigures(counters, false, lines);
        lines.WriteSingleFileOnly("");
    }
    return counters;
}

}  // namespace literal_predictiveness

namespace literal_combined {

using literal_predictiveness::WriteMethodPredictivenessLiteral;

namespace {

// The display name of a tiebreak: its report label without the brackets.
std::string DisplayName(int id) {
    // A label needs at least its two brackets; a shorter one means the id has no label.
    if (ReportLabel(id).size() < 2) RaiseRunTimeError("a selected id without a label");
    return TiebreakDisplayName(id);
}

// The value a combined row shows: the raw points for Direct Encounter, the tiebreak value otherwise.
double ShownValue(const TournamentModel& m, int stage, int id, int p) {
    return id == TiebreakId::DirectEncounter ? m.DirectEncounterPoints(stage, p) : m.TieValue(stage, id, p);
}

}  // namespace

void WriteCombinedStandingLiteral(const TournamentModel& m, const Selection& selection, int stage,
                                  ReportLines& lines) {
    // The standing is written only in single-file mode.
    if (!lines.SingleFileMode()) return;
    const auto nameWidth = static_cast<size_t>(NameWidth(ColumnCount(m, selection, stage)));
    // The round used for the uniqueness check of the score: the last round after, or the last
    // round before the cut.
    const int round = stage == StageAfter ? m.RoundCount : m.RoundCount - m.RoundsToCut;
    std::string row;
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(stage, ListCombined, i);
        const uint8_t deciding = m.DecidingTiebreak(stage, p);
        row = m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
        row.append(80, ' ');
        // Cut only: a line shorter than NameWidth - 80 keeps its shorter name part.
        if (row.size() > nameWidth) row.resize(nameWidth);
        // The values up to the tiebreak that decided the place; all of them when none did.
        for (int k = 1; k <= selection.SelectedCount; ++k) {
            const uint8_t id = SelectedId(selection, k);
            row += ' ';
            // Each value takes a blank and seven right-aligned characters. Example: with Buchholz
            // and Berger selected and Buchholz deciding, only the Buchholz column is written.
            row += RightAlign(FixedNumberLiteral(ShownValue(m, stage, id, p), 2), 7);
            if (id == deciding) break;
        }
        // Rows shorter than 90 are padded, so "place :" starts at the same column whenever the
        // values fit.
        PadRightInPlace(row, 90);
        row += " place : " + RightAlign(TrimmedNumberLiteral(i), 3) +
               " score: " + ScoreTextLiteral(m.Score(stage, p));
        // A score that no other player shares explains the place by itself; otherwise the label of
        // the deciding tiebreak is shown.
        if (IsScoreUnique(m, p, round)) {
            row += " [Score]";
        } else {
            row += ' ';
            row += ReportLabel(deciding);
        }
        lines.Write(row);
    }
}

BatchCounters WriteCombinedPartLiteral(const ReportContext& context, ReportLines& lines) {
    const TournamentModel& m = context.model;
    const Selection& selection = context.selection;
    BatchCounters share;
    // With no tiebreak selected, nothing is written and an empty share is returned.
    if (selection.SelectedCount == 0) return share;
    const bool swiss = m.IsSwiss != FlagFalse;

    lines.WriteSingleFileOnly("Combined tiebreak Final Standing:");
    WriteCombinedStandingLiteral(m, selection, StageAfter, lines);
    lines.WriteSingleFileOnly("");

    PredictionCounters counters;
    // Only Swiss files get the combined predictiveness, its figures and the standing before the
    // last round.
    if (swiss) {
        counters = WriteMethodPredictivenessLiteral(m, selection, PredictedMethod::Combined, lines,
                                                    context.combinedPredicted);
        if (context.figures != nullptr)
            context.figures->methods.push_back({PredictedMethod::Combined, counters});
    }

    lines.WriteSingleFileOnly("");
    lines.WriteSingleFileOnly("Combined statistics:");
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        // Lists the selection in its order, numbered from 1.
        lines.WriteSingleFileOnly(TrimmedNumberLiteral(k) + ". " + DisplayName(SelectedId(selection, k)));
    }
    if (swiss) {
        WriteStatisticsFigures(counters, true, lines);
        // Only files with at least one head-to-head verdict feed the totals of a batch.
        if (!lines.SingleFileMode() && counters.PredictedCount + counters.NotPredictedCount >= 1) {
            share = BatchShare(counters);
        }
        lines.WriteSingleFileOnly("");
        lines.WriteSingleFileOnly("Combined Standing before last round:");
        WriteCombinedStandingLiteral(m, selection, StageBefore, lines);
        lines.Write("");
    }
    return share;
}

}  // namespace literal_combined

namespace literal_report {

using literal_combined::WriteCombinedPartLiteral;
using literal_predictiveness::LiteralPlayerPairTexts;
using literal_predictiveness::WriteMethodPredictivenessLiteral;

namespace {

// Shown through context.messages when building the section throws.
constexpr const char* kReportFailure =
    "Unexpected error in Showing the result file. Maybe WORDPAD.EXE wasn't found.\r"
    "As a last resort you might include the line 'Editor=Notepad' in the TIEBREAK.INI file.";

// A file's path as the report shows it, control characters replaced by '?'.
std::string ReportedPath(const std::string& directory, const std::string& fileName) {
    // Joins directory and name with '/'. Every byte below 0x20, and 0x7F, is replaced; bytes from
    // 0x80 up are kept.
    std::string path = directory + "/" + fileName;
    for (char& c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return path;
}

const std::string& LineOf(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
}

// The rows of the final standing and of the overview start with the player line extended to
// the longest player line of the file.
size_t LineWidth(const TournamentModel& m) {
    // Zero for a file without players.
    size_t width = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) width = std::max(width, LineOf(m, p).size());
    return width;
}

// Format of the Kalveron column: the decimals shown, the field width and whether its first
// character is removed.
struct KalveronField {
    int decimals;
    size_t width;
    bool dropFirst;
};

// The smallest step between neighbours of the Kalveron standing chooses the decimals that still
// show it; values below 100 at the top leave the field's first character unused.
KalveronField ChooseKalveronField(const TournamentModel& m) {
    auto value = [&](int i) {
        return m.TieValue(StageAfter, TiebreakId::Kalveron, m.RankList(StageAfter, ListKalveron, i));
    };
    // Starting at 100 keeps 2 decimals when there is only one player. Example: neighbours 12.500
    // and 12.497 give a gap of 0.003, so 3 decimals in 7 characters.
    double gap = 100;
    for (int i = 1; i <= m.PlayerCount - 1; ++i) gap = std::min(gap, value(i) - value(i + 1));
    KalveronField field{4, 8, false};
    if (gap >= 0.005) {
        field = {2, 6, false};
    } else if (gap >= 0.0005) {
        field = {3, 7, false};
    }
    // The top of the Kalveron list decides this for every row.
    field.dropFirst = value(1) < 100;
    return field;
}

void WriteKalveronStanding(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    lines.WriteSingleFileOnly("Kalveron tiebreak Final Standing:");
    const KalveronField field = ChooseKalveronField(m);
    std::string row;
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(StageAfter, ListKalveron, i);
        std::string kalveron = RightAlign(
            FixedNumberLiteral(m.TieValue(StageAfter, TiebreakId::Kalveron, p), field.decimals), field.width);
        if (field.dropFirst) kalveron.erase(0, 1);
        row = PadRight(LineOf(m, p), lineWidth);
        row += "  Kalv: " + kalveron;
        row += " place : " + RightAlign(TrimmedNumberLiteral(i), 3) + " " +
               ScoreTextLiteral(m.Score(StageAfter, p));
        row +=
            " Buch:" + RightAlign(FixedNumberLiteral(m.TieValue(StageAfter, TiebreakId::Buchholz, p), 2), 6);
        row += " Berg:" + RightAlign(FixedNumberLiteral(m.TieValue(StageAfter, TiebreakId::Berger, p), 2), 6);
        // A short Kalveron field and a one-digit score: one blank keeps " Buch:" in its column.
        if (row.size() < lineWidth + 54) row.insert(row.size() - 23, 1, ' ');
        // Before the insert the row holds lineWidth + 8 + the Kalveron field + 9 + 3 + 1 + the
        // score + 24 characters. A five-character field, the score " 3 " and two six-character
        // values give lineWidth + 53, so one blank went in before "Buch:".
        row += " Win: " + FixedNumberLiteral(m.TieValue(StageAfter, TiebreakId::Winbonus, p), 2) + " " +
               m.SortedResultText[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
        lines.Write(row);
    }
}

// The kind comes from the two round-robin flags, and is Swiss otherwise.
std::string KindLine(const TournamentModel& m, size_t lineWidth) {
    std::string line = m.IsDoubleRoundRobin != FlagFalse ? "Double Round Robin ("
                       : m.IsRoundRobin != FlagFalse     ? "Round Robin ("
                                                         : "Swiss (";
    line += TrimmedNumberLiteral(m.RoundCount) + " rounds)";
    const int64_t entries = static_cast<int64_t>(m.PlayedGameCount) + m.UnplayedGameCount;
    // A file whose games were never counted has no share of unplayed games.
    if (entries == 0) RaiseRunTimeError("division by zero: no games counted");
    // The product is taken in 64 bits. Example: 3 unplayed and 57 played games give 300 / 60,
    // shown as "5.00%".
    const double unplayedShare =
        static_cast<double>(static_cast<int64_t>(m.UnplayedGameCount) * 100) / static_cast<double>(entries);
    line += "     (Unplayed games: " + TrimmedNumberLiteral(m.UnplayedGameCount) + "/" +
            TrimmedNumberLiteral(static_cast<double>(entries)) + " = " +
            FixedNumberLiteral(unplayedShare, 2) + "%)";
    // The Swiss column heads start 9 characters after the longest player line.
    PadRightInPlace(line, lineWidth + 9);
    if (m.IsSwiss != FlagFalse) line += "Buchholz      Berger        Kalveron     Progressive";
    return line;
}

// One value of the overview: a blank in front of values below 10 keeps the points aligned.
void AppendOverviewValue(std::string& row, double value) {
    // Keeps 9.50 as " 9.50", as wide as "10.50"; negative values also get the blank.
    if (value < 10) row += ' ';
    row += FixedNumberLiteral(value, 2);
}

void WriteOverviewRows(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    std::string row;
    for (int i = 1; i <= m.PlayerCount; ++i) {
        // Rows follow the Buchholz order before the cut; each method shows its value before and
        // after.
        const int p = m.RankList(StageBefore, ListBuchholz, i);
        row = PadRight(LineOf(m, p), lineWidth);
        row += ' ';
        row += ScoreTextLiteral(m.Score(StageBefore, p));
        row += ' ';
        row += ScoreTextLiteral(m.Score(StageAfter, p));
        row += ' ';
        const int ids[] = {TiebreakId::Buchholz, TiebreakId::Berger, TiebreakId::Kalveron,
                           TiebreakId::Progressive};
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0) row += "   ";
            AppendOverviewValue(row, m.TieValue(StageBefore, ids[k], p));
            row += ' ';
            AppendOverviewValue(row, m.TieValue(StageAfter, ids[k], p));
        }
        lines.Write(row);
    }
    lines.Write("");
}

BatchCounters WriteSection(const ReportContext& context, const std::string& directory,
                           const std::string& fileName, ReportLines& lines) {
    const TournamentModel& m = context.model;
    const bool single = lines.SingleFileMode();
    const bool swiss = m.IsSwiss != FlagFalse;
    if (context.figures != nullptr) {
        // Kind 2 for a double round robin, 1 for a round robin, 0 otherwise.
        context.figures->kind = m.IsDoubleRoundRobin != FlagFalse ? 2 : m.IsRoundRobin != FlagFalse ? 1 : 0;
        context.figures->players = m.PlayerCount;
        context.figures->rounds = m.RoundCount;
    }
    lines.Write("Analyzing input file: " + ReportedPath(directory, fileName));
    lines.WriteSingleFileOnly("");
    const size_t lineWidth = LineWidth(m);
    if (single) {
        WriteKalveronStanding(m, lineWidth, lines);
        lines.Write("");
        if (swiss)
            lines.Write("Overview of Buchholz, Berger, Kalveron, Progressive before/after the last round:");
    }
    // Built in both modes: a file without counted games ends its section here.
    const std::string kindLine = KindLine(m, lineWidth);
    lines.WriteSingleFileOnly(kindLine);
    if (single && swiss) WriteOverviewRows(m, lineWidth, lines);
    // In all-files mode the four single methods write nothing and feed no total: only the single-file
    // report makes them. Figures asked for count them in both modes.
    if (swiss && (single || context.figures != nullptr)) {
        // One text cache serves all four method passes, since their pair lines share the player
        // texts.
        LiteralPlayerPairTexts texts(m);
        for (PredictedMethod method : {PredictedMethod::Buchholz, PredictedMethod::Berger,
                                       PredictedMethod::Kalveron, PredictedMethod::Progressive}) {
            const PredictionCounters counters =
                WriteMethodPredictivenessLiteral(m, context.selection, method, lines, nullptr, &texts);
            if (context.figures != nullptr) context.figures->methods.push_back({method, counters});
        }
    }
    // The combined part runs in both modes; its share is this section's contribution to the batch
    // totals.
    return WriteCombinedPartLiteral(context, lines);
}

}  // namespace

namespace {

ReportResult WriteReportSection(const ReportContext& context, const std::string& directory,
                                const std::string& fileName, ReportLines& lines) {
    ReportResult result;
    try {
        const BatchCounters counters = WriteSection(context, directory, fileName, lines);
        // HandOn is called on both paths, after a finished section and after the failure message.
        lines.HandOn();
        result.counters = counters;
    } catch (const std::exception&) {
        // RunTimeError from an explicit check, or any other failure while the section is built.
        // A failed section adds nothing to the totals: said here in so many words, because a
        // ThreadSanitizer build was seen to return other counters from this path.
        lines.DropUnfinishedLine();
        context.messages.show(kReportFailure);
        lines.HandOn();
        result.status = ReportStatus::Failed;
        result.counters = BatchCounters{};
        // Figures already filled in part are reset as well, so a failed section reports nothing.
        if (context.figures != nullptr) *context.figures = SectionFigures{};
    }
    return result;
}

}  // namespace

ReportResult ReportFileLiteral(const ReportContext& context, const std::string& directory,
                               const std::string& fileName, std::string& out) {
    // The section is written into out through lines, in the mode the context asks for.
    ReportLines lines(out, context.SingleFileMode);
    return WriteReportSection(context, directory, fileName, lines);
}

}  // namespace literal_report

// Namespace-level entry that forwards to the implementation in literal_report.
ReportResult ReportFileLiteral(const ReportContext& context, const std::string& directory,
                               const std::string& fileName, std::string& out) {
    return literal_report::ReportFileLiteral(context, directory, fileName, out);
}

PredictionCounters WriteMethodPredictivenessLiteral(const TournamentModel& m, const Selection& selection,
                                                    PredictedMethod method, ReportLines& lines) {
    // No predicted vector and no shared texts, so the pass builds its own cache.
    return literal_predictiveness::WriteMethodPredictivenessLiteral(m, selection, method, lines);
}

}  // namespace tiebreak::test
