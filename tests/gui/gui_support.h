// What the GUI tests put in place of the desktop: recorded messages, recorded viewer starts, an
// empty key store, and a scratch directory.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/tournament_model.h"
#include "platform/key_store.h"
#include "platform/viewer_process.h"

namespace tiebreak::gui::testing {

// Messages are recorded, never shown; `onShow` lets a test look at the window while a message is raised.
class RecordedMessages : public Messages {
  public:
    void show(const std::string& text) override {
        shown.push_back(text);
        if (onShow) onShow(text);
    }
    std::vector<std::string> shown;
    std::function<void(const std::string&)> onShow;
};

class NoKeyStore : public KeyStore {
  public:
    std::optional<KeyValue> queryValue(uint32_t, std::string_view, std::string_view) const override {
        return std::nullopt;
    }
};

class RecordedProcesses : public ProcessStarter {
  public:
    struct Process : ViewerProcess {
        Process(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
        void requestClose() override { log_.push_back("close " + name_); }
        std::vector<std::string>& log_;
        std::string name_;
    };
    std::unique_ptr<ViewerProcess> start(const std::string& program,
                                         const std::vector<std::string>& arguments) override {
        std::string entry = "start " + program;
        for (const auto& a : arguments) entry += " [" + a + "]";
        log.push_back(entry);
        if (program.empty()) return nullptr;
        return std::make_unique<Process>(log, program);
    }
    std::vector<std::string> log;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace tiebreak::gui::testing
