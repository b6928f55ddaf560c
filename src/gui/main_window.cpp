#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "gui/look.h"
#include "gui/twips.h"
#include "methods/registry.h"
#include "platform/text_encoding.h"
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

std::string ToBytes(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

MainWindow::MainWindow(WindowSetup setup, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      boxMessages_(this),
      messages_(setup_.messages ? *setup_.messages : boxMessages_),
      ownKeyStore_(setup_.keyStore ? nullptr
                                   : std::make_unique<DesktopKeyStore>(DesktopEnvironment::FromProcess())),
      ownProcesses_(setup_.processes ? nullptr : std::make_unique<PosixProcessStarter>()),
      keyStore_(setup_.keyStore ? *setup_.keyStore : *ownKeyStore_),
      processes_(setup_.processes ? *setup_.processes : *ownProcesses_),
      viewers_(processes_) {
    setObjectName(QStringLiteral("frmAnalyze"));
    setWindowTitle(QStringLiteral("Kalveron Tie Break tool"));
    BuildControls();
    Load();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    const TwipsScale tw(logicalDpiY());
    setFixedSize(tw(FormWidth), tw(FormHeight));
    // Explicit fonts and colours: a child given the plain ones must not inherit the frame's bold
    // blue caption.
    const QFont normal = ClassicFont();
    setFont(normal);
    QFont bold = normal;
    bold.setBold(true);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);

    frameOutputFiles = Named(
        new QGroupBox(QStringLiteral("Tiebreaks to select for analyzing predictiveness (optional)"), this),
        "frameOutputFiles");
    frameOutputFiles->setFont(bold);
    frameOutputFiles->setPalette(blue);
    tw.Place(frameOutputFiles, 120, 240, 7695, 4575);

    // Children of the frame take its bold blue caption font otherwise.
    auto plain = [&](QWidget* w) {
        w->setFont(normal);
        w->setPalette(black);
    };
    for (const GridPlace& place : SelectionGrid) {
        const TiebreakEntry* entry = FindTiebreak(place.id);
        const TiebreakWidgetNames& names = TiebreakWidgets[place.id];
        auto* box = Named(new QCheckBox(QString::fromStdString(Cp1252ToUtf8(entry->name)), frameOutputFiles),
                          names.checkBox);
        plain(box);
        auto* label = Named(new QLabel(QString::number(place.id), frameOutputFiles), names.label);
        plain(label);
        label->setFont(bold);
        const int top = GridTop + GridRowStep * (place.row - 1);
        const int boxWidth = GridLabelLeft[place.column] - GridBoxLeft[place.column] - 45;
        tw.Place(box, GridBoxLeft[place.column], top, boxWidth, GridBoxHeight);
        tw.Place(label, GridLabelLeft[place.column], top, GridLabelSize, GridLabelSize);
        boxes_[place.id] = box;
        labels_[place.id] = label;
        const uint8_t id = place.id;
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
    connect(txtRoundsToCut, &QLineEdit::textChanged, this,
            [this](const QString& text) { RoundsToCutChanged(settings_, ToBytes(text)); });

    lblInputFile = Named(new QLabel(QStringLiteral("Input file"), this), "lblInputFile");
    lblInputFile->setFont(bold);
    lblInputFile->setPalette(blue);
    lblInputFile->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tw.Place(lblInputFile, 120, 4920, 0, 285);
    txtFile = Named(new ClickableLineEdit(QString::fromLatin1(InitialFileText.data(),
                                                              static_cast<qsizetype>(InitialFileText.size())),
                                          this),
                    "txtFile");
    tw.Place(txtFile, 1080, 4920, 6615, 285);
    connect(txtFile, &ClickableLineEdit::clicked, this, &MainWindow::TxtFileClicked);

    lblProgress = Named(new QLabel(this), "lblProgress");
    tw.Place(lblProgress, 120, 5340, 1980, 255);

    cmdAnalyze = Named(new QPushButton(QStringLiteral("&Analyze!"), this), "cmdAnalyze");
    tw.Place(cmdAnalyze, 2160, 5280, 1575, 375);
    connect(cmdAnalyze, &QPushButton::clicked, this, &MainWindow::AnalyzeClicked);
    cmdExit = Named(new QPushButton(QStringLiteral("&Exit"), this), "cmdExit");
    tw.Place(cmdExit, 4200, 5280, 1455, 375);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    picHelp = Named(new ClickablePicture(this), "picHelp");
    const int iconSize = tw(480);
    picHelp->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(iconSize, iconSize));
    picHelp->setAlignment(Qt::AlignCenter);
    picHelp->setCursor(Qt::PointingHandCursor);
    picHelp->setToolTip(QStringLiteral("User manual"));
    tw.Place(picHelp, 7080, 5200, 480, 480);
    connect(picHelp, &ClickablePicture::clicked, this, &MainWindow::HelpClicked);
}

QString MainWindow::Caption(const QString& programFile) {
    const QDateTime modified = QFileInfo(programFile).lastModified();
    return QStringLiteral("Kalveron Tiebreak tool v.%1.%2   %3")
        .arg(TIEBREAK_VERSION_MAJOR)
        .arg(TIEBREAK_VERSION_MINOR)
        .arg(modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The start-up sequence, in its order.
void MainWindow::Load() {
    if (!setup_.arguments.isEmpty()) txtFile->setText(setup_.arguments.join(QLatin1Char(' ')));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(Caption(setup_.programFile));
    ReadIniFile(settings_, QFile::encodeName(setup_.settingsDirectory).toStdString());
    FindEditor(settings_.EditorPath, keyStore_);
    FindAcrobatReader(settings_.AcrobatReaderPath, keyStore_);
    RestoreSelection(Panel());
}

void MainWindow::TxtFileClicked() {
    if (session_.running) return;
    FileChooser chooser(choice_, messages_, this);
    chooser.exec();
    const QFileInfo chosen(choice_.ChosenFileName);
    if (!choice_.ChosenFileName.isEmpty() && chosen.isFile()) txtFile->setText(choice_.ChosenFileName);
}

void MainWindow::SetRunning(bool running) {
    cmdAnalyze->setEnabled(!running);
    // The selection and the options stay as the run took them until it ends.
    frameOutputFiles->setEnabled(!running);
    txtFile->setEnabled(!running);
    if (!running) lblProgress->clear();
}

void MainWindow::AnalyzeClicked() {
    if (session_.running) return;
    cancelRun_ = false;
    SetRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowInputs inputs;
    inputs.fileText = QFile::encodeName(txtFile->text()).toStdString();
    inputs.allFiles = chkAllFiles->isChecked();
    inputs.selection = settings_.selection;
    inputs.options.RoundsToCutText = ToBytes(txtRoundsToCut->text());
    inputs.options.UnplayedAsAverage = chkUnplayedAsAverage->isChecked();
    inputs.appPath = QFile::encodeName(setup_.appPath).toStdString();
    inputs.jobs = 1;
    const RunResult result = tiebreak::AnalyzeClicked(session_, inputs, messages_, *this);
    QApplication::restoreOverrideCursor();
    SetRunning(false);
    if (result.outcome == RunOutcome::FileNameMissing) txtFile->setFocus();
    if (closeAfterRun_) close();
}

void MainWindow::fileStarted(int index, int count, const std::string&, const std::string& fileName) {
    if (!chkAllFiles->isChecked()) return;
    lblProgress->setText(QStringLiteral("File %1 of %2").arg(index).arg(count));
    lblProgress->setToolTip(QFile::decodeName(QByteArray::fromStdString(fileName)));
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
    return viewers_.ShowReport(settings_.EditorPath, reportPath);
}

QString MainWindow::ManualPath() const {
    const QString name =
        QString::fromLatin1(ManualFileName.data(), static_cast<qsizetype>(ManualFileName.size()));
    const QString beside = setup_.appPath + QLatin1Char('/') + name;
    // An installed program finds the manual in the shared documentation folder.
    const QString installed =
        QDir::cleanPath(setup_.appPath + QStringLiteral("/../share/doc/tiebreak/") + name);
    return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed;
}

void MainWindow::HelpClicked() {
    viewers_.ShowManual(settings_.AcrobatReaderPath, QFile::encodeName(ManualPath()).toStdString(),
                        messages_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.running) {
        // A batch lets the window take input: the close waits for the batch to stop after its file.
        cancelRun_ = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    SaveIniFile(settings_, QFile::encodeName(setup_.settingsDirectory).toStdString(), messages_);
    event->accept();
}

void MainWindow::setLabel(uint8_t id, const std::string& text) {
    labels_.at(id)->setText(QString::fromStdString(text));
}

void MainWindow::setBoxTicked(uint8_t id, bool ticked) {
    QCheckBox* box = boxes_.at(id);
    if (box->isChecked() != ticked) box->setChecked(ticked);
}

bool MainWindow::boxTicked(uint8_t id) const {
    return boxes_.at(id)->isChecked();
}

void MainWindow::setUnplayedTicked(bool ticked) {
    if (chkUnplayedAsAverage->isChecked() != ticked) chkUnplayedAsAverage->setChecked(ticked);
}

void MainWindow::setRoundsToCutText(const std::string& text) {
    txtRoundsToCut->setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

}  // namespace tiebreak::gui
