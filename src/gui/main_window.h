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
#include "platform/posix_process.h"
#include "platform/viewer_process.h"
#include "platform/xdg_places.h"
#include "shell/analysis_run.h"
#include "shell/settings.h"
#include "shell/tiebreak_selection.h"
#include "shell/viewers.h"

namespace tiebreak::gui {

// What the window takes from its surroundings; the program gives the real ones, tests their own.
struct WindowSetup {
    QStringList arguments;         // the command-line arguments, without the program
    QString programFile;           // the program's own file, whose time goes into the caption
    QString appPath;               // the program directory: bare input names, the manual, the report
                                   // when the directory is writable
    QString settingsDirectory;     // where TIEBREAK.INI is read and written
    Messages* messages = nullptr;  // null: modal message boxes of the window
    ProcessStarter* processes = nullptr;
    EnvironmentLookup environment;  // null: the process's own (the desktop's files, $PATH, XDG folders)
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

    // The report of the last run, empty before the first.
    const QString& lastReportPath() const { return lastReportPath_; }

    // A file or folder dropped on the window: into the input box; a folder ticks "All files".
    // False when the path is neither.
    bool TakeDroppedPath(const QString& path);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildControls();
    void Load();
    void TxtFileClicked();
    void AnalyzeClicked();
    void HelpClicked();
    void SetRunning(bool running);
    void ApplyColours();
    void ShowReportPath();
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
    std::unique_ptr<PosixProcessStarter> ownProcesses_;  // when the setup gives none
    ProcessStarter& processes_;
    EnvironmentLookup environment_;
    Settings settings_;
    FileChoice choice_;
    AnalysisSession session_;
    Viewers viewers_;
    std::array<QCheckBox*, TiebreakCount + 1> boxes_{};
    std::array<QLabel*, TiebreakCount + 1> labels_{};
    QString lastReportPath_;
    bool lastDirectoryRead_ = false;
    bool cancelRun_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace tiebreak::gui
