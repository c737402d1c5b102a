#pragma once
// The page "АРХИВЫ": the date range with its presets, the precision, the archive tabs of the
// current device's family, the table `SGa` with its chart, and the actions that read an
// archive from the device or a logger file, save and load archive files and export the
// table as CSV.

#include "app/widgets/page.h"
#include "archives/arhview.h"
#include "logger/loggerfile.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolButton;

namespace fots {

struct DbTarget;
class TFTOLM;
class ArhChart;
class ArhTableModel;
class ArhTableView;
class ArchiveReader;

class ArchivePage : public Page {
    Q_OBJECT
public:
    explicit ArchivePage(const PageContext& context);
    ~ArchivePage() override;

    void activated() override;
    // The precision read back from the settings file sets NumFmt.
    void settingsLoaded() override;
    void finish() override;

    // --- Handlers of the page's controls.
    void TSaShow();
    void TCaChange();
    void RGdtpClick();
    void DTPbChange();
    void LotDblClick();
    void SEprecChange();
    void SGaMouseDown(const QModelIndex& cell);
    void SGaDblClick();

    // --- Handlers of the actions the page serves.
    void AreadArhExecute();
    void AstopArhReadExecute();
    void AsavearhExecute();
    void AreadFileArhExecute(bool checked);
    void AGetDataLoggerExecute();
    void AsaveCsvExecute();
    // "из базы": the stored archive of the chosen device for the chosen dates.
    void AfromDbExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    int currentTab() const;
    int currentKind() const;
    // The tabs of the current type's family, keeping the selected index.
    void setTabs();
    void showDates();
    void tableChanged(int firstRow, int lastRow);
    void recordRead();
    void showFollowedTable();
    void enable(ActionKey key, bool on);
    // The proposed path of a file of the shown table: the device's folder, the archive name.
    QString proposedName(const QString& extension) const;
    QString chooseSaveFile(const QString& caption, const QString& proposed, const QString& filter);
    // The reading of the current tab's archive (the families' actions ARA225 ... ARA234).
    void readArchive();
    // Runs a read (of the device or of a logger file) with the page as its display.
    template <class Read> void runReading(Read&& read);
    QString folderOfDevice() const;
    // The archive database of EDb (empty: the program's own file); the error text.
    QString dbTarget(DbTarget& target) const;
    // The devices the database holds, the current one selected where it is stored.
    void listStoredDevices();

    Program& program_;

    QLabel *Lot, *Ldo;
    QDateEdit *DTPb, *DTPe;
    QGroupBox* RGdtp;
    QList<QRadioButton*> presets_;
    QSpinBox* SEprec;
    QCheckBox* EnUpdate;
    QCheckBox* CBchart;
    QTabBar* TCa;
    QSplitter* SPa;
    ArhTableView* SGa;
    ArhTableModel* model_;
    ArhChart* chart_;
    QProgressBar* PBarh;
    QToolButton *BBread, *BBstop, *BBsave, *BBload, *BBcsv, *BBtolm, *BBprint;
    QAction* AsaveCsv;
    QAction* AfromDb;
    QToolButton* BBdb;
    QComboBox* CBdb;  // the stored devices
    QLineEdit* EDb;   // the database's address
    QToolButton* Bint;  // the report's line spacing
    QToolButton* BBspa; // the printer
    TFTOLM* FTOLM;      // the logger's files, shown by the import

    QModelIndex pressed_;        // SGaMouseDown: the cell under the mouse
    bool showingFile_ = false;   // the table shows a loaded archive file
    int fileKind_ = kArhDaily;   // the kind its rows are shown as
    bool followStarted_ = false; // the table follows the read in progress
    ArchiveReader* reader_ = nullptr;
    LoggerFile logger_;
};

} // namespace fots
