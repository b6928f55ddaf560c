// The main window driven through its real widgets: start-up from a settings file, the tiebreak
// grid, Analyze, the file chooser, the help picture, and the two ways to close.
#include "gui/main_window.h"

#include <signal.h>
#include <sys/stat.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "gui/look.h"
#include "gui/twips.h"
#include "gui_support.h"
#include "methods/registry.h"

using namespace tiebreak;
using namespace tiebreak::gui;
using namespace tiebreak::gui::testing;

namespace {

// Ids by their captions' short names, for readable tests.
constexpr uint8_t Kalveron = 1, MostWins = 3, Buchholz = 11, BuchholzCut2 = 13, Kalveron2 = 19, Zermelo = 21;

}  // namespace

// Each private slot below drives one MainWindow through its real widgets. init() gives every slot
// a fresh scratch folder and environment, and Setup() hands the window recorded messages and
// recorded process starts. Assertions therefore read messages_.shown and processes_.log, or the
// files in dir_, rather than anything on the real desktop.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    // Replaced in init() before each slot; destroying the previous QTemporaryDir removes that
    // slot's scratch folder, so files from one slot never reach the next.
    std::unique_ptr<QTemporaryDir> temp_;
    // Cleaned once so that every expected path built as dir_ + "/..." compares exactly with the
    // paths the window reports and writes.
    QString dir_;
    // Setup() passes pointers to this member and the next one into each window, so both must
    // outlive every window a slot opens; windows are locals of the slots, so they do.
    RecordedMessages messages_;
    RecordedProcesses processes_;
    // The environment variables the window may read, filled in init(); a name missing from the map
    // reads as unset.
    std::map<QString, QString> vars_;

    // The desktop the window sees: a search path, home and XDG folders inside the scratch folder.
    EnvironmentLookup Environment() const {
        // Copied into a plain std::string map so the returned lookup owns its data and does not
        // depend on vars_ staying unchanged after the window is built.
        std::map<std::string, std::string> vars;
        for (const auto& [name, value] : vars_) vars[name.toStdString()] = value.toStdString();
        // Captured by value, so the lookup stays valid for as long as the window keeps it, even
        // after this const method returns.
        return [vars](const std::string& name) -> std::optional<std::string> {
            const auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    }

    // Builds the inputs the window is constructed from; a slot can change a field (appPath,
    // settingsDirectory, processes) before passing the result to Open.
    WindowSetup Setup(const QStringList& arguments = {}) const {
        WindowSetup setup;
        setup.arguments = arguments;
        // The caption test derives the expected timestamp from this same file's modification time.
        setup.programFile = QCoreApplication::applicationFilePath();
        // appPath and settingsDirectory both point at the scratch folder, which is why the report,
        // the settings file and the manual are all expected under dir_.
        setup.appPath = dir_;
        setup.settingsDirectory = dir_;
        // The method is const but the window must append to these recorders, hence the const_cast
        // on members that are not themselves const.
        setup.messages = const_cast<RecordedMessages*>(&messages_);
        setup.processes = const_cast<RecordedProcesses*>(&processes_);
        setup.environment = Environment();
        return setup;
    }

    std::unique_ptr<MainWindow> Open(const QStringList& arguments = {}) { return Open(Setup(arguments)); }

    // Shows the window and waits until it is active, so that later clicks, key presses and focus
    // checks reach it; a failed wait only warns and the slot continues.
    std::unique_ptr<MainWindow> Open(const WindowSetup& setup) {
        auto window = std::make_unique<MainWindow>(setup);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("window not active");
        return window;
    }

    // Joins every recorded message with " | " for use as a QVERIFY2 failure text, so a failing
    // slot prints what the window actually said.
    QByteArray Shown() const {
        QByteArray all;
        for (const auto& m : messages_.shown) all += QByteArray::fromStdString(m) + " | ";
        return all;
    }

    // The settings file lives in the settings directory given by Setup(); slots write it with CRLF
    // line ends, the same form the window writes on close.
    void Settings(const QByteArray& text) { WriteFile(dir_ + "/TIEBREAK.INI", text); }

    // An executable file on the window's search path.
    QString Program(const QString& name, const QByteArray& script = "#!/bin/sh\n") {
        // dir_/bin is the entire PATH set in init(), so the window can find this program by its
        // bare name.
        const QString path = dir_ + "/bin/" + name;
        WriteFile(path, script);
        // Owner read, write and execute are enough for the window to treat the file as a runnable
        // program; the default body is only a shebang line.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Installs a desktop entry under XDG_DATA_HOME and makes it the default for mimeType in
    // XDG_CONFIG_HOME/mimeapps.list. The list file is overwritten on each call, so only the last
    // entry written is the default.
    void DesktopEntry(const QString& id, const QByteArray& body, const QString& mimeType = "text/plain") {
        QDir(dir_).mkpath("data/applications");
        QDir(dir_).mkpath("config");
        // The given body follows the fixed header, so it supplies the entry's Exec and Terminal
        // keys.
        WriteFile(dir_ + "/data/applications/" + id,
                  "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\n" + body);
        WriteFile(dir_ + "/config/mimeapps.list",
                  "[Default Applications]\n" + mimeType.toUtf8() + "=" + id.toUtf8() + "\n");
    }

    // Clicks near the left edge at half the height, which lands inside the box whatever the width
    // of its caption text.
    static void Click(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Returns the number labels for ids in the given order; an empty string means that tiebreak is
    // unticked.
    static QStringList Labels(const MainWindow& w, std::initializer_list<uint8_t> ids) {
        QStringList texts;
        for (uint8_t id : ids) texts << w.tiebreakLabel(id)->text();
        return texts;
    }

    // SelectionPosition is indexed by tiebreak id and holds 0 for an unticked box, as the
    // renumbering slots check.
    static std::vector<int> Positions(const MainWindow& w, std::initializer_list<uint8_t> ids) {
        std::vector<int> positions;
        for (uint8_t id : ids) positions.push_back(w.settings().selection.SelectionPosition[id]);
        return positions;
    }

    // SelectedTiebreaks is read from index 1, so the returned vector holds SelectedCount ids in
    // order; ticking Buchholz, Zermelo, then Kalveron yields {11, 21, 1}.
    static std::vector<int> Order(const MainWindow& w) {
        const Selection& s = w.settings().selection;
        return std::vector<int>(s.SelectedTiebreaks.begin() + 1,
                                s.SelectedTiebreaks.begin() + 1 + s.SelectedCount);
    }

  private slots:
    // QtTest runs init() before every slot, giving each slot a new scratch folder and empty
    // recorders.
    void init() {
        temp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(temp_->isValid());
        dir_ = QDir::cleanPath(temp_->path());
        // Also clears onShow, whose lambda in earlier slots captured that slot's locals and must
        // not run afterwards.
        messages_ = RecordedMessages();
        processes_.log.clear();
        // bin is created even when a slot writes no program, so the search path names an existing,
        // empty folder.
        QDir(dir_).mkpath("bin");
        // Every home and XDG folder points inside the scratch folder, so the user's own mime
        // defaults, desktop entries and saved state cannot change what the window finds. Only bin
        // exists at first; slots create the others when they need them.
        vars_ = {{"PATH", dir_ + "/bin"},
                 {"HOME", dir_ + "/home"},
                 {"XDG_CONFIG_HOME", dir_ + "/config"},
                 {"XDG_CONFIG_DIRS", dir_ + "/sysconfig"},
                 {"XDG_DATA_HOME", dir_ + "/data"},
                 {"XDG_DATA_DIRS", dir_ + "/sys"},
                 {"XDG_STATE_HOME", dir_ + "/state"}};
    }

    // Expected geometry is written in twips and converted with the same TwipsToPixels at the
    // window's logical dpi, so the comparisons hold at any screen density.
    void layoutFollowsTheTables() {
        auto w = Open();
        const double dpi = w->logicalDpiY();
        auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
        auto rect = [&](int l, int t, int wd, int h) { return QRect(px(l), px(t), px(wd), px(h)); };
        QCOMPARE(w->size(), QSize(px(7845), px(5790)));
        QCOMPARE(w->frameOutputFiles->geometry(), rect(120, 240, 7695, 4575));
        QCOMPARE(w->frameOutputFiles->title(),
                 QStringLiteral("Tiebreaks to select for analyzing predictiveness (optional)"));
        QVERIFY(w->frameOutputFiles->font().bold());
        QCOMPARE(w->txtFile->geometry(), rect(1080, 4920, 6615, 285));
        QCOMPARE(w->cmdAnalyze->geometry(), rect(2160, 5280, 1575, 375));
        QCOMPARE(w->cmdExit->geometry(), rect(4200, 5280, 1455, 375));
        QCOMPARE(w->picHelp->geometry(), rect(7080, 5200, 480, 480));
        QCOMPARE(w->txtRoundsToCut->geometry(), rect(1320, 4200, 375, 285));
        QCOMPARE(w->chkUnplayedAsAverage->pos(), QPoint(px(1920), px(4200)));
        QCOMPARE(w->chkAllFiles->pos(), QPoint(px(5760), px(4200)));
        QCOMPARE(w->lblInputFile->x(), px(120));
        QVERIFY(w->lblInputFile->font().bold());
        QCOMPARE(w->cmdAnalyze->text(), QStringLiteral("&Analyze!"));
        QCOMPARE(w->cmdExit->text(), QStringLiteral("&Exit"));
        QCOMPARE(w->lblInputFile->text(), QStringLiteral("Input file"));
        QCOMPARE(w->chkUnplayedAsAverage->text(),
                 QStringLiteral("Unplayed counted as average in scoregroup"));
        QCOMPARE(w->chkAllFiles->text(), QStringLiteral("All files"));
        QVERIFY(!w->chkAllFiles->isChecked());
        QCOMPARE(w->lblRoundsToCut->text(), QStringLiteral("Rounds to cut:"));
        // The grid: two columns of eleven rows, box and number label on each row.
        for (const GridPlace& place : SelectionGrid) {
            // Rows are 360 twips apart starting at 240, so row 1 is at 240 and row 11 is at 240 +
            // 360 * 10 = 3840, the value checked below for Zermelo.
            const int top = px(240 + 360 * (place.row - 1));
            // Column 0 puts its boxes at 120 twips and its labels at 3000; column 1 puts boxes at
            // 3840 and labels at 6600. Each label is a 255-twip square on its box's row.
            QCOMPARE(w->tiebreakBox(place.id)->pos(), QPoint(px(place.column == 0 ? 120 : 3840), top));
            QCOMPARE(w->tiebreakLabel(place.id)->geometry(),
                     QRect(px(place.column == 0 ? 3000 : 6600), top, px(255), px(255)));
            QVERIFY(w->tiebreakLabel(place.id)->font().bold());
            QVERIFY(!w->tiebreakBox(place.id)->font().bold());
            // Each box caption must equal the registry's name for that id, so captions and
            // registry cannot drift apart.
            QCOMPARE(w->tiebreakBox(place.id)->text().toStdString(),
                     std::string(FindTiebreak(place.id)->name));
        }
        QCOMPARE(w->tiebreakBox(Zermelo)->pos().y(), px(240 + 360 * 10));
        // A fixed object name for the most-wins box; nothing else in the grid is checked by name.
        QCOMPARE(w->tiebreakBox(MostWins)->objectName(), QStringLiteral("chkWins"));
        // Centred on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centring uses integer division: on a 1920-pixel-wide screen at x 0, a 523-pixel window
        // sits at (1920 - 523) / 2 = 698.
        QCOMPARE(w->pos(), QPoint(screen.x() + (screen.width() - w->width()) / 2,
                                  screen.y() + (screen.height() - w->height()) / 2));
    }

    void captionCarriesTheVersionAndTheProgramTime() {
        auto w = Open();
        // The caption's timestamp is the running program file's modification time in this format,
        // not the time the window was opened.
        const QString time =
            QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(w->windowTitle(), QStringLiteral("Kalveron Tiebreak tool v.%1.%2   ")
                                           .arg(TIEBREAK_VERSION_MAJOR)
                                           .arg(TIEBREAK_VERSION_MINOR) +
                                       time);
        // A second check that does not rely on the computed string: the version, then exactly
        // three spaces, then a 19-character timestamp with nothing after it.
        QVERIFY(QRegularExpression(R"(^Kalveron Tiebreak tool v\.\d+\.\d+   \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")
                    .match(w->windowTitle())
                    .hasMatch());
    }

    void argumentsBecomeTheInputFileText() {
        // With no arguments the box holds a placeholder; several arguments are joined with single
        // spaces and their quotes are kept, so {"\"/data/my", "open.txt\"", "x"} becomes
        // "\"/data/my open.txt\" x".
        QCOMPARE(Open()->txtFile->text(), QStringLiteral("click me!"));
        QCOMPARE(Open({"\"/data/my", "open.txt\"", "x"})->txtFile->text(),
                 QStringLiteral("\"/data/my open.txt\" x"));
    }

    void startUpReplaysTheSettingsFile() {
        // Keys come in mixed case ("kalveron") with CRLF ends; MostWins=0 means unticked and
        // Kalveron2=30 is above the highest position, so neither is ticked.
        Settings(
            "Buchholz=2\r\nkalveron=2\r\nZermelo=7\r\nMostWins=0\r\nKalveron2=30\r\nRoundsToCut=3\r\n"
            "UnplayedUseAverage=1\r\n");
        auto w = Open();
        // Positions replayed in ascending order, ties in the fixed order (Kalveron before Buchholz),
        // gaps closed, positions above 22 ignored.
        QCOMPARE(Order(*w), (std::vector<int>{Kalveron, Buchholz, Zermelo}));
        // Tracing the file: Buchholz=2 and kalveron=2 tie, Kalveron goes first, then Zermelo=7, so
        // the positions become 1, 2, 3 and the two ignored entries get no label.
        QCOMPARE(Labels(*w, {Kalveron, Buchholz, Zermelo, MostWins, Kalveron2}),
                 (QStringList{"1", "2", "3", "", ""}));
        // Every box other than the three replayed ones is unticked and shows no number.
        for (const GridPlace& place : SelectionGrid) {
            const bool ticked = place.id == Kalveron || place.id == Buchholz || place.id == Zermelo;
            QCOMPARE(w->tiebreakBox(place.id)->isChecked(), ticked);
            if (!ticked) QCOMPARE(w->tiebreakLabel(place.id)->text(), QString());
        }
        QCOMPARE(w->txtRoundsToCut->text(), QStringLiteral("3"));
        QVERIFY(w->chkUnplayedAsAverage->isChecked());
        // Ignoring the out-of-range and zero entries raises no message.
        QVERIFY(messages_.shown.empty());
    }

    // Without a settings file nothing is ticked, rounds to cut shows 2 and unplayed-as-average is
    // off.
    void startUpWithoutSettingsFile() {
        auto w = Open();
        QCOMPARE(w->settings().selection.SelectedCount, uint8_t{0});
        for (const GridPlace& place : SelectionGrid) QCOMPARE(w->tiebreakLabel(place.id)->text(), QString());
        QCOMPARE(w->txtRoundsToCut->text(), QStringLiteral("2"));
        QVERIFY(!w->chkUnplayedAsAverage->isChecked());
    }

    // Numbers follow the order of clicking, not the grid order: Buchholz, clicked first, gets 1
    // although Kalveron has the lower id.
    void tickingAndUntickingRenumbers() {
        auto w = Open();
        Click(w->tiebreakBox(Buchholz));
        Click(w->tiebreakBox(Kalveron));
        Click(w->tiebreakBox(Zermelo));
        QCOMPARE(Labels(*w, {Buchholz, Kalveron, Zermelo}), (QStringList{"1", "2", "3"}));
        // Unticking Kalveron, which held 2, moves Zermelo from 3 down to 2 and leaves Buchholz at
        // 1.
        Click(w->tiebreakBox(Kalveron));
        QVERIFY(!w->tiebreakBox(Kalveron)->isChecked());
        QCOMPARE(Labels(*w, {Buchholz, Kalveron, Zermelo}), (QStringList{"1", "", "2"}));
        QCOMPARE(Positions(*w, {Buchholz, Kalveron, Zermelo}), (std::vector<int>{1, 0, 2}));
        // Ticked again, it goes to the end of the order.
        Click(w->tiebreakBox(Kalveron));
        // Ticked again, Kalveron takes 3, the next free position, rather than its earlier 2.
        QCOMPARE(Labels(*w, {Buchholz, Kalveron, Zermelo}), (QStringList{"1", "3", "2"}));
        QCOMPARE(Order(*w), (std::vector<int>{Buchholz, Zermelo, Kalveron}));
    }

    // After ticking BuchholzCut2, Buchholz and Kalveron2 they hold 1, 2 and 3; unticking
    // BuchholzCut2 must lower each later position by exactly one, giving 1 and 2 with no gap and
    // no double step.
    void untickLowersEveryLaterPositionOnce() {
        auto w = Open();
        Click(w->tiebreakBox(BuchholzCut2));
        Click(w->tiebreakBox(Buchholz));
        Click(w->tiebreakBox(Kalveron2));
        Click(w->tiebreakBox(BuchholzCut2));
        QCOMPARE(Labels(*w, {BuchholzCut2, Buchholz, Kalveron2}), (QStringList{"", "1", "2"}));
        QCOMPARE(Positions(*w, {BuchholzCut2, Buchholz, Kalveron2}), (std::vector<int>{0, 1, 2}));
    }

    void settingABoxFromCodeRunsTheClickHandling() {
        auto w = Open();
        // setChecked from code fires the same handling as a mouse click, so the labels and the
        // selection stay in step with the boxes however they change.
        w->tiebreakBox(Zermelo)->setChecked(true);
        w->tiebreakBox(Kalveron)->setChecked(true);
        QCOMPARE(Labels(*w, {Zermelo, Kalveron}), (QStringList{"1", "2"}));
        w->tiebreakBox(Zermelo)->setChecked(false);
        QCOMPARE(Labels(*w, {Zermelo, Kalveron}), (QStringList{"", "1"}));
        // The unplayed-as-average box reaches the settings in the same way.
        w->chkUnplayedAsAverage->setChecked(true);
        QVERIFY(w->settings().UnplayedUseAverage);
    }

    void typingRoundsToCut() {
        auto w = Open();
        // Selecting first makes the "4" replace the default "2" rather than append to it.
        w->txtRoundsToCut->selectAll();
        QTest::keyClicks(w->txtRoundsToCut, "4");
        // The setting follows each keystroke, without waiting for the box to lose focus.
        QCOMPARE(w->settings().RoundsToCutSetting, uint8_t{4});
        QTest::keyClicks(w->txtRoundsToCut, "5");
        // Typing "5" after "4" gives 45.
        QCOMPARE(w->settings().RoundsToCutSetting, uint8_t{45});
        QTest::keyClicks(w->txtRoundsToCut, "6");  // three characters: the setting stays
        QCOMPARE(w->txtRoundsToCut->text(), QStringLiteral("456"));
        QCOMPARE(w->settings().RoundsToCutSetting, uint8_t{45});
    }

    void analyzeWithClickMeAsksForTheFile() {
        auto w = Open();
        // Focus is put on Exit first, so finding it on the file box afterwards shows that the
        // window moved it there.
        w->cmdExit->setFocus();
        // The file box still holds its placeholder, so Analyze must refuse to run.
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        QCOMPARE(messages_.shown, std::vector<std::string>{"File name must be filled out!"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtFile));
        // After the refusal the button is enabled again, no busy cursor is left, no report exists
        // and nothing was started.
        QVERIFY(w->cmdAnalyze->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QVERIFY(!QFileInfo::exists(dir_ + "/TIEBREAK.TXT"));
        QVERIFY(processes_.log.empty());
    }

    void analysisOfAFileWritesTheReportAndOpensIt() {
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        const QString editor = Program("editor");
        // The editor comes from the settings file; ticking Buchholz there means the run has a
        // tiebreak selected.
        Settings(("Editor=" + editor + "\r\nBuchholz=1\r\n").toUtf8());
        auto w = Open();
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The report is written to the settings folder with CRLF line ends and names the input
        // file.
        const QByteArray report = ReadFile(dir_ + "/TIEBREAK.TXT");
        QVERIFY(!report.isEmpty());
        QVERIFY(report.contains("club.txt"));
        QVERIFY(report.contains("\r\n"));
        // The expected entry has the same form RecordedProcesses logs: "start", the program, then
        // each argument in brackets.
        const std::string start =
            "start " + editor.toStdString() + " [" + (dir_ + "/TIEBREAK.TXT").toStdString() + "]";
        // Exactly one entry and no "close" line, so the run started the editor once with only the
        // report path.
        QCOMPARE(processes_.log, std::vector<std::string>{start});
        QVERIFY2(messages_.shown.empty(), Shown().constData());
        QVERIFY(w->cmdAnalyze->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // The progress label names the report; its whole path is the tooltip.
        QCOMPARE(w->lblProgress->toolTip(), dir_ + "/TIEBREAK.TXT");
        QVERIFY(w->lblProgress->text().endsWith("TIEBREAK.TXT"));
        // A second run leaves the editor of the first alone and opens the new report.
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The second run adds only another start; a close request to the first editor would have
        // logged "close <path>" between them.
        QCOMPARE(processes_.log, (std::vector<std::string>{start, start}));
        // The editor came from the settings file and stays there as written; nothing looked up is added.
        w->close();
        // Closing writes the settings file, and the Editor line keeps the path exactly as it was
        // read.
        QVERIFY(ReadFile(dir_ + "/TIEBREAK.INI").contains("\r\nEditor=" + editor.toUtf8() + "\r\n"));
    }

    void batchShowsProgressAndMessagesWhileTheButtonIsOff() {
        QDir(dir_).mkpath("events/sub");
        // The folder holds a valid file, a file without player data and a third file in a
        // subfolder, so the batch covers three files and one of them fails.
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/events/a.txt"));
        WriteFile(dir_ + "/events/b.txt", "no player line here\r\n");
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/swiss_open_44.txt", dir_ + "/events/sub/c.txt"));
        Settings(("Editor=" + Program("editor") + "\r\n").toUtf8());
        auto w = Open();
        // A snapshot of the window taken at the moment each message is raised.
        struct Seen {
            bool buttonEnabled;
            bool hourglass;
            QString progress;
        };
        std::vector<Seen> seen;
        // show() calls this hook synchronously, so each snapshot sees the button, cursor and
        // progress label as they are while the run is paused on that message.
        messages_.onShow = [&](const std::string&) {
            const QCursor* cursor = QApplication::overrideCursor();
            seen.push_back({w->cmdAnalyze->isEnabled(), cursor && cursor->shape() == Qt::WaitCursor,
                            w->lblProgress->text()});
        };
        // x.txt does not exist; with All files ticked the run still covers the events folder and
        // its subfolder, as the three-file total below shows.
        w->txtFile->setText(dir_ + "/events/x.txt");
        Click(w->chkAllFiles);
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The first click has no tiebreak ticked, so the batch is refused before it starts; that
        // message is entry 0.
        QCOMPARE(
            messages_.shown,
            std::vector<std::string>{"You need to select at least one tie method in the screen to be able to "
                                     "process all files!"});
        Click(w->tiebreakBox(Buchholz));
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The empty file stops its reading and then its report section, each with its message,
        // raised while the run holds the button off and shows the hourglass and its progress.
        QVERIFY2(messages_.shown.size() >= 2, Shown().constData());
        // Entry 1 is the first message raised by the real run, coming from b.txt.
        QCOMPARE(messages_.shown[1], std::string("No data found in input file!"));
        QCOMPARE(seen.size(), messages_.shown.size());
        // The loop starts at 1 because the refusal came before any run, while the button was still
        // enabled.
        for (size_t i = 1; i < seen.size(); ++i) {
            QVERIFY(!seen[i].buttonEnabled);
            QVERIFY(seen[i].hourglass);
            // b.txt is the second of the three files, so every message it raises shows that
            // progress text.
            QCOMPARE(seen[i].progress, QStringLiteral("File 2 of 3"));
        }
        const QByteArray report = ReadFile(dir_ + "/TIEBREAK.TXT");
        // The failed file still counts in the total, which covers all three files.
        QVERIFY(report.contains("Total statistics for all 3 files:"));
        QVERIFY(w->cmdAnalyze->isEnabled());
        // After the batch the progress label names the report instead of a file.
        QCOMPARE(w->lblProgress->toolTip(), dir_ + "/TIEBREAK.TXT");
        // After the batch the busy cursor is gone and the button is enabled again.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void closingDuringABatchStopsItThenCloses() {
        QDir(dir_).mkpath("events");
        // The broken file comes first, so its message is raised during the first file, before
        // b.txt and c.txt are processed.
        WriteFile(dir_ + "/events/a.txt", "no player line here\r\n");
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/events/b.txt"));
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/swiss_open_44.txt", dir_ + "/events/c.txt"));
        Settings(("Editor=" + Program("editor") + "\r\nBuchholz=1\r\n").toUtf8());
        auto w = Open();
        w->txtFile->setText(dir_ + "/events/a.txt");
        Click(w->chkAllFiles);
        bool closedDuringRun = false;
        // Closes the native window once, from inside the first message, which is in the middle of
        // the batch.
        messages_.onShow = [&](const std::string&) {
            if (closedDuringRun) return;
            closedDuringRun = true;
            w->windowHandle()->close();
            QVERIFY(w->isVisible());  // the batch is still going
        };
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // Once the click returns, the run has ended and the deferred close has hidden the window.
        QVERIFY(closedDuringRun);
        QVERIFY(!w->isVisible());
        // That close still writes the settings, including the Buchholz tick from the file.
        QVERIFY(ReadFile(dir_ + "/TIEBREAK.INI").contains("\r\nBuchholz=1\r\n"));
        const QByteArray report = ReadFile(dir_ + "/TIEBREAK.TXT");
        // The report holds the first file but not the third and no totals, so the batch stopped
        // early instead of finishing before closing.
        QVERIFY(report.contains("a.txt"));
        QVERIFY(!report.contains("c.txt"));
        QVERIFY(!report.contains("Total statistics"));
        QVERIFY(processes_.log.empty());  // a stopped batch shows no report
    }

    void exitAndCloseBoxWriteTheSameSettings() {
        // Two windows get the same two ticks; the first closes through Exit, the second through
        // the window's close box.
        auto first = Open();
        Click(first->tiebreakBox(Buchholz));
        Click(first->tiebreakBox(Kalveron));
        QTest::mouseClick(first->cmdExit, Qt::LeftButton);
        QVERIFY(!first->isVisible());
        const QByteArray byExit = ReadFile(dir_ + "/TIEBREAK.INI");
        // The saved file has 26 CRLF-ended lines.
        QCOMPARE(byExit.count("\r\n"), 26);
        // Kalveron is the first line of the file and holds 2 because it was clicked second.
        QVERIFY(byExit.startsWith("Kalveron=2\r\n"));
        QVERIFY(byExit.contains("\r\nBuchholz=1\r\n"));
        // Removing the file makes the second comparison check a fresh write, not a leftover.
        QVERIFY(QFile::remove(dir_ + "/TIEBREAK.INI"));

        auto second = Open();
        Click(second->tiebreakBox(Buchholz));
        Click(second->tiebreakBox(Kalveron));
        second->windowHandle()->close();  // the close box
        QVERIFY(!second->isVisible());
        // Both ways of closing must produce byte-for-byte the same file.
        QCOMPARE(ReadFile(dir_ + "/TIEBREAK.INI"), byExit);
        QVERIFY(messages_.shown.empty());
    }

    void settingsSurviveARestart() {
        {
            auto w = Open();
            Click(w->tiebreakBox(Zermelo));
            Click(w->tiebreakBox(MostWins));
            // Text set from code without typing still reaches the saved setting, since the
            // reopened window shows 3.
            w->txtRoundsToCut->setText("3");
            w->close();
        }
        auto again = Open();
        QCOMPARE(Order(*again), (std::vector<int>{Zermelo, MostWins}));
        QCOMPARE(again->txtRoundsToCut->text(), QStringLiteral("3"));
    }

    void aSettingsFileOthersCouldWriteChoosesNoProgram() {
        // Anyone may put a TIEBREAK.INI here; as editor, a shell would run the report (player names
        // and all) as a script. The file's other settings still count.
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        // The file names a shell for both viewers but also ticks Buchholz.
        Settings("Editor=/bin/sh\r\nAcrobatReader=/bin/sh\r\nBuchholz=1\r\n");
        // A world-writable settings folder makes the window drop the Editor and AcrobatReader
        // entries from that file while keeping its tiebreak selection.
        QCOMPARE(chmod(QFile::encodeName(dir_).constData(), 0777), 0);
        // Programs on the search path give the window other viewers to start, so the log below is
        // not empty and the check on it means something.
        Program("gedit");
        Program("evince");
        auto w = Open();
        QCOMPARE(Positions(*w, {Buchholz}), std::vector<int>{1});
        QCOMPARE(w->settings().EditorPath, std::string());
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        QTest::mouseClick(w->picHelp, Qt::LeftButton);
        QVERIFY(!processes_.log.empty());
        // Every recorded start, for the report and for the manual, must avoid the shell named in
        // the file.
        for (const std::string& entry : processes_.log)
            QVERIFY2(entry.find("/bin/sh") == std::string::npos, entry.c_str());
    }

    void helpOpensTheManualInTheReader() {
        const QString reader = Program("pdfview");
        Settings(("AcrobatReader=" + reader + "\r\n").toUtf8());
        auto w = Open();
        // Two help clicks: each starts the reader with the manual from the app folder, and neither
        // start is preceded by a close.
        QTest::mouseClick(w->picHelp, Qt::LeftButton);
        QTest::mouseClick(w->picHelp, Qt::LeftButton);
        const std::string start = "start " + reader.toStdString() + " [" +
                                  (dir_ + "/Kalveron Tiebreak tool User Manual.pdf").toStdString() + "]";
        // The first reader is not asked to close.
        QCOMPARE(processes_.log, (std::vector<std::string>{start, start}));
        QVERIFY(messages_.shown.empty());
    }

    // An installed layout: the program's folder is dir_/bin and the manual lies in
    // share/doc/tiebreak beside it, with no copy next to the program.
    void installedProgramFindsTheManualInTheSharedDocuments() {
        QDir(dir_).mkpath("bin");
        QDir(dir_).mkpath("share/doc/tiebreak");
        const QString manual = dir_ + "/share/doc/tiebreak/Kalveron Tiebreak tool User Manual.pdf";
        // The content is irrelevant; only the path handed to the reader is compared.
        WriteFile(manual, "%PDF");
        const QString reader = Program("pdf");
        Settings(("AcrobatReader=" + reader + "\r\n").toUtf8());
        WindowSetup setup = Setup();
        // Only appPath changes; settings still come from dir_, where the reader was set.
        setup.appPath = dir_ + "/bin";
        MainWindow w(setup);
        QTest::mouseClick(w.picHelp, Qt::LeftButton);
        QCOMPARE(processes_.log, std::vector<std::string>{"start " + reader.toStdString() + " [" +
                                                          manual.toStdString() + "]"});
    }

    // No reader in the settings file and an empty search path: the message joins two lines with
    // CRLF and names where the manual is expected.
    void helpWithoutReaderShowsTheMessage() {
        auto w = Open();
        QTest::mouseClick(w->picHelp, Qt::LeftButton);
        QCOMPARE(messages_.shown,
                 std::vector<std::string>{
                     "Unexpected error in Showing the result file. Maybe Adobe PDF Reader wasn't found.\r\n"
                     "No PDF viewer was found. The manual is in " +
                     (dir_ + "/Kalveron Tiebreak tool User Manual.pdf").toStdString() + "."});
        QVERIFY(processes_.log.empty());
    }

    void clickingTheFileBoxOpensTheChooser() {
        WriteFile(dir_ + "/open9.txt", "x");
        auto w = Open();
        // Answers the modal chooser once it is up: types `text` and presses OK, or Cancel.
        auto answer = [](const QString& text, bool ok) {
            QTimer::singleShot(0, [text, ok] {
                auto* chooser = qobject_cast<FileChooser*>(QApplication::activeModalWidget());
                // Aborts the whole run rather than hang if no chooser is up when the timer fires.
                if (!chooser) qFatal("no chooser open");
                if (ok) {
                    chooser->FullFilename->setText(text);
                    QTest::mouseClick(chooser->cmdOK, Qt::LeftButton);
                } else {
                    QTest::mouseClick(chooser->cmdCancel, Qt::LeftButton);
                }
            });
        };
        // Choosing an existing file puts its full path into the file box.
        answer(dir_ + "/open9.txt", true);
        QTest::mouseClick(w->txtFile, Qt::LeftButton);
        QCOMPARE(w->txtFile->text(), dir_ + "/open9.txt");

        // A name that does not exist is kept by the chooser but does not reach the box.
        w->txtFile->setText("typed");
        // A chosen name that does not exist is kept in the chooser's state (ChosenFileName) but
        // leaves the box showing "typed".
        answer(dir_ + "/missing.txt", true);
        QTest::mouseClick(w->txtFile, Qt::LeftButton);
        QCOMPARE(w->fileChoice().ChosenFileName, dir_ + "/missing.txt");
        QCOMPARE(w->txtFile->text(), QStringLiteral("typed"));

        // After Cancel the box shows the earlier choice again when that file exists.
        answer(dir_ + "/open9.txt", true);
        // Chooses open9.txt again so that there is an earlier valid choice for Cancel to fall back
        // on.
        QTest::mouseClick(w->txtFile, Qt::LeftButton);
        w->txtFile->setText("typed");
        // Cancelling restores the earlier choice, which still exists, over the typed text.
        answer({}, false);
        QTest::mouseClick(w->txtFile, Qt::LeftButton);
        QCOMPARE(w->txtFile->text(), dir_ + "/open9.txt");
        QVERIFY(messages_.shown.empty());
    }

    void desktopEntryWithOptionsGetsTheReportAndThePreviousEditorLives() {
        // Real processes: a fake editor records its arguments and its id, then stays open.
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        // The script writes each argument on its own line to args.<pid>, appends its pid to pids,
        // then becomes a 60-second sleep so the process stays alive.
        const QString editor = Program(
            "fake-editor", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir_.toUtf8() +
                               "/args.$$\"\necho $$ >> \"" + dir_.toUtf8() + "/pids\"\nexec sleep 60\n");
        // In the entry's Exec line the quoted argument holds \\$ before "break", which
        // desktop-entry quoting reduces to a plain $; %F is replaced by the report path.
        DesktopEntry("org.example.FakeEditor.desktop",
                     "Exec=fake-editor --new-window -title \"Tie \\\\$break\" %F\nTerminal=false\n");
        WindowSetup setup = Setup();
        // No recorder: the window starts real processes through its own starter.
        setup.processes = nullptr;
        auto w = Open(setup);
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The child runs asynchronously, so the check retries until its pid has been written.
        QTRY_COMPARE(ReadFile(dir_ + "/pids").count('\n'), qsizetype{1});
        const pid_t first = ReadFile(dir_ + "/pids").trimmed().toInt();
        QTRY_VERIFY(QFileInfo::exists(dir_ + "/args." + QString::number(first)));
        // The options come first, the quoted argument arrives as one word with its $, and the
        // report path comes last.
        QTRY_COMPARE(ReadFile(dir_ + "/args." + QString::number(first)),
                     "--new-window\n-title\nTie $break\n" + (dir_ + "/TIEBREAK.TXT").toUtf8() + "\n");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        QTRY_COMPARE(ReadFile(dir_ + "/pids").count('\n'), qsizetype{2});
        // The second editor's pid is the second line of the same file.
        const pid_t second = ReadFile(dir_ + "/pids").split('\n').at(1).toInt();
        // The first editor was not signalled: it still runs (not a zombie) beside the second.
        const QByteArray state = ReadFile("/proc/" + QString::number(first) + "/stat");
        // The third field of /proc/<pid>/stat is the process state; an empty read means the
        // process is gone, and "Z" means it has exited unreaped.
        QVERIFY2(!state.isEmpty() && state.split(' ').at(2) != "Z", state.constData());
        QVERIFY(messages_.shown.empty());
        // A program found through the desktop's defaults is not stored, so EditorPath stays empty
        // and an empty Editor line is written on close.
        QVERIFY(w->settings().EditorPath.empty());
        w->close();
        QVERIFY(ReadFile(dir_ + "/TIEBREAK.INI").contains("\r\nEditor=\r\n"));
        // Both sleepers are killed so no process outlives the slot.
        for (pid_t pid : {first, second}) kill(pid, SIGKILL);
    }

    void terminalDefaultIsNotStartedWithoutATerminal() {
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        // vim is on the path and is the desktop default, but its entry asks for a terminal and no
        // terminal program exists yet, so mousepad is started instead.
        Program("vim");
        const QString mousepad = Program("mousepad");
        DesktopEntry("vim.desktop", "Exec=vim %F\nTerminal=true\n");
        auto w = Open();
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        const std::string report = (dir_ + "/TIEBREAK.TXT").toStdString();
        QCOMPARE(processes_.log,
                 std::vector<std::string>{"start " + mousepad.toStdString() + " [" + report + "]"});
        // With a terminal the desktop's choice is honoured, inside it.
        const QString terminal = Program("x-terminal-emulator");
        // With x-terminal-emulator on the path, the second run starts the terminal with -e, vim's
        // full path and the report.
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        QCOMPARE(processes_.log.back(), "start " + terminal.toStdString() + " [-e] [" +
                                            (dir_ + "/bin/vim").toStdString() + "] [" + report + "]");
        QVERIFY(messages_.shown.empty());
    }

    void noEditorAnywhereSaysWhereTheReportIs() {
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        // The only editor is a terminal program and there is no terminal, so nothing can be
        // started.
        Program("vim");
        DesktopEntry("vim.desktop", "Exec=vim %F\nTerminal=true\n");
        auto w = Open();
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        QVERIFY(processes_.log.empty());
        // The message names the input file in upper case and gives the report's full path, and the
        // report is still written.
        QCOMPARE(messages_.shown,
                 std::vector<std::string>{"Error trying to open file CLUB.TXT\nNo text editor was "
                                          "found. The report is in " +
                                          (dir_ + "/TIEBREAK.TXT").toStdString() + "."});
        QVERIFY(ReadFile(dir_ + "/TIEBREAK.TXT").contains("club.txt"));
        QCOMPARE(w->lblProgress->toolTip(), dir_ + "/TIEBREAK.TXT");
    }

    void storedEditorThatIsGoneFallsBackWithANote() {
        QVERIFY(QFile::copy(TIEBREAK_EXAMPLES "/club_colon.txt", dir_ + "/club.txt"));
        const QString gedit = Program("gedit");
        // The stored editor does not exist, while gedit is on the search path.
        Settings("Editor=/usr/bin/no-such-editor\r\n");
        auto w = Open();
        w->txtFile->setText(dir_ + "/club.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // One message naming the missing stored editor, then one start of gedit.
        QCOMPARE(messages_.shown.size(), size_t{1});
        QVERIFY(messages_.shown[0].find("/usr/bin/no-such-editor") != std::string::npos);
        QCOMPARE(processes_.log.size(), size_t{1});
        QVERIFY(processes_.log[0].starts_with("start " + gedit.toStdString()));
        // What the user wrote stays his: the settings keep it.
        w->close();
        // Falling back does not change the stored value; the path read from the file is written
        // back as it was.
        QVERIFY(ReadFile(dir_ + "/TIEBREAK.INI").contains("\r\nEditor=/usr/bin/no-such-editor\r\n"));
    }

    void aTypedPathThatDoesNotExistIsSaidBeforeTheRun() {
        auto w = Open();
        // A name that is neither the placeholder nor an existing file is rejected before any run.
        w->txtFile->setText(dir_ + "/no such.txt");
        QTest::mouseClick(w->cmdAnalyze, Qt::LeftButton);
        // The message gives the typed path as written, spaces included; focus returns to the file
        // box and no report is created.
        QCOMPARE(messages_.shown,
                 std::vector<std::string>{"The file " + dir_.toStdString() + "/no such.txt does not exist."});
        QVERIFY(!QFileInfo::exists(dir_ + "/TIEBREAK.TXT"));
        QVERIFY(processes_.log.empty());
        QVERIFY(w->cmdAnalyze->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtFile));
    }

    void controlsInTheFrameKeepTheThemesTextColour() {
        // The palette as the window gets it from the application, nothing set by hand.
        auto w = Open();
        // The application's text colour, with nothing set on the window by the slot.
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        // The frame's caption is drawn in its own colour, while the controls inside the frame must
        // keep the application's text colour.
        QVERIFY(w->frameOutputFiles->palette().color(QPalette::WindowText) != text);
        for (QWidget* control :
             {static_cast<QWidget*>(w->tiebreakBox(Buchholz)), static_cast<QWidget*>(w->chkAllFiles),
              static_cast<QWidget*>(w->lblRoundsToCut)}) {
            QCOMPARE(control->palette().color(QPalette::WindowText), text);
        }
    }

    void captionsStayReadableInLightAndDarkThemes() {
        struct Theme {
            QColor window;
            QColor text;
        };
        // Four themes: light grey with black text, dark grey with white, black with white and mid
        // grey with black.
        for (const Theme& theme :
             {Theme{QColor(0xef, 0xef, 0xef), Qt::black}, Theme{QColor(0x35, 0x35, 0x35), Qt::white},
              Theme{Qt::black, Qt::white}, Theme{QColor(0x80, 0x80, 0x80), Qt::black}}) {
            auto w = Open();
            QPalette palette = w->palette();
            palette.setColor(QPalette::Window, theme.window);
            palette.setColor(QPalette::WindowText, theme.text);
            w->setPalette(palette);
            for (QWidget* caption :
                 {static_cast<QWidget*>(w->frameOutputFiles), static_cast<QWidget*>(w->lblInputFile)}) {
                // Each caption's colour on the theme's window colour must reach a contrast ratio
                // of 4.5, the WCAG level for normal text.
                const double ratio =
                    ContrastRatio(caption->palette().color(QPalette::WindowText), theme.window);
                QVERIFY2(ratio >= 4.5, qPrintable(caption->objectName() + " " + QString::number(ratio)));
            }
            // The boxes inside the frame take the theme's text colour, not the caption's.
            QCOMPARE(w->tiebreakBox(Buchholz)->palette().color(QPalette::WindowText), theme.text);
        }
        // On a light window the caption keeps its classic blue.
        QCOMPARE(ReadableOn(Qt::blue, QColor(0xef, 0xef, 0xef)), QColor(Qt::blue));
        // Blue on the dark grey window falls below 4.5, so the dark theme requires a caption
        // colour other than blue.
        QVERIFY(ContrastRatio(Qt::blue, QColor(0x35, 0x35, 0x35)) < 4.5);
        // Black on white is the largest possible ratio: (1 + 0.05) / (0 + 0.05) = 21.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
    }

    void everyTiebreakBoxHasItsOwnTooltip() {
        auto w = Open();
        QSet<QString> tips;
        // Ids run from 1 to TiebreakCount; each box needs a tooltip longer than 20 characters.
        for (uint8_t id = 1; id <= TiebreakCount; ++id) {
            const QString tip = w->tiebreakBox(id)->toolTip();
            QVERIFY2(tip.size() > 20, qPrintable(w->tiebreakBox(id)->objectName()));
            tips.insert(tip);
        }
        // The set is as large as the count only if no two boxes share the same tooltip.
        QCOMPARE(tips.size(), qsizetype{TiebreakCount});
    }

    void droppingAFileOrAFolder() {
        QDir(dir_).mkpath("events");
        WriteFile(dir_ + "/events/open.txt", "x");
        auto w = Open();
        // Sends a drag-enter then a drop over the file box; returns false when the window refuses
        // the enter, so the drop is never sent.
        auto drop = [&](const QString& path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            const QPoint at = w->txtFile->geometry().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.get(), &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.get(), &dropped);
            return dropped.isAccepted();
        };
        // A dropped file goes into the box as its path and leaves All files unticked.
        QVERIFY(drop(dir_ + "/events/open.txt"));
        QCOMPARE(w->txtFile->text(), dir_ + "/events/open.txt");
        QVERIFY(!w->chkAllFiles->isChecked());
        // A dropped folder gets a trailing slash in the box and ticks All files.
        QVERIFY(drop(dir_ + "/events"));
        QCOMPARE(w->txtFile->text(), dir_ + "/events/");
        QVERIFY(w->chkAllFiles->isChecked());
        // A path that does not exist is refused at drag-enter and the box keeps its text.
        QVERIFY(!drop(dir_ + "/gone.txt"));
        QCOMPARE(w->txtFile->text(), dir_ + "/events/");
    }

    void closingCreatesTheSettingsFolder() {
        WindowSetup setup = Setup();
        // A settings folder under XDG_CONFIG_HOME that does not exist yet.
        setup.settingsDirectory = dir_ + "/config/kalveron-tiebreak";
        {
            auto w = Open(setup);
            Click(w->tiebreakBox(MostWins));
            w->close();
        }
        const QByteArray saved = ReadFile(dir_ + "/config/kalveron-tiebreak/TIEBREAK.INI");
        // Closing creates the folder and writes the same 26-line file as in the default location.
        QCOMPARE(saved.count("\r\n"), 26);
        QVERIFY(saved.contains("\r\nMostWins=1\r\n"));
        // A new window built with the same setup reads the selection back from that folder.
        auto again = Open(setup);
        QCOMPARE(Order(*again), std::vector<int>{MostWins});
    }

    void chooserOpensInTheLastDirectoryKeptInTheStateFolder() {
        QDir(dir_).mkpath("events");
        QDir(dir_).mkpath("state/kalveron-tiebreak");
        WriteFile(dir_ + "/events/open.txt", "x");
        // The last directory is stored in XDG_STATE_HOME/kalveron-tiebreak as a single line ending
        // in a newline.
        WriteFile(dir_ + "/state/kalveron-tiebreak/last-directory", (dir_ + "/events\n").toUtf8());
        QDir(dir_).mkpath("other");
        WriteFile(dir_ + "/other/r9.txt", "x");
        auto w = Open();
        QString openedIn;
        // The zero-delay timer runs inside the chooser's modal loop once the click below has
        // opened it.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<FileChooser*>(QApplication::activeModalWidget());
            if (!chooser) qFatal("no chooser open");
            // Records the folder the chooser opened in, before anything is typed.
            openedIn = chooser->Dir1->path();
            // A pasted file: URL is taken as the path it names.
            chooser->FullFilename->setText(QUrl::fromLocalFile(dir_ + "/other/r9.txt").toString());
            // Return in the name field accepts the choice, just as OK does.
            QTest::keyClick(chooser->FullFilename, Qt::Key_Return);
        });
        QTest::mouseClick(w->txtFile, Qt::LeftButton);
        QCOMPARE(openedIn, dir_ + "/events");
        // The file: URL is turned into the plain path it names.
        QCOMPARE(w->txtFile->text(), dir_ + "/other/r9.txt");
        // The chosen file's folder replaces the stored last directory, in the same one-line form.
        QCOMPARE(ReadFile(dir_ + "/state/kalveron-tiebreak/last-directory"), (dir_ + "/other\n").toUtf8());
        w->close();
        // The last directory is kept only in the state folder, never in the settings file.
        QVERIFY(!ReadFile(dir_ + "/TIEBREAK.INI").contains("other"));
    }
};

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
