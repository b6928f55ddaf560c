#include "report/predictiveness.h"

#include <string>
#include <vector>

#include "report/combined_standing.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

constexpr int KalveronId = 1;
constexpr int BergerId = 5;
constexpr int BuchholzId = 11;
constexpr int ProgressiveId = 17;
constexpr int DirectEncounterId = 2;

struct MethodSpec {
    std::string_view word;
    int tiebreakId;  // the value the method reads; 0 for the combined order
    size_t indirectWidth1;
    size_t indirectWidth2;
    size_t directWidth1;
    size_t directWidth2;
};

MethodSpec SpecOf(PredictedMethod method) {
    switch (method) {
        case PredictedMethod::Buchholz: return {"Buchholz", BuchholzId, 38, 60, 38, 60};
        case PredictedMethod::Berger: return {"Berger", BergerId, 38, 60, 38, 60};
        case PredictedMethod::Kalveron: return {"Kalveron", KalveronId, 38, 60, 40, 66};
        case PredictedMethod::Progressive: return {"Progressive", ProgressiveId, 40, 66, 40, 66};
        case PredictedMethod::Combined: return {"Combined", 0, 40, 66, 40, 66};
    }
    RaiseRunTimeError("unknown method");
}

const std::string& LineOf(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
}

// The texts of a pair line that depend on one player only, made once per player and method.
class PairTexts {
public:
    explicit PairTexts(const TournamentModel& m) : m_(m), left_(MaxPlayers + 1), right_(MaxPlayers + 1),
                                                   name_(MaxPlayers + 1), made_(MaxPlayers + 1, false) {}

    // First 20 characters of the line, blank, score before, blank, final score, blank.
    const std::string& Left(int p) { return Make(p).left_[static_cast<size_t>(p)]; }
    // " -vs- ", score before, blank, final score, blank.
    const std::string& Right(int p) { return Make(p).right_[static_cast<size_t>(p)]; }
    const std::string& Name(int p) { return Make(p).name_[static_cast<size_t>(p)]; }

private:
    PairTexts& Make(int p) {
        const auto i = static_cast<size_t>(TournamentModel::PlayerIndex(p));
        if (made_[i]) return *this;
        const std::string scores =
            PlainNumber(m_.Score(StageBefore, p)) + " " + PlainNumber(m_.Score(StageAfter, p)) + " ";
        name_[i] = LineOf(m_, p).substr(0, 20);
        left_[i] = name_[i] + " " + scores;
        right_[i] = " -vs- " + scores;
        made_[i] = true;
        return *this;
    }

    const TournamentModel& m_;
    std::vector<std::string> left_;
    std::vector<std::string> right_;
    std::vector<std::string> name_;
    std::vector<bool> made_;
};

// One comparison of the method between two players.
struct PairValues {
    double valueA = 0;
    double valueB = 0;
    int order = 0;  // > 0: a's value is better, < 0: b's, 0: the method cannot separate them
    std::string_view label;
};

