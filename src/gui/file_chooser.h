// GetFile: the modal "Specify File" dialog that picks the input file by drive, directory and file
// lists or by a typed full name.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "model/tournament_model.h"

namespace tiebreak::gui {

inline constexpr const char* SelectFileMessage = "Please select a file or write a file name";

// What survives between two showings of the chooser: the full name accepted by OK the last time.
struct FileChoice {
    FileChoice(QString chosen = {}, QString last = {})
        : ChosenFileName(std::move(chosen)), lastDirectory(std::move(last)) {}
    QString ChosenFileName;
    QString lastDirectory;  // where the chooser opens when no file was chosen yet in this run
};

// A path typed or pasted into the name box as the file system knows it: a file: URL turned into
// its path, a leading ~ into the home folder, blanks or quotes around an existing path removed.
QString TypedPath(QString text);

// A directory list: the chosen directory with the folders above it, then its subdirectories.
// Activating an entry (double click, Enter) makes it the chosen directory.
class DirectoryList : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Chooses the directory; false, leaving the list as it was, when it cannot be listed.
    bool setPath(const QString& path);

  signals:
    void pathChanged();

  private:
    QString path_;
};

// The mounted file systems, by their root paths.
class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent = nullptr);

    QString drive() const { return currentData().toString(); }
    // Selects the file system that holds `path` (added to the list when missing).
    void setDriveOf(const QString& path);
};

class FileChooser : public QDialog {
    Q_OBJECT
  public:
    FileChooser(FileChoice& choice, Messages& messages, QWidget* parent = nullptr);

    DirectoryList* Dir1;
    QListWidget* File1;
    DriveList* Drive1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* Label1;
    QLineEdit* FullFilename;

    // The dialog's directory followed by '/' unless it already ends in one (the root).
    QString directoryText() const;

  private:
    void Load();
    void DriveChanged();
    void DirChanged();
    void FileClicked();
    void OkClicked();
    void ListFiles();
    QString selectedEntry() const;

    FileChoice& choice_;
    Messages& messages_;
    bool revertingDrive_ = false;
};

}  // namespace tiebreak::gui
