#pragma once
// The window's report engine: the output dialog "Output Options", the print preview (maximised,
// printing from it, a PDF file from it), the printer and its setup, and the status window
// "Report Status" that counts the pages while they are drawn. The layout is ReportRun's.

#include "reports/reportrun.h"

#include <QDialog>
#include <QPrinter>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrintPreviewDialog;
class QRadioButton;
class QSpinBox;

namespace fots {

class Dialogs;

// What the output dialog lets the user choose.
struct ReportOutput {
    enum class Destination { Preview, Printer } destination = Destination::Preview;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    int zoom = 98; // preview zoom, percent
};

// "Output Options": destination preview or printer, copies, collation, duplex, the printer's
// setup and the preview's zoom.
class ReportOutputDialog : public QDialog {
    Q_OBJECT
public:
    ReportOutputDialog(const ReportOutput& output, QWidget* parent = nullptr);
    ReportOutput output() const;

signals:
    void printerSetupRequested();

private:
    QRadioButton* preview_;
    QRadioButton* printer_;
    QSpinBox* copies_;
    QCheckBox* collate_;
    QComboBox* duplex_;
    QSpinBox* zoom_;
};

class ReportPrinter {
public:
    ReportPrinter(Program& program, Dialogs& dialogs, QWidget* parent);
    ~ReportPrinter();

    QPrinter& printer() { return printer_; }

    // The printer setup dialog ("выбор принтера").
    void BBspClick();

    // Lays the report out once to find template errors (shown, nothing printed), then asks
    // the output dialog and shows the preview or prints. The preview's title is the job's
    // report title. UiReady is false while the engine runs.
    void AArhPrintExecute(const ReportTemplates& templates, const ReportJob& job,
                          const std::vector<ArhRecord>& view);

    // Draws the report on a paged device (a preview page, a printer, a PDF file), with the
    // status window counting pages in `statusText` ("Рисуется страница %p"). False when it
    // failed (the message was shown).
    bool paint(QPagedPaintDevice& device, const QString& statusText);

private:
    void printToPdf(QWidget* parent);

    Program& program_;
    Dialogs& dialogs_;
    QWidget* parent_;
    QPrinter printer_;
    ReportOutput output_;
    // The run being printed.
    ReportTemplates templates_;
    ReportJob job_;
    std::vector<ArhRecord> view_;
};

} // namespace fots
