/*
 * Builds the frmAnalyze window from twip coordinates and connects its controls to the selection,
 * settings and run logic. The window also serves as the SelectionScreen, through which that logic
 * reads and sets the boxes, labels and options, and as the RunObserver, which reports batch
 * progress, answers cancel requests and opens the report. The constructor builds the controls
 * before Load, because Load fills the input box and restores the selection into widgets that must
 * already exist. Closing waits for a running batch and then saves TIEBREAK.INI.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QStyle>

#include "gui/look.h"
#include "gui/tiebreak_tips.h"
#include "gui/twips.h"
#include "methods/registry.h"
#include "platform/text_encoding.h"
#include "shell/input_check.h"
#include "shell/settings_file.h"

namespace tiebreak::gui {

namespace {

// The window's client area in twips.
constexpr int FormWidth = 7845;
constexpr int FormHeight = 5790;

// The tiebreak grid inside the frame.
constexpr int GridBoxLeft[2] = {120, 3840};
constexpr int GridLabelLeft[2] = {3000, 6600};
constexpr int GridTop = 240;
constexpr int GridRowStep = 360;
constexpr int GridBoxHeight = 255;
constexpr int GridLabelSize = 255;
constexpr int OptionsTop = 4200;

// The object names of each tiebreak's check box and number label, by id (index 0 unused).
struct TiebreakWidgetNames {
    const char* checkBox;
    const char* label;
};
// Looked up directly by a tiebreak id, so each row's position must equal the id it names.
constexpr TiebreakWidgetNames TiebreakWidgets[TiebreakCount + 1] = {
    {"", ""},
    {"chkKalv", "lblKalv"},
    {"chkDirect", "lblDirect"},
    {"chkWins", "lblWins"},
    {"chkBlacks", "lblBlacks"},
    {"chkBerger", "lblBerger"},
    {"chkKoya", "lblKoya"},
    {"chkAro", "lblAro"},
    {"chkAro1", "lblAro1"},
    {"chkWinbonus", "lblWinbonus"},
    {"chkSmerdon", "lblSmerdon"},
    {"chkBuchholz", "lblBuch"},
    {"chkBuchCut1", "lblBuchCut1"},
    {"chkBuchCut2", "lblBuchCut2"},
    {"chkMedBuch1", "lblMedBuch1"},
    {"chkMedBuch2", "lblMedBuch2"},
    {"chkSumBuch", "lblSumBuch"},
    {"chkProgressive", "lblProgressive"},
    {"chkRincewind1", "lblRincewind1"},
    {"chkKalveron2", "lblKalveron2"},
    {"chkMissingPoints", "lblMissingPoints"},
    {"chkZermelo", "lblZermelo"},
    {"chkPepechuy", "lblPepechuy"},
};

// Text for the settings and run code, converted from UTF-8 to CP1252.
std::string ToBytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// File names use the local 8-bit encoding of QFile, not CP1252, so paths with any characters
// survive the round trip through PathText.
std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The one local file or folder a drag carries; empty for anything else.
QString DraggedPath(const QMimeData* data) {
    // Drags of several items, or of anything that is not a URL, give an empty path, which no
    // QFileInfo check accepts.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// The members are initialised in declaration order, so boxMessages_ exists before messages_ may
// bind to it, and ownProcesses_ exists before processes_ may dereference it. An injected Messages,
// ProcessStarter or environment takes the place of the window's own.
MainWindow::MainWindow(WindowSetup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      boxMessages_(this),
      messages_(setup_.messages ? *setup_.messages : boxMessages_),
      ownProcesses_(setup_.processes ? nullptr : std::make_unique<PosixProcessStarter>()),
      processes_(setup_.processes ? *setup_.processes : *ownProcesses_),
      environment_(setup_.environment ? setup_.environment : ProcessEnvironment()),
      viewers_(processes_, environment_) {
    setObjectName(QStringLiteral("frmAnalyze"));
    setWindowTitle(QStringLiteral("Kalveron Tie Break tool"));
    setAcceptDrops(true);
    BuildControls();
    Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    const TwipsScale tw(logicalDpiY());
    // Every size and place below is given in twips and converted through tw, which is built from
    // the vertical logical DPI. The window cannot be resized.
    setFixedSize(tw(FormWidth), tw(FormHeight));
    // Explicit fonts: a child given the plain one must not inherit the frame's bold caption.
    const QFont normal = ClassicFont();
    setFont(normal);
    QFont bold = normal;
    bold.setBold(true);

    frameOutputFiles = Named(
        new QGroupBox(QStringLiteral("Tiebreaks to select for analyzing predictiveness (optional)"), this),
        "frameOutputFiles");
    frameOutputFiles->setFont(bold);
    tw.Place(frameOutputFiles, 120, 240, 7695, 4575);

    // Children of the frame take its bold caption font otherwise.
    auto plain = [&](QWidget* w) { w->setFont(normal); };
    // Builds one check box and one number label for each grid place. Both are stored by id in
    // boxes_ and labels_, where the SelectionScreen methods find them.
    for (const GridPlace& place : SelectionGrid) {
        const TiebreakEntry* entry = FindTiebreak(place.id);
        const TiebreakWidgetNames& names = TiebreakWidgets[place.id];
        auto* box = Named(new QCheckBox(QString::fromStdString(Cp1252ToUtf8(entry->name)), frameOutputFiles),
                          names.checkBox);
        plain(box);
        box->setToolTip(QString::fromUtf8(TiebreakTips.at(place.id).data(),
                                          static_cast<qsizetype>(TiebreakTips.at(place.id).size())));
        auto* label = Named(new QLabel(QString::number(place.id), frameOutputFiles), names.label);
        plain(label);
        label->setFont(bold);
        // Rows are counted from 1; e.g. row 3 in column 0 has its top at 240 + 360 × 2 = 960
        // twips, and its box is 3000 − 120 − 45 = 2835 twips wide.
        const int top = GridTop + GridRowStep * (place.row - 1);
        const int boxWidth = GridLabelLeft[place.column] - GridBoxLeft[place.column] - 45;
        tw.Place(box, GridBoxLeft[place.column], top, boxWidth, GridBoxHeight);
        tw.Place(label, GridLabelLeft[place.column], top, GridLabelSize, GridLabelSize);
        boxes_[place.id] = box;
        labels_[place.id] = label;
        const uint8_t id = place.id;
        // setChecked also emits toggled, so ticks made through setBoxTicked reach
        // TiebreakBoxClicked as well as the user's clicks.
        connect(box, &QCheckBox::toggled, this,
                [this, id](bool ticked) { TiebreakBoxClicked(Panel(), id, ticked); });
    }

    lblRoundsToCut = Named(new QLabel(QStringLiteral("Rounds to cut:"), frameOutputFiles), "lblRoundsToCut");
    txtRoundsToCut = Named(new QLineEdit(QStringLiteral("2"), frameOutputFiles), "txtRoundsToCut");
    chkUnplayedAsAverage =
        Named(new QCheckBox(QStringLiteral("Unplayed counted as average in scoregroup"), frameOutputFiles),
              "chkUnplayedAsAverage");
    chkAllFiles = Named(new QCheckBox(QStringLiteral("All files"), frameOutputFiles), "chkAllFiles");
    for (QWidget* w : {static_cast<QWidget*>(lblRoundsToCut), static_cast<QWidget*>(txtRoundsToCut),
                       static_cast<QWidget*>(chkUnplayedAsAverage), static_cast<QWidget*>(chkAllFiles)}) {
        plain(w);
    }
    // Auto-sized labels are as high as the text box beside them, their text centred on its line.
    lblRoundsToCut->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tw.Place(lblRoundsToCut, 120, OptionsTop, 0, 285);
    tw.Place(txtRoundsToCut, 1320, OptionsTop, 375, 285);
    tw.Place(chkUnplayedAsAverage, 1920, OptionsTop, 3795, GridBoxHeight);
    tw.Place(chkAllFiles, 5760, OptionsTop, 1815, GridBoxHeight);
    connect(chkUnplayedAsAverage, &QCheckBox::toggled, this,
            [this](bool ticked) { UnplayedAsAverageClicked(settings_, ticked); });
    // textChanged also fires on setText, so setRoundsToCutText reaches RoundsToCutChanged too.
    connect(txtRoundsToCut, &QLineEdit::textChanged, this,
            [this](const QString& text) { RoundsToCutChanged(settings_, ToBytes(text)); });

    lblInputFile = Named(new QLabel(QStringLiteral("Input file"), this), "lblInputFile");
    lblInputFile->setFont(bold);
    lblInputFile->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tw.Place(lblInputFile, 120, 4920, 0, 285);
    txtFile = Named(new ClickableLineEdit(QString::fromLatin1(InitialFileText.data(),
                                                              static_cast<qsizetype>(InitialFileText.size())),
                                          this),
                    "txtFile");
    // A file dropped on the box is the window's to take, not text to insert.
    txtFile->setAcceptDrops(false);
    tw.Place(txtFile, 1080, 4920, 6615, 285);
    // A click on the input box opens the file chooser instead of placing the caret.
    connect(txtFile, &ClickableLineEdit::clicked, this, &MainWindow::TxtFileClicked);

    lblProgress = Named(new QLabel(this), "lblProgress");
    tw.Place(lblProgress, 120, 5340, 1980, 255);

    cmdAnalyze = Named(new QPushButton(QStringLiteral("&Analyze!"), this), "cmdAnalyze");
    tw.Place(cmdAnalyze, 2160, 5280, 1575, 375);
    connect(cmdAnalyze, &QPushButton::clicked, this, &MainWindow::AnalyzeClicked);
    cmdExit = Named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    tw.Place(cmdExit, 4200, 5280, 1455, 375);
    // Exit goes through close, and so through closeEvent, which saves the settings or waits for a
    // running batch.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    picHelp = Named(new ClickablePicture(this), "picHelp");
    // The icon is drawn at the same pixel size as the 480-twip square it is placed in.
    const int iconSize = tw(480);
    picHelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconSize, iconSize));
    picHelp->setAlignment(Qt::AlignCenter);
    picHelp->setCursor(Qt::PointingHandCursor);
    picHelp->setToolTip(QStringLiteral("User manual"));
    tw.Place(picHelp, 7080, 5200, 480, 480);
    connect(picHelp, &ClickablePicture::clicked, this, &MainWindow::HelpClicked);
    // Runs last because it walks the frame's children, which must all exist by then.
    ApplyColours();
}

// The captions in blue where the theme lets blue be read, lighter or darker where it does not; the
// controls inside the frame keep the theme's own text colour.
void MainWindow::ApplyColours() {
    const QPalette own = palette();
    const QColor caption = ReadableOn(QColor(Qt::blue), own.color(QPalette::Window));
    QPalette captionPalette = own;
    captionPalette.setColor(QPalette::WindowText, caption);
    frameOutputFiles->setPalette(captionPalette);
    lblInputFile->setPalette(captionPalette);
    // Set as explicit roles: a palette with nothing set of its own would take the frame's caption colour.
    QPalette plain = own;
    plain.setColor(QPalette::WindowText, own.color(QPalette::WindowText));
    // findChildren is recursive, so every check box, label and text box in the frame gets the
    // plain palette, while lblInputFile, outside the frame, keeps the caption colour.
    for (QWidget* child : frameOutputFiles->findChildren<QWidget*>()) child->setPalette(plain);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Works the caption colour out again when the theme changes, so the blue stays readable on the
    // new window colour.
    if (event->type() == QEvent::PaletteChange && frameOutputFiles != nullptr) ApplyColours();
}

QString MainWindow::Caption(const QString& programFile) {
    const QDateTime modified = QFileInfo(programFile).lastModified();
    // The build time comes from the program file's modification time, not from a compiled-in date.
    return QStringLiteral("Kalveron Tiebreak tool v.%1.%2   %3")
        .arg(TIEBREAK_VERSION_MAJOR)
        .arg(TIEBREAK_VERSION_MINOR)
        .arg(modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The start-up sequence, in its order.
void MainWindow::Load() {
    // The arguments are joined with single spaces, so a file name that the shell split at its
    // blanks comes back as one.
    if (!setup_.arguments.isEmpty()) txtFile->setText(setup_.arguments.join(QLatin1Char(' ')));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the primary screen's full geometry; e.g. a window 523 pixels wide on a screen
        // 1920 wide starts at x = 1397 / 2 = 698.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(Caption(setup_.programFile));
    // The editor and the reader are looked up when a document is first shown, not here: the window
    // comes up without waiting for the desktop's files.
    ReadIniFile(settings_, PathBytes(setup_.settingsDirectory));
    RestoreSelection(Panel());
}

void MainWindow::TxtFileClicked() {
    // The chooser stays shut while a run is going.
    if (session_.running) return;
    // The stored last directory is read only on the first click. After that, choice_ keeps it for
    // the rest of the run.
    if (!lastDirectoryRead_) {
        choice_.lastDirectory = PathText(ReadLastDirectory(environment_));
        lastDirectoryRead_ = true;
    }
    const QString before = choice_.lastDirectory;
    FileChooser chooser(choice_, messages_, this);
    chooser.exec();
    // Written back only when the chooser changed it.
    if (choice_.lastDirectory != before) SaveLastDirectory(PathBytes(choice_.lastDirectory), environment_);
    const QFileInfo chosen(choice_.ChosenFileName);
    // Cancel, or a name that is not an existing regular file, leaves the input box as it was.
    if (!choice_.ChosenFileName.isEmpty() && chosen.isFile()) txtFile->setText(choice_.ChosenFileName);
}

bool MainWindow::TakeDroppedPath(const QString& path) {
    if (session_.running || path.isEmpty()) return false;
    const QFileInfo info(path);
    if (info.isDir()) {
        // The batch walks the folder of the input text: a name inside it is not needed.
        const QString folder = QDir::cleanPath(info.absoluteFilePath());
        // cleanPath drops a trailing '/' except on the root; e.g. "/data/games/" becomes
        // "/data/games/" again, and "/" stays "/".
        txtFile->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
        chkAllFiles->setChecked(true);
        return true;
    }
    if (!info.isFile()) return false;
    txtFile->setText(info.absoluteFilePath());
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QFileInfo info(DraggedPath(event->mimeData()));
    // Only one local, existing file or folder is offered the drop, and nothing is accepted during
    // a run.
    if (!session_.running && (info.isFile() || info.isDir())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (TakeDroppedPath(DraggedPath(event->mimeData()))) event->acceptProposedAction();
}

// Turned on before a run and off after it, including on the early return of AnalyzeClicked.
void MainWindow::SetRunning(bool running) {
    cmdAnalyze->setEnabled(!running);
    // The selection and the options stay as the run took them until it ends.
    frameOutputFiles->setEnabled(!running);
    txtFile->setEnabled(!running);
    if (!running) lblProgress->clear();
}

// The label is as narrow as the layout gives it: the end of the path shows, all of it on hover.
void MainWindow::ShowReportPath() {
    if (lastReportPath_.isEmpty()) return;
    lblProgress->setText(
        lblProgress->fontMetrics().elidedText(lastReportPath_, Qt::ElideLeft, lblProgress->width()));
    lblProgress->setToolTip(lastReportPath_);
}

void MainWindow::AnalyzeClicked() {
    if (session_.running) return;
    // Clears any cancel left from an earlier close request before the new run starts.
    cancelRun_ = false;
    SetRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowInputs inputs;
    inputs.fileText = PathBytes(txtFile->text());
    inputs.allFiles = chkAllFiles->isChecked();
    inputs.appPath = PathBytes(setup_.appPath);
    // Beside the program when its folder is writable, else in the user's data folder.
    inputs.reportPath = ReportPathFor(inputs.appPath, environment_);
    // A missing input name stops the run here, before options are read or folders made. The cursor
    // and controls are restored, and focus returns to the box.
    if (const auto missing = MissingInputText(inputs.fileText, inputs.allFiles, inputs.appPath)) {
        messages_.show(*missing);
        SetRunning(false);
        QApplication::restoreOverrideCursor();
        txtFile->setFocus();
        return;
    }
    inputs.selection = settings_.selection;
    inputs.options.RoundsToCutText = ToBytes(txtRoundsToCut->text());
    inputs.options.UnplayedAsAverage = chkUnplayedAsAverage->isChecked();
    inputs.jobs = 1;
    // Without a '/', rfind gives npos and the whole path counts as the folder.
    const std::string reportFolder = inputs.reportPath.substr(0, inputs.reportPath.rfind('/'));
    // The program folder exists already; only the data folder may need creating.
    if (reportFolder != inputs.appPath) MakeDirectories(reportFolder);
    lastReportPath_ = PathText(inputs.reportPath);
    // The window is passed as the RunObserver, so progress, cancel requests and the report go
    // through the overrides below.
    const RunResult result = tiebreak::AnalyzeClicked(session_, inputs, messages_, *this);
    QApplication::restoreOverrideCursor();
    SetRunning(false);
    // The report path is shown whenever a report was aimed for, failed runs included.
    if (result.outcome == RunOutcome::Completed || result.outcome == RunOutcome::Failed) ShowReportPath();
    if (result.outcome == RunOutcome::FileNameMissing) txtFile->setFocus();
    // A close that was asked for during the run is carried out now.
    if (closeAfterRun_) close();
}

void MainWindow::fileStarted(int index, int count, const std::string&, const std::string& fileName) {
    // Progress is shown only for "All files" batches; a single file leaves the label empty.
    if (!chkAllFiles->isChecked()) return;
    lblProgress->setText(QStringLiteral("File %1 of %2").arg(index).arg(count));
    lblProgress->setToolTip(QFile::decodeName(QByteArray::fromStdString(fileName)));
    // repaint draws at once, because the run keeps the event loop from painting until
    // fileFinished.
    lblProgress->repaint();
}

void MainWindow::fileFinished(int, int, const std::string&, const std::string&) {
    // The window repaints and takes input between the files of a batch.
    QCoreApplication::processEvents();
}

bool MainWindow::cancelRequested() {
    return cancelRun_;
}

bool MainWindow::showReport(const std::string& reportPath) {
    const Viewers::Outcome shown = viewers_.ShowReport(settings_.EditorPath, reportPath);
    // The viewer notes come as UTF-8 and are converted, because the message sink takes CP1252
    // text.
    for (const std::string& note : shown.notes) messages_.show(Utf8ToCp1252(note));
    return shown.started;
}

QString MainWindow::ManualPath() const {
    const QString name =
        QString::fromLatin1(ManualFileName.data(), static_cast<qsizetype>(ManualFileName.size()));
    const QString beside = setup_.appPath + QLatin1Char('/') + name;
    // An installed program finds the manual in the shared documentation folder.
    const QString installed =
        QDir::cleanPath(setup_.appPath + QStringLiteral("/../share/doc/tiebreak/") + name);
    // The copy beside the program wins when it exists. The installed one is used only when it
    // alone exists, and when neither exists, the path beside the program is returned.
    return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed;
}

void MainWindow::HelpClicked() {
    viewers_.ShowManual(settings_.AcrobatReaderPath, PathBytes(ManualPath()), messages_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.running) {
        // A batch lets the window take input: the close waits for the batch to stop after its file.
        cancelRun_ = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // The user's config folder may not exist yet on the first close.
    MakeDirectories(PathBytes(setup_.settingsDirectory));
    SaveIniFile(settings_, PathBytes(setup_.settingsDirectory), messages_);
    event->accept();
}

void MainWindow::setLabel(uint8_t id, const std::string& text) {
    labels_.at(id)->setText(QString::fromStdString(text));
}

void MainWindow::setBoxTicked(uint8_t id, bool ticked) {
    QCheckBox* box = boxes_.at(id);
    // setChecked runs only when the state differs, so an unchanged box emits no toggled signal.
    if (box->isChecked() != ticked) box->setChecked(ticked);
}

bool MainWindow::boxTicked(uint8_t id) const {
    return boxes_.at(id)->isChecked();
}

void MainWindow::setUnplayedTicked(bool ticked) {
    // Same guard as for the tiebreak boxes, so an unchanged box emits no toggled signal to
    // UnplayedAsAverageClicked.
    if (chkUnplayedAsAverage->isChecked() != ticked) chkUnplayedAsAverage->setChecked(ticked);
}

void MainWindow::setRoundsToCutText(const std::string& text) {
    // The stored text is CP1252 and converted for display. RoundsToCutChanged gets it back through
    // ToBytes.
    txtRoundsToCut->setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

}  // namespace tiebreak::gui
