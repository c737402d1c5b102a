#pragma once
// The page "АРХИВЫ": the date range with its presets, the precision, the archive tabs of the
// current device's family, the table `SGa` with its chart, and the actions that read an
// archive from the device or a logger file, save and load archive files and export the
// table as CSV.

#include "archives/arhview.h"
#include "logger/loggerfile.h"

#include <QDate>
#include <QModelIndex>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolButton;

namespace fots {

class ArhChart;
class ArhTableModel;
class ArhTableView;
class ArchiveReader;
class Dialogs;
class ExchangeEngine;
class StatusSink;

// What the page needs from the window around it.
struct ArchivePageHost {
    Program* program = nullptr;
    ExchangeEngine* engine = nullptr;
    StatusSink* status = nullptr;
    Dialogs* dialogs = nullptr;
    // The window's action of a name (nullptr when it has none).
    std::function<QAction*(const QString& name)> action;
    // Makes this page the window's current page.
    std::function<void()> select;
    // Identifies the device (the window's "номер/тип").
    std::function<void()> identify;
    // The device type and number changed (a logger import): the device fields follow.
    std::function<void()> deviceChanged;
    // NumFmt changed: the state display follows.
    std::function<void()> precisionChanged;
    // The terminal memo: shown or not, and text added to it.
    std::function<bool()> memoVisible;
    std::function<void(const QString&)> memo;
    // The error decoding (AErrDec) of a code: tag 1 device error, 2 system error.
    std::function<void(int tag, int code)> decodeError;
    // The port's name and state for the status line when no device is identified.
    std::function<QString()> portState;
    // The computer's date for the presets (the system's when unset).
    std::function<QDate()> today;
    // File dialogs: the chosen file, empty when cancelled. Filters as "Name|*.a;*.b|...".
    std::function<QString(const QString& title, const QString& folder, const QString& filter)> openFile;
    std::function<QString(const QString& title, const QString& proposed, const QString& filter)> saveFile;
};

class ArchivePage : public QWidget {
    Q_OBJECT
public:
    explicit ArchivePage(ArchivePageHost host, QWidget* parent = nullptr);
    ~ArchivePage() override;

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

    // The chart's columns, kept in the settings file by the window.
    QStringList chartColumns() const;
    void setChartColumns(const QStringList& names);

    const ArhTable& table() const;

protected:
    void showEvent(QShowEvent* event) override;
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
    void enable(const QString& actionName, bool on);
    // Runs a read (of the device or of a logger file) with the page as its display.
    template <class Read> void runReading(Read&& read);
    QString folderOfDevice() const;

    ArchivePageHost host_;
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

    QModelIndex pressed_;        // SGaMouseDown: the cell under the mouse
    bool showingFile_ = false;   // the table shows a loaded archive file
    int fileKind_ = kArhDaily;   // the kind its rows are shown as
    bool followStarted_ = false; // the table follows the read in progress
    ArchiveReader* reader_ = nullptr;
    LoggerFile logger_;
};

} // namespace fots
