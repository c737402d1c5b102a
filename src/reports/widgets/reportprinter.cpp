/*
 * Prints the archive report. AArhPrintExecute copies the templates, job and view into members,
 * then lays the report out once on a RecordingCanvas to catch errors. It then shows the Output
 * Options dialog and either paints straight to printer_ or opens a print preview. The preview's
 * paintRequested signal, paint and printToPdf all lay out again from those stored members, so they
 * depend on AArhPrintExecute having set them. output_ and printer_ persist between runs, so the
 * dialogs reopen with the last choices.
 */
#include "reports/widgets/reportprinter.h"

#include "app/program.h"
#include "app/uiready.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/icons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace fots {
namespace {

// "%p" is replaced with the page number by ReportStatusWindow::showPage.
const QString kPreviewStatus = QStringLiteral("Рисуется страница %p");
const QString kPrintStatus = QStringLiteral("Printing page %p");

// Like a control that has no caption: the accessible name is always the hint.
template <class W> W* named(W* widget, const char* name, const QString& hint) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setToolTip(hint);
    widget->setAccessibleName(hint);
    return widget;
}

// "Report Status": the page being drawn, shown while a report is laid out.
class ReportStatusWindow : public QDialog {
public:
    explicit ReportStatusWindow(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("RVsStatus"));
        setWindowTitle(QStringLiteral("Report Status"));
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("LStatus"));
        label_->setMinimumWidth(260);
        label_->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
    }
    // The pattern is copied because replace works in place. With page 3, the text becomes
    // "Рисуется страница 3".
    void showPage(const QString& pattern, int page) {
        label_->setText(QString(pattern).replace(QStringLiteral("%p"), QString::number(page)));
        label_->setAccessibleName(label_->text());
        // Painted at once: the layout runs without returning to the event loop.
        repaint();
    }

private:
    QLabel* label_;
};

} // namespace

