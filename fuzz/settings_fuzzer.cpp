// Any bytes as a settings file: reading it, rebuilding the selection from it, and writing it again.
// What is written must read back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/settings_file.h"
#include "shell/tiebreak_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tiebreak;
    Settings settings;
    ApplySettingsText(settings, std::string_view(reinterpret_cast<const char*>(data), size));
    const Selection selection = ReplayStoredSelection(settings);
    if (selection.SelectedCount > TiebreakCount) std::abort();

    const std::string written = SettingsFileText(settings);
    Settings back;
    ApplySettingsText(back, written);
    if (SettingsFileText(back) != written) std::abort();
    return 0;
}
