/*
 * Runs a tiebreak study on a worker thread and shows the outcome in one window. The constructor
 * builds the widgets and then starts the thread, which calls RunStudy with the shared atomic
 * cancelRequested_ as its stop flag. Progress and the final StudyResult come back as queued calls,
 * so showProgress and showResult run on the window's own thread. showResult joins the worker,
 * fills the chart and the table from the total group in RankedMethods order, and only then stores
 * result_. The destructor raises the stop flag and joins, so the thread never outlives the window
 * it captured.
 */
#include "gui/study_window.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <vector>

#include "methods/registry.h"

namespace tiebreak::gui {

namespace {

// A method id with no registry entry shows as its number. Otherwise the name is the report label
// without its first and last character: a 7-character label gives its 5 middle ones.
QString MethodName(uint8_t id) {
    const auto* entry = FindTiebreak(id);
    if (entry == nullptr) return QString::number(id);
    const std::string_view label = entry->reportLabel;
    return QString::fromLatin1(label.substr(1, label.size() - 2).data(),
                               static_cast<qsizetype>(label.size() - 2));
}

// A share of 0.12345 gives "12.35%". A missing share (nothing compared) gives "-".
QString Percent(std::optional<double> share) {
    return share ? QString::number(*share * 100, 'f', 2) + QLatin1Char('%') : QStringLiteral("-");
}

// Both bounds get one decimal and share one percent sign: 0.421 and 0.5 give "42.1-50.0%".
QString IntervalText(std::optional<Interval> interval) {
    if (!interval) return QStringLiteral("-");
    return QString::number(interval->low * 100, 'f', 1) + QLatin1Char('-') +
           QString::number(interval->high * 100, 'f', 1) + QLatin1Char('%');
}

// Hands the worker thread's news to the window's thread; drops them once the window is gone.
class WindowObserver : public StudyObserver {
  public:
    explicit WindowObserver(QPointer<StudyWindow> window, std::function<void(int, int)> progress)
        : window_(std::move(window)), progress_(std::move(progress)) {}
    void filesListed(int count) override { post(0, count); }
    void fileDone(int done, int count, const BatchFile&, const std::vector<std::string>&) override {
        post(done, count);
    }

