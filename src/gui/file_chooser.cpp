/*
 * A modal "Specify File" dialog with a directory list, a file list, a drive box, OK and Cancel,
 * and a box holding the full path, laid out in twips. DirectoryList shows the directories from the
 * root down to the current one, then its subdirectories, and emits pathChanged after each
 * successful setPath. FileChooser reacts to that signal by refilling the file list and rebuilding
 * the path text. OK either opens a typed folder in the lists, or stores the typed path in the
 * shared FileChoice and accepts. The revertingDrive_ flag keeps the dialog's own changes to the
 * drive box from moving the lists.
 */
#include "gui/file_chooser.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "gui/look.h"
#include "gui/twips.h"

namespace tiebreak::gui {

namespace {

// The dialog's client area in twips.
constexpr int DialogWidth = 6585;
constexpr int DialogHeight = 4530;

// The nearest directory at or above `path` that exists; the root at the latest.
QString ExistingDirectory(QString path) {
    // Walks up through QFileInfo::path until it reaches a directory, stopping once a parent equals
    // itself. That happens at the root, or at "." for a bare relative name. For example,
    // "/home/u/gone/x.trf" gives "/home/u" when "gone" does not exist.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) break;
        path = parent;
    }
    return path.isEmpty() ? QDir::rootPath() : path;
}

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

QString TypedPath(QString text) {
    // Text that exists as typed is returned unchanged; only a path that does not exist is
    // rewritten.
    if (text.isEmpty() || QFileInfo::exists(text)) return text;
    // A file: URL or a leading ~ can only mean a path; blanks and quotes around a pasted path are
    // dropped only when what is left exists, as a name may carry them.
    QString path = text;
    if (path.startsWith(QStringLiteral("file://"))) {
        const QUrl url(path);
        // A URL that is not a local file falls through to the later steps.
        if (url.isLocalFile()) return url.toLocalFile();
    }
    // Only "~" and "~/..." are expanded: "~/x" becomes the home path plus "/x", with no existence
    // check.
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    // For example, the text  '/tmp/a b.trf'  becomes /tmp/a b.trf if that file exists; otherwise
    // the original text is returned.
    path = path.trimmed();
    if (path.size() >= 2 && ((path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) ||
                             (path.startsWith(QLatin1Char('\'')) && path.endsWith(QLatin1Char('\''))))) {
        path = path.mid(1, path.size() - 2);
    }
    return QFileInfo::exists(path) ? path : text;
}

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The full path comes from UserRole, not from the indented label.
        if (item) setPath(item->data(Qt::UserRole).toString());
    });
}

bool DirectoryList::setPath(const QString& path) {
    // On a path that does not exist or cannot be read, the list, path_ and the signal are all left
    // alone.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QDir dir(clean);
    if (!dir.exists() || !dir.isReadable()) return false;
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain;
    // Builds the chain from the root down: "/a/b" gives "/", "/a", "/a/b". The chain is never
    // empty, since `clean` itself is added first.
    for (QString p = clean;; p = QFileInfo(p).path()) {
        chain.prepend(p);
        if (QFileInfo(p).path() == p) break;
    }
    int depth = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& p : chain) {
        // The root keeps its full text. Deeper names are indented two spaces per level, so "b" in
        // "/a/b" gets four spaces, and children sit one level below the last chain entry.
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        current = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        current->setData(Qt::UserRole, p);
        ++depth;
    }
    // Only subdirectories, without "." and "..", sorted by name regardless of case.
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + child, this);
        item->setData(Qt::UserRole, dir.filePath(child));
    }
    // The current item is the last chain entry, which is the directory itself.
    setCurrentItem(current);
    path_ = clean;
    emit pathChanged();
    return true;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    // The roots of mounted volumes that are valid and ready. The system root is added if it is
    // missing, then the list is deduplicated and sorted, with each item's data equal to its text.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
    }
    if (!roots.contains(QDir::rootPath())) roots.append(QDir::rootPath());
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end());
    for (const QString& root : roots) addItem(root, root);
}

