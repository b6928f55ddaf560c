#include "shell/tiebreak_selection.h"

#include <cmath>
#include <optional>

#include "model/text_util.h"

namespace tiebreak {

const std::array<GridPlace, 22> SelectionGrid{{
    {1, 0, 1},  {2, 0, 2},   {3, 0, 3},   {4, 0, 4},  {5, 0, 5},   {6, 0, 6},   {7, 0, 7},  {8, 0, 8},
    {9, 0, 9},  {10, 0, 10}, {21, 0, 11}, {11, 1, 1}, {12, 1, 2},  {13, 1, 3},  {14, 1, 4}, {15, 1, 5},
    {16, 1, 6}, {17, 1, 7},  {18, 1, 8},  {19, 1, 9}, {20, 1, 10}, {22, 1, 11},
}};

const std::array<uint8_t, 22> ReplayOrder{1, 19, 11, 12, 13, 14, 15, 16, 2,  3,  4,
                                          5, 6,  7,  8,  9,  18, 17, 20, 21, 10, 22};

void TiebreakBoxClicked(const SelectionPanel& panel, uint8_t id, bool ticked) {
    if (id < 1 || id > TiebreakCount) return;
    if (ticked) {
        TickTiebreak(panel, id);
    } else {
        UntickTiebreak(panel, id);
    }
}

void TickTiebreak(const SelectionPanel& panel, uint8_t id) {
    Selection& sel = panel.settings.selection;
    // The selection has room for 30 ids and there are 22, each at most once while the invariant holds.
    if (sel.SelectedCount >= MaxSelected) return;
    sel.SelectedCount = static_cast<uint8_t>(sel.SelectedCount + 1);
    sel.SelectedTiebreaks[sel.SelectedCount] = id;
    panel.screen.setLabel(id, std::to_string(sel.SelectedCount));
    sel.SelectionPosition[id] = sel.SelectedCount;
}

void UntickTiebreak(const SelectionPanel& panel, uint8_t id) {
    panel.screen.setLabel(id, std::string());
    panel.settings.selection.SelectionPosition[id] = 0;
    RemoveTiebreak(panel, id);
}

void RemoveTiebreak(const SelectionPanel& panel, uint8_t removedId) {
    Selection& sel = panel.settings.selection;
    int p = 0;
    for (int slot = 1; slot <= sel.SelectedCount; ++slot) {
        if (sel.SelectedTiebreaks[static_cast<size_t>(slot)] == removedId) {
            p = slot;
            break;
        }
    }
    if (p != 0) {
        for (int slot = p; slot < sel.SelectedCount; ++slot) {
            sel.SelectedTiebreaks[static_cast<size_t>(slot)] =
                sel.SelectedTiebreaks[static_cast<size_t>(slot + 1)];
        }
        sel.SelectedTiebreaks[sel.SelectedCount] = 0;
        sel.SelectedCount = static_cast<uint8_t>(sel.SelectedCount - 1);
        // Every position behind the removed slot moves down exactly once.
        for (int id = 1; id <= TiebreakCount; ++id) {
            uint8_t& position = sel.SelectionPosition[static_cast<size_t>(id)];
            if (position > p) position = static_cast<uint8_t>(position - 1);
        }
    }
    panel.screen.setLabel(removedId, std::string());
    PutScreenLabels(panel);
}

void PutScreenLabels(const SelectionPanel& panel) {
    const Selection& sel = panel.settings.selection;
    for (int slot = 1; slot <= sel.SelectedCount; ++slot) {
        panel.screen.setLabel(sel.SelectedTiebreaks[static_cast<size_t>(slot)], std::to_string(slot));
    }
    if (panel.settings.RoundsToCutSetting != 0) {
        panel.screen.setRoundsToCutText(std::to_string(panel.settings.RoundsToCutSetting));
    }
}

void PutScreenOptions(const SelectionPanel& panel) {
    Selection& sel = panel.settings.selection;
    sel.SelectedCount = 0;
    sel.SelectedTiebreaks.fill(0);
    for (int i = 1; i <= TiebreakCount; ++i) {
        for (uint8_t id : ReplayOrder) {
            // A tick changes the id's position to its new slot (at most i); the box then counts as
            // ticked and is not ticked again.
            if (sel.SelectionPosition[id] == i && !panel.screen.boxTicked(id))
                panel.screen.setBoxTicked(id, true);
        }
    }
    if (panel.settings.UnplayedUseAverage) panel.screen.setUnplayedTicked(true);
}

void ClearScreenLabels(const SelectionPanel& panel) {
    for (const GridPlace& place : SelectionGrid) panel.screen.setLabel(place.id, std::string());
}

void RestoreSelection(const SelectionPanel& panel) {
    ClearScreenLabels(panel);
    PutScreenOptions(panel);
    PutScreenLabels(panel);
}

namespace {

// Boxes that exist only as their ticks.
class HeadlessScreen : public SelectionScreen {
  public:
    explicit HeadlessScreen(Settings& settings) : panel_{settings, *this} {}
    void setLabel(uint8_t, const std::string&) override {}
    void setBoxTicked(uint8_t id, bool ticked) override {
        if (ticked_[id] == ticked) return;
        ticked_[id] = ticked;
        TiebreakBoxClicked(panel_, id, ticked);
    }
    bool boxTicked(uint8_t id) const override { return ticked_[id]; }
    void setUnplayedTicked(bool) override {}
    void setRoundsToCutText(const std::string&) override {}
    const SelectionPanel& panel() const { return panel_; }

  private:
    SelectionPanel panel_;
    std::array<bool, TiebreakCount + 1> ticked_{};
};

}  // namespace

Selection ReplayStoredSelection(const Settings& settings) {
    Settings copy = settings;
    HeadlessScreen screen(copy);
    PutScreenOptions(screen.panel());
    return copy.selection;
}

void UnplayedAsAverageClicked(Settings& settings, bool ticked) {
    settings.UnplayedUseAverage = ticked;
}

void RoundsToCutChanged(Settings& settings, std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() >= 3) return;
    const std::optional<double> value = ParseDecimal(text);
    if (!value) return;
    const double rounded = std::nearbyint(*value);
    // The setting is unsigned: a negative number is refused and the setting stays as it was.
    if (rounded < 0) return;
    settings.RoundsToCutSetting = static_cast<uint8_t>(rounded);
}

}  // namespace tiebreak
