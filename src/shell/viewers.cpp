#include "shell/viewers.h"

#include <filesystem>

namespace tiebreak {

namespace {

constexpr size_t ValueBufferSize = 256;
constexpr std::string_view ProgramFilesVariable = "%ProgramFiles%";

// Raw bytes and numbers read as text: each byte from the last to the first, in upper-case
// hexadecimal without a leading zero.
std::string HexFromLastByte(const std::string& data) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 16) text += digits[byte / 16];
        text += digits[byte % 16];
    }
    return text;
}

}  // namespace

bool ReadRegistryString(const KeyStore& store, uint32_t root, std::string_view keyPath,
                        std::string_view valueName, std::string& result) {
    result.clear();
    const auto value = store.queryValue(root, keyPath, valueName);
    if (!value || value->data.size() > ValueBufferSize) return false;
    std::string text = value->data;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    if (value->type == KeyTypeBinary || value->type == KeyTypeNumber) text = HexFromLastByte(text);
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    result = std::move(text);
    return true;
}

void FindEditor(std::string& EditorPath, const KeyStore& store) {
    std::error_code error;
    if (EditorPath != "Notepad" && !std::filesystem::is_regular_file(EditorPath, error)) EditorPath.clear();
    if (EditorPath.empty()) {
        std::string registered;
        if (ReadRegistryString(store, KeyRootLocalMachine, WordpadKey, "", registered))
            EditorPath = registered;
    }
    const auto at = EditorPath.find(ProgramFilesVariable);
    if (at != std::string::npos) {
        std::string programFiles;
        if (!ReadRegistryString(store, KeyRootLocalMachine, CurrentVersionKey, ProgramFilesValue,
                                programFiles)) {
            EditorPath.clear();
            return;
        }
        EditorPath.replace(at, ProgramFilesVariable.size(), programFiles);
    }
}

void FindAcrobatReader(std::string& AcrobatReaderPath, const KeyStore& store) {
    if (!AcrobatReaderPath.empty()) return;
    std::string installPath;
    if (ReadRegistryString(store, KeyRootCurrentUser, AcrobatInstallPathKey, "", installPath)) {
        AcrobatReaderPath = installPath + std::string(ReaderProgramSuffix);
    }
}

void CloseViewer(std::unique_ptr<ViewerProcess>& viewer) {
    if (viewer) viewer->requestClose();
    viewer.reset();
}

bool Viewers::ShowReport(const std::string& EditorPath, const std::string& reportPath) {
    CloseViewer(editor_);
    editor_ = starter_.start(EditorPath, {reportPath});
    return editor_ != nullptr;
}

void Viewers::ShowManual(const std::string& AcrobatReaderPath, const std::string& manualPath,
                         Messages& messages) {
    CloseViewer(reader_);
    reader_ = starter_.start(AcrobatReaderPath, {manualPath});
    if (!reader_) messages.show(std::string(ManualFailedMessage));
}

}  // namespace tiebreak