void DriveList::setDriveOf(const QString& path) {
    // Takes the volume of the nearest existing directory. A root that was not listed at
    // construction is appended and selected.
    QString root = QStorageInfo(ExistingDirectory(path)).rootPath();
    if (root.isEmpty()) root = QDir::rootPath();
    int index = findData(root);
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

FileChooser::FileChooser(FileChoice& choice, Messages& messages, QWidget* parent)
    : QDialog(parent), choice_(choice), messages_(messages) {
    setWindowTitle(QStringLiteral("Specify File"));
    setModal(true);
    setFont(ClassicFont());
    // The fixed size and every Place below are given in twips and converted at the screen's
    // vertical DPI.
    const TwipsScale tw(logicalDpiY());
    setFixedSize(tw(DialogWidth), tw(DialogHeight));

    Dir1 = new DirectoryList(this);
    File1 = new QListWidget(this);
    Drive1 = new DriveList(this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Label1 = new QLabel(QStringLiteral("Path and File Name:"), this);
    FullFilename = new QLineEdit(this);
    Dir1->setObjectName("Dir1");
    File1->setObjectName("File1");
    Drive1->setObjectName("Drive1");
    cmdOK->setObjectName("cmdOK");
    cmdCancel->setObjectName("cmdCancel");
    Label1->setObjectName("Label1");
    FullFilename->setObjectName("FullFilename");
    for (QWidget* w :
         {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(Label1)}) {
        w->setFont(Bold(w->font()));
    }
    // Enter in a list chooses its entry; it must not press a button.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    // Arguments are x, y, width and height in twips; Label1 is given only a position.
    tw.Place(Dir1, 120, 240, 3375, 2790);
    tw.Place(File1, 3720, 240, 2775, 2820);
    tw.Place(Drive1, 120, 3240, 3375, 315);
    tw.Place(cmdOK, 3840, 3240, 1215, 495);
    tw.Place(cmdCancel, 5280, 3240, 1215, 495);
    tw.Place(Label1, 120, 3720);
    tw.Place(FullFilename, 120, 4050, 6375, 285);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, Drive1);
    setTabOrder(Drive1, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, FullFilename);

    // The lists start where the last chosen file was (kept from earlier runs), else at the working
    // directory; the handlers are connected afterwards, so the load below is what runs them.
    const QString start = !choice_.lastDirectory.isEmpty() && QFileInfo(choice_.lastDirectory).isDir()
                              ? choice_.lastDirectory
                              : QDir::currentPath();
    Drive1->setDriveOf(start);
    Dir1->setPath(start);
    ListFiles();

    connect(Drive1, &QComboBox::currentIndexChanged, this, &FileChooser::DriveChanged);
    connect(Dir1, &DirectoryList::pathChanged, this, &FileChooser::DirChanged);
    connect(File1, &QListWidget::currentRowChanged, this, &FileChooser::FileClicked);
    connect(cmdOK, &QPushButton::clicked, this, &FileChooser::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FullFilename, &QLineEdit::returnPressed, this, &FileChooser::OkClicked);
    // Centres the dialog and moves the lists to the last chosen file. This runs after the
    // connections, so its changes reach the handlers.
    Load();
}

QString FileChooser::directoryText() const {
    const QString path = Dir1->path();
    // Always ends in one slash so an entry name can be appended; "/" stays as it is.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString FileChooser::selectedEntry() const {
    const QListWidgetItem* item = File1->currentRow() >= 0 ? File1->currentItem() : nullptr;
    // Empty when no row is current, so the box then shows only the directory.
    return item ? item->text() : QString();
}

void FileChooser::Load() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the primary screen's full geometry.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    const QString chosen = choice_.ChosenFileName;
    // A name that is not a full path (typed relative, or empty) leaves the working directory shown.
    if (chosen.isEmpty() || !chosen.startsWith(QLatin1Char('/'))) return;
    Drive1->setDriveOf(chosen);
    // "/a.trf" has its slash at 0, giving the directory "/"; "/home/u/a.trf" gives "/home/u".
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString directory = slash == 0 ? QStringLiteral("/") : chosen.left(slash);
    // setPath's pathChanged already reaches DirChanged, so the file list is refilled before the
    // search below. If the directory is gone, the lists show its nearest existing ancestor and no
    // file is selected.
    if (!Dir1->setPath(directory)) {
        Dir1->setPath(ExistingDirectory(directory));
        return;
    }
    // Matches regardless of case and selects the first match. setCurrentRow then fires
    // FileClicked, which fills the path box.
    const QString name = chosen.mid(slash + 1).toLower();
    for (int i = 0; i < File1->count(); ++i) {
        if (File1->item(i)->text().toLower() == name) {
            File1->setCurrentRow(i);
            break;
        }
    }
}

void FileChooser::DriveChanged() {
    // Set while the dialog itself moves the drive box, so that change does not call setPath.
    if (revertingDrive_) return;
    if (!Dir1->setPath(Drive1->drive())) {
        // A file system that cannot be listed: the list goes back to the drive of the directory shown.
        revertingDrive_ = true;
        Drive1->setDriveOf(Dir1->path());
        revertingDrive_ = false;
        return;
    }
    FullFilename->setText(directoryText() + selectedEntry());
}

void FileChooser::DirChanged() {
    ListFiles();
    FullFilename->setText(directoryText() + selectedEntry());
}

void FileChooser::ListFiles() {
    // Blocking signals keeps the clear and refill from calling FileClicked. Row -1 leaves no file
    // chosen, so selectedEntry is empty.
    const QSignalBlocker block(File1);
    File1->clear();
    const QDir dir(Dir1->path());
    File1->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    File1->setCurrentRow(-1);
}

void FileChooser::FileClicked() {
    FullFilename->setText(directoryText() + selectedEntry());
}

void FileChooser::OkClicked() {
    // A text ending in '/' names no file: a message is shown and the dialog stays open. This is
    // checked before TypedPath, so such a folder is not opened.
    if (FullFilename->text().endsWith(QLatin1Char('/'))) {
        messages_.show(SelectFileMessage);
        return;
    }
    const QString typed = TypedPath(FullFilename->text());
    // A folder typed or pasted into the box is opened in the lists, as a double click would.
    if (!typed.isEmpty() && QFileInfo(typed).isDir() && Dir1->setPath(typed)) {
        // On success, setPath has already refilled the files through DirChanged; only the drive
        // box is brought in line.
        revertingDrive_ = true;  // the drive follows the lists, it does not move them
        Drive1->setDriveOf(Dir1->path());
        revertingDrive_ = false;
        return;
    }
    // Any other text is stored, whether or not it exists. lastDirectory changes only for an
    // existing file, so the next dialog starts in its folder.
    choice_.ChosenFileName = typed;
    const QFileInfo chosen(typed);
    if (chosen.isFile()) choice_.lastDirectory = chosen.absolutePath();
    accept();
}

}  // namespace tiebreak::gui