int Compare(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

class MethodPass {
public:
    MethodPass(const TournamentModel& m, const Selection& selection, PredictedMethod method, ReportLines& lines)
        : m_(m), selection_(selection), method_(method), spec_(SpecOf(method)), lines_(lines), texts_(m),
          valueText_(MaxPlayers + 1), valueTextMade_(MaxPlayers + 1, false) {}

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
        if (Combined()) {
            const DifferingTiebreak d = FirstDifferingTiebreak(m_, selection_, a, b);
            v.valueA = d.valueA;
            v.valueB = d.valueB;
            v.label = d.label;
            v.order = Compare(v.valueA, v.valueB);
            return v;
        }
        v.valueA = m_.TieValue(StageBefore, spec_.tiebreakId, a);
        v.valueB = m_.TieValue(StageBefore, spec_.tiebreakId, b);
        v.order = Compare(v.valueA, v.valueB);
        if (indirect && v.order == 0 && method_ == PredictedMethod::Kalveron) {
            v.order = Compare(m_.TieValue(StageBefore, BuchholzId, a), m_.TieValue(StageBefore, BuchholzId, b));
        }
        return v;
    }

    // FixedNumber of a single method's value, made once per player.
    const std::string& ValueText(int p) {
        const auto i = static_cast<size_t>(TournamentModel::PlayerIndex(p));
        if (!valueTextMade_[i]) {
            valueText_[i] = FixedNumber(m_.TieValue(StageBefore, spec_.tiebreakId, p), 2);
            valueTextMade_[i] = true;
        }
        return valueText_[i];
    }

    void BuildPairLine(int a, int b, std::string_view valueA, std::string_view valueB, size_t width1,
                       size_t width2) {
        line_ = texts_.Left(a);
        line_ += valueA;
        PadRightInPlace(line_, width1);
        line_ += texts_.Right(b);
        line_ += valueB;
        PadRightInPlace(line_, width2);
        line_ += texts_.Name(b);
    }

    // The values a pair line shows: the method's, or for the combined order the direct
    // encounter points when that tiebreak decided either player before the cut rounds.
    void BuildIndirectLine(int a, int b, const PairValues& v) {
        if (!Combined()) {
            BuildPairLine(a, b, ValueText(a), ValueText(b), spec_.indirectWidth1, spec_.indirectWidth2);
            return;
        }
        double shownA = v.valueA;
        double shownB = v.valueB;
        if (m_.DecidingTiebreak(StageBefore, a) == DirectEncounterId ||
            m_.DecidingTiebreak(StageBefore, b) == DirectEncounterId) {
            shownA = m_.DirectEncounterPoints(StageBefore, a);
            shownB = m_.DirectEncounterPoints(StageBefore, b);
        }
        BuildPairLine(a, b, FixedNumber(shownA, 2), FixedNumber(shownB, 2), spec_.indirectWidth1,
                      spec_.indirectWidth2);
    }

    void BuildDirectLine(int a, int b, const PairValues& v) {
        if (!Combined()) {
            BuildPairLine(a, b, ValueText(a), ValueText(b), spec_.directWidth1, spec_.directWidth2);
            return;
        }
        BuildPairLine(a, b, FixedNumber(v.valueA, 2), FixedNumber(v.valueB, 2), spec_.directWidth1,
                      spec_.directWidth2);
    }

    void AppendLabel(size_t blanks, std::string_view label) {
        if (!Combined()) return;
        line_.append(blanks, ' ');
        line_ += label;
    }

    void IndirectPass() {
        lines_.WriteSfm(std::string("Indirect Predictiveness of ") + std::string(spec_.word) +
                        " (compare Tie Score before last round with last round Result):");
        const int n = m_.PlayerCount;
        const double least = static_cast<double>(m_.RoundCount - m_.RoundsToCut) / 2;
        for (int a = 1; a <= n; ++a) {
            const double scoreA = m_.Score(StageBefore, a);
            if (!(scoreA >= least)) continue;
            for (int b = a + 1; b <= n; ++b) {
                if (m_.Score(StageBefore, b) != scoreA) continue;
                IndirectPair(a, b);
            }
        }
    }

    void IndirectPair(int a, int b) {
        const PairValues v = Values(a, b, true);
        const double finalA = m_.Score(StageAfter, a);
        const double finalB = m_.Score(StageAfter, b);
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
        if (!lines_.SingleFileMode()) return;
        BuildIndirectLine(a, b, v);
        switch (verdict) {
            case Verdict::Unresolved:
                line_ += " (Unresolved)";
                AppendLabel(13, v.label);
                break;
            case Verdict::NoResult: line_ += " (No result)"; break;
            case Verdict::Predicted:
                line_ += " (Predicted = 1)";
                AppendLabel(10, v.label);
                break;
            case Verdict::NotPredicted:
                line_ += " (Not Predicted = 0)";
                AppendLabel(6, v.label);
                break;
        }
        lines_.Write(line_);
    }

    void DirectPass() {
        std::vector<bool> seen(MaxPlayers + 1, false);
        lines_.WriteSfm(std::string("Direct Predictiveness of ") + std::string(spec_.word) +
                        " (compare Tie Score before last round with last round Result):");
        const int n = m_.PlayerCount;
        const int lastRound = m_.RoundCount;
        for (int a = 1; a <= n; ++a) {
            const int b = m_.Opponent(lastRound, a);
            const int16_t result = m_.GameResult(lastRound, a);
            const auto ia = static_cast<size_t>(a);
            if (b == a || b == 0) {
                seen[ia] = true;
                continue;
            }
            const auto ib = static_cast<size_t>(TournamentModel::PlayerIndex(b));
            // A game already handled from the other side is neither counted nor listed again.
            if (!seen[ib]) {
                const PairValues v = Values(a, b, false);
                bool predicted = false;
                bool notPredicted = false;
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
                if (!seen[ia]) DirectLine(a, b, result, v, predicted, notPredicted);
            }
            seen[ia] = true;
            seen[ib] = true;
        }
    }

    void DirectLine(int a, int b, int16_t result, const PairValues& v, bool predicted, bool notPredicted) {
        if (result == ResultDraw) ++counters_.DrawCount;
        if (!lines_.SingleFileMode()) return;
        BuildDirectLine(a, b, v);
        if (result == ResultWin) line_ += " 1-0 ";
        if (result == ResultDraw) line_ += " \xBD-\xBD ";
        if (result == ResultLoss) line_ += " 0-1 ";
        if (predicted) {
            line_ += " (Predicted = 1)";
            AppendLabel(5, v.label);
        } else if (notPredicted) {
            line_ += " (Not Predicted = 0)";
            AppendLabel(1, v.label);
        } else {
            line_ += " (Ignored)";
            AppendLabel(11, v.label);
        }
        lines_.Write(line_);
    }

    const TournamentModel& m_;
    const Selection& selection_;
    PredictedMethod method_;
    MethodSpec spec_;
    ReportLines& lines_;
    PairTexts texts_;
    std::vector<std::string> valueText_;
    std::vector<bool> valueTextMade_;
    std::string line_;
    PredictionCounters counters_;
};

