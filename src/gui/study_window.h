// The study window: how well every tiebreak predicts over the files and trees given, as a bar chart
// of predicted shares with their 95% intervals and a table of the counts. The study runs on a
// thread of its own; the window shows its progress and can stop it after the file being read.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "output/study.h"
#include "shell/study_run.h"

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tiebreak::gui {

class StudyWindow : public QWidget {
    Q_OBJECT

  public:
    StudyWindow(const QStringList& paths, StudyOptions options, unsigned jobs, QWidget* parent = nullptr);
    ~StudyWindow() override;

    bool finished() const { return result_.has_value(); }
    const std::optional<StudyResult>& result() const { return result_; }
    QTableWidget* table() const { return table_; }
    QChartView* chartView() const { return chart_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The chart as drawn now; false when the file could not be written.
    bool exportSvg(const QString& path);
    bool exportPng(const QString& path);

  public slots:
    void cancel();

  private slots:
    void chooseSvg();
    void choosePng();

  private:
    void showProgress(int done, int count);
    void showResult(StudyResult result);
    void fillChart(const StudyTable& table);
    void fillTable(const StudyTable& table);

    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QPushButton* svg_;
    QPushButton* png_;
    QChartView* chart_;
    QTableWidget* table_;
    std::atomic<bool> cancelRequested_{false};
    std::optional<StudyResult> result_;
    std::thread worker_;
};

}  // namespace tiebreak::gui
