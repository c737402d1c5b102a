#pragma once
// The logger file-manager window "ТОЛМ-1": finds the logger's files in a folder (typically on
// the logger's removable disk), shows what each holds, copies the ticked ones below
// ДАННЫЕ/АРХИВЫ/TOLM-1 under systematic new names, and hands one file to the import.

#include "logger/loggerfiles.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTextEdit;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace fots {

class Dialogs;
class HelpWindow;
struct Program;

class TFTOLM : public QDialog {
public:
    // `clock` gives the moment the new names carry.
    TFTOLM(Program& program, Dialogs& dialogs, QWidget* parent = nullptr,
           std::function<QDateTime()> clock = &QDateTime::currentDateTime);
    ~TFTOLM() override;

    // Shows the window modally through the dialogs: nullopt when it was closed otherwise than
    // by "открыть файл"; the file chosen with it, empty when no file was selected.
    std::optional<QString> chooseFile();
    // The folder tree goes to `path` and, while the window is shown, its files are listed.
    void goToFolder(const QString& path);
    // The file "открыть файл" chose last.
    QString chosenFile() const { return chosen_; }

    // ДАННЫЕ/<name>.mem this window writes: not "память", whose file is the main window's
    // ПАМЯТЬ.mem wherever letter case is ignored.
    static const QString kSettingsName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void ShellTreeView1Change();
    void BitBtn1Click();
    void LVcClick(QTreeWidgetItem* item);
    void AFileListExecute();
    void ATOLMRENAMEExecute();
    void ATOLMCopyExecute();
    void AfileDLOpenExecute();
    void AHelpTOLMExecute();

    QString treePath() const;
    void say(const QString& text);
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        void (TFTOLM::*handler)());
    bool ensureFolder(const QString& path);

    Program& program_;
    Dialogs& dialogs_;
    std::function<QDateTime()> clock_;

    QLabel* LAind = nullptr;
    QToolBar* ATB = nullptr;
    QSplitter* Splitter1 = nullptr;
    QGroupBox* GBpc = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTreeView* ShellTreeView1 = nullptr;
    QGroupBox* GBtolm = nullptr;
    QTreeWidget* LVc = nullptr;
    QGroupBox* GBNewName = nullptr;
    QTextEdit* REName = nullptr;
    QAction* AFileList = nullptr;
    QAction* ATOLMRENAME = nullptr;
    QAction* AfileDLOpen = nullptr;
    QAction* ATOLMCopy = nullptr;
    QAction* AHelpTOLM = nullptr;
    HelpWindow* help_ = nullptr; // made at the first "помощь", then shown again

    QFileSystemModel* folders_ = nullptr;
    QStringList roots_;                  // the folders the tree shows, with those on the way to them
    QString listedFolder_;               // the folder the list was made for
    QString folderText_;                 // the current folder in double quotes with a final separator
    std::vector<LoggerFileEntry> files_; // one per list item
    std::vector<std::optional<QString>> newNames_; // relative to the TOLM-1 folder
    QString chosen_;
};

} // namespace fots