// The starting values come from the previous run's output, so the dialog shows the last choices.
ReportOutputDialog::ReportOutputDialog(const ReportOutput& output, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RVsSetup"));
    setWindowTitle(QStringLiteral("Output Options"));
    auto* where = new QGroupBox(QStringLiteral("Вывод отчёта"), this);
    preview_ = named(new QRadioButton(QStringLiteral("Предварительный просмотр"), where), "RBpreview",
                     QStringLiteral("показать отчёт на экране; из просмотра можно печатать и записать PDF"));
    printer_ = named(new QRadioButton(QStringLiteral("Принтер"), where), "RBprinter",
                     QStringLiteral("печатать сразу на выбранный принтер"));
    (output.destination == ReportOutput::Destination::Printer ? printer_ : preview_)->setChecked(true);
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(preview_);
    whereLayout->addWidget(printer_);

    copies_ = named(new QSpinBox(this), "SEcopies", QStringLiteral("число копий"));
    copies_->setRange(1, 999);
    copies_->setValue(output.copies);
    collate_ = named(new QCheckBox(QStringLiteral("разобрать по копиям"), this), "CBcollate",
                     QStringLiteral("разобрать по копиям"));
    collate_->setChecked(output.collate);
    duplex_ = named(new QComboBox(this), "CBduplex", QStringLiteral("двусторонняя печать"));
    duplex_->addItem(QStringLiteral("односторонняя"), QPrinter::DuplexNone);
    duplex_->addItem(QStringLiteral("по длинному краю"), QPrinter::DuplexLongSide);
    duplex_->addItem(QStringLiteral("по короткому краю"), QPrinter::DuplexShortSide);
    // findData gives -1 for a duplex mode not in the list, and max turns that into the first item,
    // one-sided.
    duplex_->setCurrentIndex(std::max(0, duplex_->findData(output.duplex)));
    zoom_ = named(new QSpinBox(this), "SEzoom", QStringLiteral("масштаб предварительного просмотра, %"));
    zoom_->setRange(10, 400);
    zoom_->setSuffix(QStringLiteral(" %"));
    zoom_->setValue(output.zoom);
    auto* setup = named(new QPushButton(QStringLiteral("Настройка принтера..."), this), "BBsetup",
                        QStringLiteral("выбор принтера"));
    // The dialog does not open the printer setup itself. ReportPrinter connects this signal to its
    // BBspClick.
    connect(setup, &QPushButton::clicked, this, &ReportOutputDialog::printerSetupRequested);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Копий:"), copies_);
    form->addRow(QString(), collate_);
    form->addRow(QStringLiteral("Двусторонняя:"), duplex_);
    form->addRow(QStringLiteral("Масштаб просмотра:"), zoom_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addLayout(form);
    layout->addWidget(setup);
    layout->addWidget(buttons);
}

ReportOutput ReportOutputDialog::output() const {
    ReportOutput o;
    o.destination =
        printer_->isChecked() ? ReportOutput::Destination::Printer : ReportOutput::Destination::Preview;
    o.copies = copies_->value();
    o.collate = collate_->isChecked();
    // Each item's data holds a QPrinter::DuplexMode, so the cast reverses the addItem calls.
    o.duplex = static_cast<QPrinter::DuplexMode>(duplex_->currentData().toInt());
    o.zoom = zoom_->value();
    return o;
}

// HighResolution and A4 are the starting state. The setup and print dialogs change printer_ in
// place afterwards.
ReportPrinter::ReportPrinter(Program& program, Dialogs& dialogs, QWidget* parent)
    : program_(program), dialogs_(dialogs), parent_(parent), printer_(QPrinter::HighResolution) {
    printer_.setDocName(QStringLiteral("ReportPrinter Report"));
    printer_.setPageSize(QPageSize(QPageSize::A4));
}

ReportPrinter::~ReportPrinter() = default;

// QPrintDialog edits printer_ directly, so the choice lasts beyond this call, and the dialog's
// result is not needed.
void ReportPrinter::BBspClick() {
    QPrintDialog dialog(&printer_, parent_);
    dialog.setObjectName(QStringLiteral("PrinterSetup"));
    dialog.setWindowTitle(QStringLiteral("выбор принтера"));
    dialogs_.exec(dialog);
}

void ReportPrinter::AArhPrintExecute(const ReportTemplates& templates, const ReportJob& job,
                                     const std::vector<ArhRecord>& view) {
    // This guard keeps UiReady false until the function returns, on every path.
    UiNotReady busy(program_);
    templates_ = templates;
    job_ = job;
    view_ = view;
    // A trial layout: a template error or a type without reports stops here, before any dialog
    // or page, with its message. It also saves the template set, as every run does.
    RecordingCanvas trial(printer_.pageLayout().fullRect(QPageLayout::Millimeter).width(),
                          printer_.pageLayout().fullRect(QPageLayout::Millimeter).height());
    try {
        // A false result ends the run here, with no output dialog. Messages have already gone
        // through the callback.
        if (!ReportRun(program_, templates_, job_, view_, trial,
                       [this](const QString& text) { dialogs_.message(parent_, text); }))
            return;
    } catch (const ReportError& e) {
        dialogs_.message(parent_, e.message());
        return;
    }

    ReportOutputDialog setup(output_, parent_);
    QObject::connect(&setup, &ReportOutputDialog::printerSetupRequested, &setup, [this] { BBspClick(); });
    if (dialogs_.exec(setup) != QDialog::Accepted)
        return;
    // Stored only on acceptance, so a cancelled dialog keeps the earlier choices.
    output_ = setup.output();
    // The copies, collation and duplex settings are applied to printer_ for both destinations,
    // since the preview prints through it too.
    printer_.setCopyCount(output_.copies);
    printer_.setCollateCopies(output_.collate);
    printer_.setDuplex(output_.duplex);

    if (output_.destination == ReportOutput::Destination::Printer) {
        // Printing needs an installed printer or an output file set on printer_; without either,
        // only the preview's PDF path is offered.
        if (QPrinterInfo::availablePrinters().isEmpty() && printer_.outputFileName().isEmpty()) {
            dialogs_.message(parent_, QStringLiteral("Принтер не установлен. Отчёт можно записать в PDF-файл "
                                                     "из окна предварительного просмотра."));
            return;
        }
        paint(printer_, kPrintStatus);
        return;
    }

    QPrintPreviewDialog preview(&printer_, parent_);
    preview.setObjectName(QStringLiteral("RVsPreview"));
    preview.setWindowTitle(job_.context.tabName);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The zoom is applied only if the preview's widget is found; otherwise the preview keeps its
    // own zoom.
    if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) {
        widget->setZoomMode(QPrintPreviewWidget::CustomZoom);
        widget->setZoomFactor(output_.zoom / 100.0);
    }
    if (auto* bar = preview.findChild<QToolBar*>()) {
        QAction* pdf = bar->addAction(themeIcon(QStringLiteral("document-save-as")),
                                      QStringLiteral("записать в PDF-файл"));
        pdf->setObjectName(QStringLiteral("APreviewPdf"));
        pdf->setToolTip(QStringLiteral("записать отчёт в PDF-файл (без принтера)"));
        // printToPdf gets the preview as parent, so its dialogs appear over the preview.
        QObject::connect(pdf, &QAction::triggered, &preview, [this, &preview] { printToPdf(&preview); });
    }
    // The preview emits paintRequested whenever it redraws, for example after a page setup change,
    // and each time paint lays the whole report out again.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this](QPrinter* printer) { paint(*printer, kPreviewStatus); });
    dialogs_.exec(preview);
}

// The status window is modeless and lives only for this call. pageStarted updates it at the start
// of each page.
bool ReportPrinter::paint(QPagedPaintDevice& device, const QString& statusText) {
    ReportStatusWindow status(parent_);
    status.show();
    PainterCanvas canvas(device);
    canvas.pageStarted = [&status, &statusText](int page) { status.showPage(statusText, page); };
    try {
        // The trial run has shown the messages that do not end a run.
        ReportRun(program_, templates_, job_, view_, canvas, [](const QString&) {});
    } catch (const ReportError& e) {
        // The canvas is finished before the message so that the device's painting has ended before
        // the dialog opens.
        canvas.finish();
        dialogs_.message(parent_, e.message());
        return false;
    }
    if (!canvas.finish()) {
        dialogs_.message(parent_, QStringLiteral("Отчёт не напечатан: ошибка устройства печати"));
        return false;
    }
    return true;
}

// The suggested file is the report title with ".pdf", in the user's documents folder.
void ReportPrinter::printToPdf(QWidget* parent) {
    const QString file =
        dialogs_.saveFile(parent, QStringLiteral("записать отчёт в PDF-файл"),
                          QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(job_.context.tabName + QStringLiteral(".pdf")),
                          QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        !dialogs_.confirm(parent,
                          QStringLiteral("Файл %1 уже есть. Заменить?").arg(QDir::toNativeSeparators(file))))
        return;
    // The PDF takes printer_'s page size and is laid out afresh from the stored run. An empty
    // result means success.
    const QString error = RenderReportPdf(program_, templates_, job_, view_, file,
                                          printer_.pageLayout().pageSize(), [](const QString&) {});
    if (!error.isEmpty())
        dialogs_.message(parent, error);
}

} // namespace fots
