// The "Specify File" dialog driven through its real lists and buttons.
#include "gui/file_chooser.h"

#include <QStorageInfo>
#include <QTest>
#include <QUrl>

#include "gui/twips.h"
#include "gui_support.h"

using namespace tiebreak::gui;
using namespace tiebreak::gui::testing;

// Drives a real FileChooser with QTest mouse and key events. It checks its layout, tab order,
// preselection, the OK and Cancel outcomes and TypedPath. One temporary tree, made in
// initTestCase, is shared by every slot, and each slot builds its own FileChoice and message
// recorder.
class FileChooserTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir temp_;
    QString dir_;

    // Double-clicks the directory list's entry for `path`, as a user picks a directory.
    static void PickDirectory(FileChooser& chooser, const QString& path) {
        // Entries are matched on the full path held in Qt::UserRole, because the shown text is
        // only a name, possibly indented.
        for (int i = 0; i < chooser.Dir1->count(); ++i) {
            QListWidgetItem* item = chooser.Dir1->item(i);
            if (item->data(Qt::UserRole).toString() == path) {
                const QRect rect = chooser.Dir1->visualItemRect(item);
                // The single click first makes the item current, then the double-click opens it.
                QTest::mouseClick(chooser.Dir1->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(chooser.Dir1->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        QFAIL(qPrintable("no directory entry " + path));
    }

    // The shown texts in list order, for comparing whole lists.
    static QStringList Entries(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }

  private slots:
    void initTestCase() {
        QVERIFY(temp_.isValid());
        // cleanPath makes `dir_` comparable with the paths the chooser reports.
        dir_ = QDir::cleanPath(temp_.path());
        QDir(dir_).mkpath(QStringLiteral("Results/Sub"));
        QDir(dir_).mkpath(QStringLiteral("Archive"));
        // Mixed-case names test case matching; open9.txt sits in a subfolder, so it appears only
        // after that folder is opened.
        for (const char* name : {"b.txt", "a.TXT", "r9.txt", "Results/open9.txt"}) {
            WriteFile(dir_ + "/" + name, "x");
        }
    }

    void layoutFollowsTheTable() {
        FileChoice choice;
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Specify File"));
        const double dpi = chooser.logicalDpiY();
        // The table's sizes are in twips, converted with the dialog's own vertical logical DPI so
        // the test holds at any screen density.
        auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
        QCOMPARE(chooser.size(), QSize(px(6585), px(4530)));
        QCOMPARE(chooser.Dir1->geometry(), QRect(px(120), px(240), px(3375), px(2790)));
        QCOMPARE(chooser.File1->geometry(), QRect(px(3720), px(240), px(2775), px(2820)));
        QCOMPARE(chooser.FullFilename->geometry(), QRect(px(120), px(4050), px(6375), px(285)));
        QCOMPARE(chooser.cmdOK->text(), QStringLiteral("&OK"));
        QVERIFY(chooser.cmdOK->font().bold());
        QCOMPARE(chooser.Label1->text(), QStringLiteral("Path and File Name:"));
    }

    void tabFollowsTheKeyboardOrder() {
        FileChoice choice;
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        chooser.show();
        chooser.activateWindow();
        // Key clicks go to the focus widget, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        chooser.Dir1->setFocus();
        const std::vector<QWidget*> order{chooser.File1,     chooser.Drive1,       chooser.cmdOK,
                                          chooser.cmdCancel, chooser.FullFilename, chooser.Dir1};
        // Six Tab presses visit every control and come back to Dir1.
        for (QWidget* expected : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    // R9.TXT matches r9.txt regardless of case, and the full name then takes the case found on
    // disk.
    void preselectsTheFileChosenLastWhateverItsCase() {
        FileChoice choice{dir_ + "/R9.TXT"};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        QCOMPARE(chooser.Dir1->path(), dir_);
        QCOMPARE(chooser.Drive1->drive(), QStorageInfo(dir_).rootPath());
        // Only files are listed, not the Results and Archive folders or files inside them.
        QCOMPARE(Entries(chooser.File1), (QStringList{"a.TXT", "b.txt", "r9.txt"}));
        QVERIFY(chooser.File1->currentItem() != nullptr);
        QCOMPARE(chooser.File1->currentItem()->text(), QStringLiteral("r9.txt"));
        QCOMPARE(chooser.FullFilename->text(), dir_ + "/r9.txt");
        // The directory list shows the chosen directory and its subdirectories.
        const QStringList dirs = Entries(chooser.Dir1);
        // Folder entries may be indented, so names are compared after trimming.
        QVERIFY(dirs.contains(QStringLiteral("/")));
        QVERIFY(
            std::any_of(dirs.begin(), dirs.end(), [](const QString& d) { return d.trimmed() == "Results"; }));
        QVERIFY(
            std::any_of(dirs.begin(), dirs.end(), [](const QString& d) { return d.trimmed() == "Archive"; }));
        QVERIFY(messages.shown.empty());
    }

    // A file that does not exist still opens its directory, with no row selected.
    void fileNotInTheListSelectsNothing() {
        FileChoice choice{dir_ + "/gone.txt"};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        QCOMPARE(chooser.Dir1->path(), dir_);
        QCOMPARE(chooser.File1->currentRow(), -1);
    }

    // A file in the root gives "/" as the directory text, not an empty string or a doubled slash.
    void fileInTheRootShowsTheRoot() {
        FileChoice choice{QStringLiteral("/r9.txt")};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        QCOMPARE(chooser.Dir1->path(), QStringLiteral("/"));
        QVERIFY(chooser.FullFilename->text().startsWith(QLatin1Char('/')));
        QCOMPARE(chooser.directoryText(), QStringLiteral("/"));
    }

    // A missing directory opens the deepest part of the path that exists, here `dir_`; a relative
    // name opens the current directory. Neither case shows a message.
    void missingDirectoryOrRelativeNameStillOpens() {
        RecordedMessages messages;
        FileChoice missing{dir_ + "/No/Such/r9.txt"};
        FileChooser first(missing, messages);
        QCOMPARE(first.Dir1->path(), dir_);
        FileChoice relative{QStringLiteral("r9.txt")};
        FileChooser second(relative, messages);
        QCOMPARE(second.Dir1->path(), QDir::cleanPath(QDir::currentPath()));
        QVERIFY(messages.shown.empty());
    }

    void okOnADirectoryShowsTheMessageAndStaysOpen() {
        FileChoice choice{dir_ + "/r9.txt"};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        PickDirectory(chooser, dir_ + "/Results");
        QCOMPARE(chooser.Dir1->path(), dir_ + "/Results");
        QCOMPARE(Entries(chooser.File1), QStringList{"open9.txt"});
        // After a directory is opened, the name field holds only that directory with a trailing
        // slash.
        QCOMPARE(chooser.FullFilename->text(), dir_ + "/Results/");
        QTest::mouseClick(chooser.cmdOK, Qt::LeftButton);
        // OK with no file shows one message, keeps the dialog open and unanswered, and leaves the
        // choice as it was.
        QCOMPARE(messages.shown, std::vector<std::string>{"Please select a file or write a file name"});
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.result(), 0);
        QCOMPARE(choice.ChosenFileName, dir_ + "/r9.txt");
        // Picking the file then OK takes the full name.
        QTest::mouseClick(chooser.File1->viewport(), Qt::LeftButton, {},
                          chooser.File1->visualItemRect(chooser.File1->item(0)).center());
        QCOMPARE(chooser.FullFilename->text(), dir_ + "/Results/open9.txt");
        QTest::mouseClick(chooser.cmdOK, Qt::LeftButton);
        QCOMPARE(chooser.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(choice.ChosenFileName, dir_ + "/Results/open9.txt");
        // The accepted second OK added no message.
        QCOMPARE(messages.shown.size(), size_t{1});
    }

    // Whatever is typed, even empty or malformed text, is accepted as the choice without a check
    // or message.
    void typedTextIsTakenUnchecked() {
        const std::vector<QString> typed{QStringLiteral(""), QStringLiteral("  not checked \""),
                                         dir_ + "/none.txt"};
        for (const QString& text : typed) {
            FileChoice choice{dir_ + "/r9.txt"};
            RecordedMessages messages;
            FileChooser chooser(choice, messages);
            chooser.show();
            chooser.FullFilename->clear();
            QTest::keyClicks(chooser.FullFilename, text);
            QTest::mouseClick(chooser.cmdOK, Qt::LeftButton);
            QCOMPARE(chooser.result(), static_cast<int>(QDialog::Accepted));
            QCOMPARE(choice.ChosenFileName, text);
            QVERIFY(messages.shown.empty());
        }
    }

    void typedOrPastedPathsAreTakenAsTheFileSystemKnowsThem() {
        // A file with a blank, so that the URL and quoted forms name something that exists.
        WriteFile(dir_ + "/with blank.txt", "x");
        struct Case {
            QString typed, taken;
        };
        // Each row pairs typed text with the path TypedPath gives: a file URL becomes a local
        // path, and ~ becomes the home path even where nothing exists. Quotes and blanks around an
        // existing name are dropped.
        const std::vector<Case> cases{
            {QUrl::fromLocalFile(dir_ + "/with blank.txt").toString(), dir_ + "/with blank.txt"},
            {"~/events/r9.txt", QDir::homePath() + "/events/r9.txt"},
            {"  \"" + dir_ + "/with blank.txt\"  ", dir_ + "/with blank.txt"},
            {"'" + dir_ + "/r9.txt'", dir_ + "/r9.txt"},
            // Blanks and quotes stay when the text names nothing without them either.
            {"  not checked \"", "  not checked \""},
            {dir_ + "/r9.txt", dir_ + "/r9.txt"},
            {"", ""},
        };
        for (const Case& c : cases) QCOMPARE(TypedPath(c.typed), c.taken);
    }

    // Return on a typed folder opens it in the lists instead of accepting, and leaves the choice
    // unchanged.
    void aTypedFolderOpensInTheListsAndTheChooserStays() {
        FileChoice choice{dir_ + "/r9.txt"};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        chooser.FullFilename->setText(dir_ + "/Results");
        QTest::keyClick(chooser.FullFilename, Qt::Key_Return);
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.Dir1->path(), dir_ + "/Results");
        QCOMPARE(Entries(chooser.File1), QStringList{"open9.txt"});
        QCOMPARE(choice.ChosenFileName, dir_ + "/r9.txt");
        QVERIFY(messages.shown.empty());
        // A file chosen afterwards is kept with its folder, where the chooser opens next time.
        chooser.FullFilename->setText(dir_ + "/Results/open9.txt");
        QTest::mouseClick(chooser.cmdOK, Qt::LeftButton);
        QCOMPARE(chooser.result(), static_cast<int>(QDialog::Accepted));
        // Accepting stores the chosen file's folder as `lastDirectory`.
        QCOMPARE(choice.lastDirectory, dir_ + "/Results");
        // With no file name, a chooser opens on the stored last directory.
        FileChoice fresh{QString(), dir_ + "/Archive"};
        FileChooser next(fresh, messages);
        QCOMPARE(next.Dir1->path(), dir_ + "/Archive");
    }

    // Clicking the first row (a.TXT) changes only the text field; Cancel rejects and leaves the
    // earlier choice b.txt in place.
    void cancelKeepsTheEarlierChoice() {
        FileChoice choice{dir_ + "/b.txt"};
        RecordedMessages messages;
        FileChooser chooser(choice, messages);
        chooser.show();
        QTest::mouseClick(chooser.File1->viewport(), Qt::LeftButton, {},
                          chooser.File1->visualItemRect(chooser.File1->item(0)).center());
        QCOMPARE(chooser.FullFilename->text(), dir_ + "/a.TXT");
        QTest::mouseClick(chooser.cmdCancel, Qt::LeftButton);
        QCOMPARE(chooser.result(), static_cast<int>(QDialog::Rejected));
        QCOMPARE(choice.ChosenFileName, dir_ + "/b.txt");
    }
};

// QTEST_MAIN creates the application and runs the private slots; the moc include is needed because
// this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(FileChooserTest)
#include "file_chooser_test.moc"
