#include "report/selected_tiebreaks.h"

#include "methods/registry.h"

namespace tiebreak {

uint8_t SelectedId(const Selection& selection, int k) {
    if (k < 0 || k > MaxSelected) RaiseRunTimeError("selection position out of range");
    return selection.SelectedTiebreaks[static_cast<size_t>(k)];
}

std::string_view ReportLabel(int id) {
    const TiebreakEntry* info = FindTiebreak(id);
    return info ? info->reportLabel : std::string_view();
}

std::string TiebreakDisplayName(int id) {
    const std::string_view label = ReportLabel(id);
    return label.size() >= 2 ? std::string(label.substr(1, label.size() - 2)) : std::string();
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

}  // namespace tiebreak
