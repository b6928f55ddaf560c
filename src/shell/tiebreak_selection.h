// The ordered tiebreak selection behind the 22 check boxes and their number labels, and the two
// options of the options row. The window and the tests drive the same code through SelectionScreen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/settings.h"

namespace tiebreak {

// The boxes, labels and option controls as a front end provides them.
class SelectionScreen {
  public:
    virtual ~SelectionScreen() = default;
    // The number label of tiebreak id (1..22); an empty text clears it.
    virtual void setLabel(uint8_t id, const std::string& text) = 0;
    // Sets the check box of tiebreak id from code. A change of state must run the same handling
    // as a click by the user (TiebreakBoxClicked); setting the state the box already has does nothing.
    virtual void setBoxTicked(uint8_t id, bool ticked) = 0;
    virtual bool boxTicked(uint8_t id) const = 0;
    // chkUnplayedAsAverage from code; a change runs UnplayedAsAverageClicked.
    virtual void setUnplayedTicked(bool ticked) = 0;
    // The text of txtRoundsToCut from code; a change runs RoundsToCutChanged.
    virtual void setRoundsToCutText(const std::string& text) = 0;
};

// The state the selection procedures work on.
struct SelectionPanel {
    Settings& settings;
    SelectionScreen& screen;
};

// Where each tiebreak stands in the grid of two columns of eleven rows (column 0 left, 1 right;
// rows from 1).
struct GridPlace {
    uint8_t id;
    int column;
    int row;
};
extern const std::array<GridPlace, 22> SelectionGrid;

// The order in which PutScreenOptions ticks the ids that share a stored position.
extern const std::array<uint8_t, 22> ReplayOrder;

// Click of a tiebreak check box whose new state is `ticked`.
void TiebreakBoxClicked(const SelectionPanel& panel, uint8_t id, bool ticked);
void TickTiebreak(const SelectionPanel& panel, uint8_t id);
void UntickTiebreak(const SelectionPanel& panel, uint8_t id);

// Takes removedId out of the ordered selection and renumbers the ones behind it.
void RemoveTiebreak(const SelectionPanel& panel, uint8_t removedId);

// Writes the slot numbers into the labels of the ticked ids and shows RoundsToCutSetting (when set).
void PutScreenLabels(const SelectionPanel& panel);

// Ticks the boxes from the stored positions, in ascending order of position, then the unplayed option.
void PutScreenOptions(const SelectionPanel& panel);

// Clears all 22 number labels.
void ClearScreenLabels(const SelectionPanel& panel);

// The start-up part of the selection: clear the labels, PutScreenOptions, PutScreenLabels.
void RestoreSelection(const SelectionPanel& panel);

// The ordered selection that start-up rebuilds from the stored positions, without a window (the
// command line's --settings).
Selection ReplayStoredSelection(const Settings& settings);

// Click of chkUnplayedAsAverage.
void UnplayedAsAverageClicked(Settings& settings, bool ticked);

// Change of txtRoundsToCut: a number of fewer than 3 characters (blanks trimmed) sets
// RoundsToCutSetting to its rounded value; a negative number or any other text leaves it unchanged.
void RoundsToCutChanged(Settings& settings, std::string_view text);

}  // namespace tiebreak
