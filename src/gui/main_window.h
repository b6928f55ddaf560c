// frmAnalyze: the program's only main window. Its tiebreak grid and options row keep the ordered
// selection, the Analyze button runs the analysis, and closing it saves the settings.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

#include "gui/controls.h"
#include "gui/file_chooser.h"
#include "gui/qt_messages.h"
#include "platform/desktop_key_store.h"
#include "platform/key_store.h"
#include "platform/posix_process.h"
#include "platform/viewer_process.h"
#include "shell/analysis_run.h"
#include "shell/settings.h"
#include "shell/tiebreak_selection.h"
#include "shell/viewers.h"

namespace tiebreak::gui {

// What the window takes from its surroundings; the program gives the real ones, tests their own.
struct WindowSetup {
    QStringList arguments;         // the command-line arguments, without the program
    QString programFile;           // the program's own file, whose time goes into the caption
    QString appPath;               // the program directory: the report and the manual are there
    QString settingsDirectory;     // where TIEBREAK.INI is read and written (the working directory)
    Messages* messages = nullptr;  // null: modal message boxes of the window
    const KeyStore* keyStore = nullptr;
    ProcessStarter* processes = nullptr;
};

class MainWindow : public QWidget, private SelectionScreen, private RunObserver {
    Q_OBJECT
  public:
    explicit MainWindow(WindowSetup setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, by their names.
    QGroupBox* frameOutputFiles;
    QLabel* lblInputFile;
    ClickableLineEdit* txtFile;
    QPushButton* cmdAnalyze;
    QPushButton* cmdExit;
    ClickablePicture* picHelp;
    QLabel* lblRoundsToCut;
    QLineEdit* txtRoundsToCut;
    QCheckBox* chkUnplayedAsAverage;
    QCheckBox* chkAllFiles;
    QLabel* lblProgress;  // the file a batch is at, empty between runs

    QCheckBox* tiebreakBox(uint8_t id) const { return boxes_.at(id); }
    QLabel* tiebreakLabel(uint8_t id) const { return labels_.at(id); }

    const Settings& settings() const { return settings_; }
    const FileChoice& fileChoice() const { return choice_; }
    bool runInProgress() const { return session_.running; }

    // The caption the window gets at load.
    static QString Caption(const QString& programFile);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void Load();
    void TxtFileClicked();
    void AnalyzeClicked();
    void HelpClicked();
    void SetRunning(bool running);
    QString ManualPath() const;

    // SelectionScreen
    void setLabel(uint8_t id, const std::string& text) override;
    void setBoxTicked(uint8_t id, bool ticked) override;
    bool boxTicked(uint8_t id) const override;
    void setUnplayedTicked(bool ticked) override;
    void setRoundsToCutText(const std::string& text) override;

    // RunObserver
    void fileStarted(int index, int count, const std::string& directory,
                     const std::string& fileName) override;
    void fileFinished(int index, int count, const std::string& directory,
                      const std::string& fileName) override;
    bool cancelRequested() override;
    bool showReport(const std::string& reportPath) override;

    SelectionPanel Panel() { return SelectionPanel{settings_, *this}; }

    WindowSetup setup_;
    QtMessages boxMessages_;
    Messages& messages_;
    std::unique_ptr<DesktopKeyStore> ownKeyStore_;       // when the setup gives none
    std::unique_ptr<PosixProcessStarter> ownProcesses_;  // when the setup gives none
    const KeyStore& keyStore_;
    ProcessStarter& processes_;
    Settings settings_;
    FileChoice choice_;
    AnalysisSession session_;
    Viewers viewers_;
    std::array<QCheckBox*, TiebreakCount + 1> boxes_{};
    std::array<QLabel*, TiebreakCount + 1> labels_{};
    bool cancelRun_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace tiebreak::gui
