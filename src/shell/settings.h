// The settings values that persist in TIEBREAK.INI from one use of the program to the next.
#pragma once

#include <cstdint>
#include <string>

#include "model/tournament_model.h"

namespace tiebreak {

struct Settings {
    // The ordered selection. Its SelectionPosition is the stored form read from and written to the
    // settings file; SelectedCount and SelectedTiebreaks are rebuilt from it by PutScreenOptions
    // and kept in step by the ticks and unticks.
    Selection selection;
    uint8_t RoundsToCutSetting = 0;  // 0 = not set: the rounds-to-cut box keeps its text "2"
    bool UnplayedUseAverage = false;
    std::string EditorPath;
    std::string AcrobatReaderPath;
};

}  // namespace tiebreak