std::string Percent(int64_t part, int64_t whole) {
    return TrimmedNumber(static_cast<double>(part * 100) / static_cast<double>(whole));
}

std::string Count(int64_t n) { return TrimmedNumber(static_cast<double>(n)); }

}  // namespace

std::string_view MethodWord(PredictedMethod method) { return SpecOf(method).word; }

double MethodKey(const TournamentModel& m, int player, double value) {
    return 20 * m.Score(StageBefore, player) + value;
}

PredictionCounters WriteMethodPredictiveness(const TournamentModel& m, const Selection& selection,
                                             PredictedMethod method, ReportLines& lines) {
    MethodPass pass(m, selection, method, lines);
    const PredictionCounters counters = pass.Run();
    if (method != PredictedMethod::Combined) {
        lines.WriteSfm("");
        lines.WriteSfm(std::string(MethodWord(method)) + " statistics:");
        WriteStatisticsFigures(counters, false, lines);
        lines.WriteSfm("");
    }
    return counters;
}

void WriteStatisticsFigures(const PredictionCounters& counters, bool predictedLineInBothModes, ReportLines& lines) {
    const int64_t p = counters.PredictedCount;
    const int64_t n = counters.NotPredictedCount;
    const int64_t u = counters.UnresolvedCount;
    const int64_t r = counters.NoResultCount;
    const int64_t dp = counters.DirectPredictedCount;
    const int64_t dn = counters.DirectNotPredictedCount;
    const int64_t dr = counters.DrawCount;
    if (p + n < 1) {
        lines.WriteSfm("  No predictions could be made");
        return;
    }
    lines.WriteSfm("Head-to-head comparison");

    std::string predicted = "   Predicted (" + Count(p) + "/" + Count(p + n) + ") = " + Percent(p, p + n) + "%";
    if (dp + dn > 0) {
        PadRightInPlace(predicted, 60);
        predicted += "Direct prediction: (" + Count(dp) + "/" + Count(dp + dn) + ") = " + Percent(dp, dp + dn) + "%";
    }
    if (predictedLineInBothModes) {
        lines.Write(predicted);
    } else {
        lines.WriteSfm(predicted);
    }
    if (!lines.SingleFileMode()) return;

    std::string notPredicted =
        "   Not Predicted (" + Count(n) + "/" + Count(p + n) + ") = " + Percent(n, p + n) + "%";
    if (dp + dn > 0) {
        PadRightInPlace(notPredicted, 60);
        notPredicted += "Draw percentage last round: (" + Count(dr) + "/" + Count(dr + dp + dn) + ") = " +
                        StandardNumber(static_cast<double>(dr * 100) / static_cast<double>(dr + dp + dn)) + "%";
    }
    lines.WriteSfm(notPredicted);
    if (u + r > 0) {
        const int64_t t = u + p + n + r;
        lines.WriteSfm("Unresolved (tie failure) = (" + Count(u) + "/" + Count(t) + ") = " + Percent(u, t) + "%");
        lines.WriteSfm("No result (method failure) = (" + Count(r) + "/" + Count(t) + ") = " + Percent(r, t) + "%");
    }
}

}  // namespace tiebreak
