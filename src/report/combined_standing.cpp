#include "report/combined_standing.h"

#include <array>
#include <limits>
#include <string>

#include "methods/registry.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

constexpr int DirectEncounterId = TiebreakId::DirectEncounter;

std::string_view ReportLabel(int id) {
    const TiebreakEntry* info = FindTiebreak(id);
    return info ? info->reportLabel : std::string_view();
}

// The display name of a tiebreak: its report label without the brackets.
std::string DisplayName(int id) {
    const std::string_view label = ReportLabel(id);
    if (label.size() < 2) RaiseRunTimeError("a selected id without a label");
    return std::string(label.substr(1, label.size() - 2));
}

// The value a combined row shows: the raw points for Direct Encounter, the tiebreak value otherwise.
double ShownValue(const TournamentModel& m, int stage, int id, int p) {
    return id == DirectEncounterId ? m.DirectEncounterPoints(stage, p) : m.TieValue(stage, id, p);
}

int32_t CheckedSum(int32_t total, int32_t add) {
    const int64_t sum = static_cast<int64_t>(total) + add;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        RaiseRunTimeError("batch counter overflow");
    }
    return static_cast<int32_t>(sum);
}

}  // namespace

uint8_t SelectedId(const Selection& selection, int k) {
    if (k < 0 || k > MaxSelected) RaiseRunTimeError("selection position out of range");
    return selection.SelectedTiebreaks[static_cast<size_t>(k)];
}

bool IsScoreUnique(const TournamentModel& m, int player, int round) {
    const int stage = round == m.RoundCount ? StageAfter : StageBefore;
    const double score = m.Score(stage, player);
    for (int q = 1; q <= m.PlayerCount; ++q) {
        if (q != player && m.Score(stage, q) == score) return false;
    }
    return true;
}

DifferingTiebreak FirstDifferingTiebreak(const TournamentModel& m, const Selection& selection, int a, int b) {
    DifferingTiebreak d;
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const uint8_t id = SelectedId(selection, k);
        d.valueA = m.TieValue(StageBefore, id, a);
        d.valueB = m.TieValue(StageBefore, id, b);
        d.id = id;
        d.label = ReportLabel(id);
        if (d.valueA != d.valueB) break;
    }
    return d;
}

int ColumnCount(const TournamentModel& m, const Selection& selection, int stage) {
    std::array<bool, 256> collected{};
    int count = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const uint8_t deciding = m.DecidingTiebreak(stage, p);
        if (!collected[deciding]) {
            collected[deciding] = true;
            ++count;
        }
    }
    bool metDeciding = false;
    for (int k = selection.SelectedCount; k >= 1; --k) {
        const uint8_t id = SelectedId(selection, k);
        if (collected[id]) {
            metDeciding = true;
        } else if (metDeciding) {
            ++count;
        }
    }
    return count;
}

int NameWidth(int columnCount) {
    const int width = 90 - 8 * columnCount;
    return width < 0 ? 0 : width;
}

void WriteCombinedStanding(const TournamentModel& m, const Selection& selection, int stage,
                           ReportLines& lines) {
    if (!lines.SingleFileMode()) return;
    const auto nameWidth = static_cast<size_t>(NameWidth(ColumnCount(m, selection, stage)));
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
            row += RightAlign(FixedNumber(ShownValue(m, stage, id, p), 2), 7);
            if (id == deciding) break;
        }
        PadRightInPlace(row, 90);
        row += " place : " + RightAlign(TrimmedNumber(i), 3) + " score: " + ScoreText(m.Score(stage, p));
        if (IsScoreUnique(m, p, round)) {
            row += " [Score]";
        } else {
            row += ' ';
            row += ReportLabel(deciding);
        }
        lines.Write(row);
    }
}

void AddToBatchCounters(BatchCounters& totals, const PredictionCounters& counters) {
    BatchCounters sum;
    sum.TotalPredicted = CheckedSum(totals.TotalPredicted, counters.PredictedCount);
    sum.TotalNotPredicted = CheckedSum(totals.TotalNotPredicted, counters.NotPredictedCount);
    sum.TotalDirectPredicted = CheckedSum(totals.TotalDirectPredicted, counters.DirectPredictedCount);
    sum.TotalDirectNotPredicted =
        CheckedSum(totals.TotalDirectNotPredicted, counters.DirectNotPredictedCount);
    sum.TotalDraws = CheckedSum(totals.TotalDraws, counters.DrawCount);
    totals = sum;
}

void WriteCombinedPart(const ReportContext& context, ReportLines& lines) {
    const TournamentModel& m = context.model;
    const Selection& selection = context.selection;
    if (selection.SelectedCount == 0) return;
    const bool swiss = m.IsSwiss != FlagFalse;

    lines.WriteSfm("Combined tiebreak Final Standing:");
    WriteCombinedStanding(m, selection, StageAfter, lines);
    lines.WriteSfm("");

    PredictionCounters counters;
    if (swiss) {
        counters = WriteMethodPredictiveness(m, selection, PredictedMethod::Combined, lines,
                                             context.combinedPredicted);
    }

    lines.WriteSfm("");
    lines.WriteSfm("Combined statistics:");
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        lines.WriteSfm(TrimmedNumber(k) + ". " + DisplayName(SelectedId(selection, k)));
    }
    if (swiss) {
        WriteStatisticsFigures(counters, true, lines);
        // Only files with at least one head-to-head verdict feed the totals of a batch.
        if (!lines.SingleFileMode() && counters.PredictedCount + counters.NotPredictedCount >= 1) {
            AddToBatchCounters(context.counters, counters);
        }
        lines.WriteSfm("");
        lines.WriteSfm("Combined Standing before last round:");
        WriteCombinedStanding(m, selection, StageBefore, lines);
        lines.Write("");
    }
}

}  // namespace tiebreak