  private:
    // Queued, so the progress callback runs in the window's event loop and not on the worker. The
    // lambda holds its own copy of the callback.
    void post(int done, int count) {
        QMetaObject::invokeMethod(
            window_.data(), [progress = progress_, done, count] { progress(done, count); },
            Qt::QueuedConnection);
    }
    QPointer<StudyWindow> window_;
    std::function<void(int, int)> progress_;
};

}  // namespace

// The order of the steps matters. All widgets exist before the worker starts, because the first
// queued progress call may reach showProgress right away.
StudyWindow::StudyWindow(const QStringList& paths, StudyOptions options, unsigned jobs, QWidget* parent)
    : QWidget(parent),
      status_(new QLabel(tr("Listing the files..."), this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("&Cancel"), this)),
      svg_(new QPushButton(tr("Export &SVG..."), this)),
      png_(new QPushButton(tr("Export &PNG..."), this)),
      chart_(new QChartView(this)),
      table_(new QTableWidget(this)) {
    setWindowTitle(tr("Tiebreak study"));
    setObjectName(QStringLiteral("studyWindow"));
    chart_->setObjectName(QStringLiteral("studyChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumSize(640, 420);
    table_->setObjectName(QStringLiteral("studyTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    progress_->setObjectName(QStringLiteral("studyProgress"));
    // A range of 0..0 shows a busy bar until the first file count arrives.
    progress_->setRange(0, 0);
    // Export stays off until a study has finished without failing.
    svg_->setEnabled(false);
    png_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(cancel_);
    buttons->addWidget(svg_);
    buttons->addWidget(png_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(chart_, 3);
    layout->addWidget(table_, 2);
    resize(980, 860);

    connect(cancel_, &QPushButton::clicked, this, &StudyWindow::cancel);
    connect(svg_, &QPushButton::clicked, this, &StudyWindow::chooseSvg);
    connect(png_, &QPushButton::clicked, this, &StudyWindow::choosePng);

    StudyRequest request;
    request.options = std::move(options);
    for (const QString& path : paths) request.paths.push_back(path.toStdString());
    request.jobs = jobs;
    // request is copied into the lambda, so the worker never reads the constructor's locals after
    // they are gone.
    QPointer<StudyWindow> self(this);
    worker_ = std::thread([this, self, request] {
        WindowObserver observer(self, [this](int done, int count) { showProgress(done, count); });
        // RunStudy reads cancelRequested_ from the worker thread. cancel() and the destructor only
        // set it, and the study stops after the file it is reading.
        StudyResult result = RunStudy(request, observer, cancelRequested_);
        // The result is moved into the queued call. That call is the worker's last action, which
        // is why showResult can join it.
        QMetaObject::invokeMethod(
            self.data(), [this, result = std::move(result)]() mutable { showResult(std::move(result)); },
            Qt::QueuedConnection);
    });
}

// Joining is needed because the worker lambdas capture this. Without the join they could run after
// the window's members are destroyed.
StudyWindow::~StudyWindow() {
    cancelRequested_ = true;
    if (worker_.joinable()) worker_.join();
}

// Cancelling only asks the worker to stop. The outcome still arrives through showResult, and the
// button stays disabled, so the request happens once.
void StudyWindow::cancel() {
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    status_->setText(tr("Stopping after the file being read..."));
}

// The range has a floor of 1 so that a count of 0 does not turn the bar back into a busy
// indicator. Done 3 of count 10 shows 30%. After cancel the status keeps the stopping text.
void StudyWindow::showProgress(int done, int count) {
    progress_->setRange(0, std::max(count, 1));
    progress_->setValue(done);
    if (!cancelRequested_) status_->setText(tr("Reading file %1 of %2").arg(done).arg(count));
}

// The join here waits at most for the worker to return from its final queued call.
void StudyWindow::showResult(StudyResult result) {
    if (worker_.joinable()) worker_.join();
    cancel_->setEnabled(false);
    const int64_t files = result.table.total().filesAnalysed;
    switch (result.outcome) {
        case StudyOutcome::Completed:
            status_->setText(tr("%1 files read").arg(files));
            break;
        case StudyOutcome::Cancelled:
            status_->setText(tr("Stopped: %1 files read").arg(files));
            break;
        case StudyOutcome::Failed:
            status_->setText(QString::fromLocal8Bit(result.problem));
            break;
    }
    // A failed study shows only its problem text. The chart, the table and the disabled export
    // buttons stay as they were.
    if (result.outcome != StudyOutcome::Failed) {
        // A range of 0..1 at value 1 shows a full bar even when no files were counted.
        progress_->setRange(0, 1);
        progress_->setValue(1);
        fillChart(result.table);
        fillTable(result.table);
        svg_->setEnabled(true);
        png_->setEnabled(true);
    }
    // result_ is set last, so finished() turns true only after the chart and the table are filled.
    result_ = std::move(result);
}

// Bars show each method's predicted share in percent. A method with nothing compared draws a bar
// of 0.
void StudyWindow::fillChart(const StudyTable& table) {
    const StudyGroup& all = table.total();
    const std::vector<size_t> ranked = RankedMethods(all);
    auto* chart = new QChart;
    chart->setTitle(tr("Predicted share of head-to-head comparisons, with 95% intervals (%1 files)")
                        .arg(all.filesAnalysed));
    chart->legend()->hide();
    auto* bars = new QBarSet(tr("Predicted"));
    bars->setColor(QColor(0x4c, 0x78, 0xa8));
    QStringList names;
    // The best method at the top: a horizontal chart draws its first category at the bottom.
    std::vector<size_t> order(ranked.rbegin(), ranked.rend());
    // Categories are appended bottom to top, so the ranked list is reversed first. Its best method
    // then sits at the top.
    for (const size_t i : order) {
        const MethodCounts& c = all.methods[i];
        names << MethodName(table.options().methods[i]);
        *bars << Share(c.predicted, c.predicted + c.notPredicted).value_or(0) * 100;
    }
    auto* series = new QHorizontalBarSeries;
    series->append(bars);
    series->setBarWidth(0.6);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    categories->setTruncateLabels(false);
    auto* values = new QValueAxis;
    values->setRange(0, 100);
    values->setTitleText(tr("Predicted (%)"));
    values->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(values, Qt::AlignBottom);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(values);
    series->attachAxis(categories);
    // Each interval as a line across its bar, with short ends.
    for (size_t k = 0; k < order.size(); ++k) {
        const MethodCounts& c = all.methods[order[k]];
        const auto interval = WilsonInterval(c.predicted, c.predicted + c.notPredicted);
        if (!interval) continue;
        const double y = static_cast<double>(k);
        auto* line = new QLineSeries;
        line->setPen(QPen(Qt::black, 1.5));
        // The six points trace one polyline: up the low end cap, back to the middle, across to the
        // high value, then up and down that end cap. This draws an I-shaped error bar 0.3
        // categories tall.
        line->append(interval->low * 100, y - 0.15);
        line->append(interval->low * 100, y + 0.15);
        line->append(interval->low * 100, y);
        line->append(interval->high * 100, y);
        line->append(interval->high * 100, y + 0.15);
        line->append(interval->high * 100, y - 0.15);
        chart->addSeries(line);
        line->attachAxis(values);
        line->attachAxis(categories);
    }
    // QChartView releases its previous chart without deleting it. The old chart is deleted here,
    // after the view has switched to the new one.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

// Rows follow the rank order, with rank r + 1 in the first column. Share, interval and direct
// share use the same counts as the chart.
void StudyWindow::fillTable(const StudyTable& table) {
    const StudyGroup& all = table.total();
    const std::vector<size_t> ranked = RankedMethods(all);
    const QStringList headers{tr("Rank"),
                              tr("Method"),
                              tr("Predicted"),
                              tr("Not predicted"),
                              tr("Share"),
                              tr("95% interval"),
                              tr("Direct predicted"),
                              tr("Direct not predicted"),
                              tr("Direct share"),
                              tr("Draws"),
                              tr("Files"),
                              tr("Players")};
    // clear() drops the old items and headers, so a repeated fill starts empty.
    table_->clear();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(ranked.size()));
    table_->verticalHeader()->hide();
    for (size_t r = 0; r < ranked.size(); ++r) {
        const MethodCounts& c = all.methods[ranked[r]];
        const int64_t compared = c.predicted + c.notPredicted;
        const int64_t direct = c.directPredicted + c.directNotPredicted;
        const QStringList cells{QString::number(r + 1),
                                MethodName(table.options().methods[ranked[r]]),
                                QString::number(c.predicted),
                                QString::number(c.notPredicted),
                                Percent(Share(c.predicted, compared)),
                                IntervalText(WilsonInterval(c.predicted, compared)),
                                QString::number(c.directPredicted),
                                QString::number(c.directNotPredicted),
                                Percent(Share(c.directPredicted, direct)),
                                QString::number(c.draws),
                                QString::number(c.files),
                                QString::number(c.players)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // The method names in column 1 stay left-aligned. The numeric columns are
            // right-aligned so their digits line up.
            if (col != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r), col, item);
        }
    }
    table_->resizeColumnsToContents();
}

// The view box equals the widget's size, so the SVG uses the chart's pixel coordinates one to one.
// A failed begin() or end() gives false.
bool StudyWindow::exportSvg(const QString& path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(chart_->size());
    generator.setViewBox(QRect(QPoint(0, 0), chart_->size()));
    generator.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    chart_->render(&painter);
    return painter.end();
}

// The PNG is the widget's pixels at its present size.
bool StudyWindow::exportPng(const QString& path) {
    return chart_->grab().save(path, "PNG");
}

void StudyWindow::chooseSvg() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export the chart as SVG"), QString(), tr("SVG (*.svg)"));
    // An empty path means the dialog was dismissed, and nothing is written. A write failure shows
    // in the status line.
    if (!path.isEmpty() && !exportSvg(path)) status_->setText(tr("Could not write %1").arg(path));
}

void StudyWindow::choosePng() {
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Export the chart as PNG"), QString(), tr("PNG (*.png)"));
    // Same handling as SVG: no path writes nothing, and a failure goes to the status line.
    if (!path.isEmpty() && !exportPng(path)) status_->setText(tr("Could not write %1").arg(path));
}

}  // namespace tiebreak::gui
