#include "shell/settings_file.h"

#include <array>
#include <utility>

#include "methods/registry.h"
#include "model/text_util.h"
#include "platform/owned_file.h"

namespace tiebreak {

namespace {

// The position lines of the file: ids 1..9, 11..21, then Smerdon (10) after Zermelo, then 22.
constexpr std::array<uint8_t, 22> kPositionLineIds{1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12,
                                                   13, 14, 15, 16, 17, 18, 19, 20, 21, 10, 22};

constexpr std::string_view kRoundsToCutKey = "RoundsToCut=";
constexpr std::string_view kUnplayedKey = "UnplayedUseAverage=";
constexpr std::string_view kEditorKey = "Editor=";
constexpr std::string_view kReaderKey = "AcrobatReader=";

std::string PositionKey(uint8_t id) {
    return std::string(FindTiebreak(id)->settingsKey) + "=";
}

// True when the line starts with the key, compared in upper case.
bool StartsWithKey(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && EqualsIgnoringAsciiCase(line.substr(0, key.size()), key);
}

// A whole number from 0 to 255 (digits only) once blanks and tabs are trimmed; anything else reads as 0.
uint8_t ByteValue(std::string_view value) {
    const std::optional<uint8_t> number = ParseWholeNumber<uint8_t>(Trim(value, " \t"));
    return number.value_or(0);
}

void ApplyLine(Settings& settings, std::string_view line) {
    for (uint8_t id : kPositionLineIds) {
        const std::string key = PositionKey(id);
        if (StartsWithKey(line, key)) {
            settings.selection.SelectionPosition[id] = ByteValue(line.substr(key.size()));
            return;
        }
    }
    if (StartsWithKey(line, kRoundsToCutKey)) {
        settings.RoundsToCutSetting = ByteValue(line.substr(kRoundsToCutKey.size()));
    } else if (StartsWithKey(line, kUnplayedKey)) {
        const std::string_view value = line.substr(kUnplayedKey.size());
        settings.UnplayedUseAverage = !value.empty() && value.front() == '1';
    } else if (StartsWithKey(line, kEditorKey)) {
        settings.EditorPath = std::string(line.substr(kEditorKey.size()));
    } else if (StartsWithKey(line, kReaderKey)) {
        settings.AcrobatReaderPath = std::string(line.substr(kReaderKey.size()));
    }
}

// Applies a file's text; a file that someone else could have written keeps its lines from choosing
// the programs this one starts (the editor is started with the report as its argument), so the
// paths held before stay and are looked up as usual.
void ApplyFileText(Settings& settings, const OwnedFileText& file) {
    std::string editor = settings.EditorPath;
    std::string reader = settings.AcrobatReaderPath;
    ApplySettingsText(settings, file.text);
    if (file.onlyOwnerCouldWrite) return;
    settings.EditorPath = std::move(editor);
    settings.AcrobatReaderPath = std::move(reader);
}

}  // namespace

void ApplySettingsText(Settings& settings, std::string_view text) {
    LineSplitter lines(text);
    std::string_view line;
    while (lines.Next(line)) ApplyLine(settings, line);
}

bool ReadSettingsFile(Settings& settings, const std::filesystem::path& file) {
    const auto read = ReadOwnedFile(file.string());
    if (!read) return false;
    ApplyFileText(settings, *read);
    return true;
}

void ReadIniFile(Settings& settings, const std::filesystem::path& directory) {
    ReadSettingsFile(settings, directory / SettingsFileName);
}

std::string SettingsFileText(const Settings& settings) {
    std::string text;
    auto line = [&](std::string_view key, const std::string& value) {
        text.append(key).append(value).append("\r\n");
    };
    for (uint8_t id : kPositionLineIds) {
        line(PositionKey(id), std::to_string(settings.selection.SelectionPosition[id]));
    }
    line(kRoundsToCutKey, std::to_string(settings.RoundsToCutSetting));
    line(kUnplayedKey, settings.UnplayedUseAverage ? "1" : "0");
    line(kEditorKey, std::string(Trim(settings.EditorPath)));
    line(kReaderKey, std::string(Trim(settings.AcrobatReaderPath)));
    return text;
}

bool SaveIniFile(const Settings& settings, const std::filesystem::path& directory, Messages& messages) {
    const std::filesystem::path target = directory / SettingsFileName;
    if (ReplaceOwnedFile(target.string(), SettingsFileText(settings)) == ReplaceStatus::Replaced) return true;
    messages.show(std::string(SettingsNotSavedMessage));
    return false;
}

}  // namespace tiebreak
