// The module kestro_print.so: printers and the print and preview dialogs of Qt's print
// support. Nothing but its entry is seen from outside.

#include "Printing.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include <algorithm>

namespace {

std::unique_ptr<QPagedPaintDevice> NewPrinter()
{
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

std::unique_ptr<QPagedPaintDevice> NewDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

void SetDocName(QPagedPaintDevice& device, const QString& name)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setDocName(name);
}

void SetResolution(QPagedPaintDevice& device, int dotsPerInch)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setResolution(dotsPerInch);
}

QDialog* NewPrintDialog(QPagedPaintDevice& device, int minPage, int maxPage, QWidget* parent)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        return nullptr;
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setMinMax(minPage, maxPage);
    return dialog;
}

QDialog* NewPrintPreview(QPagedPaintDevice& device, QWidget* parent, const std::function<void(QPagedPaintDevice&)>& paint,
                         const std::function<bool(QPagedPaintDevice&)>& print)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        return nullptr;
    auto* dialog = new QPrintPreviewDialog(printer, parent);
    // Opened at the page's width, where the text can be read; the dialog's own start, the whole
    // page in view, draws it too small to read. The dialog's "Fit width" action is triggered so
    // that its tool bar shows the zoom chosen.
    for (QAction* action : dialog->findChildren<QAction*>())
        if (action->objectName() == QLatin1StringView("fitWidthAction"))
            action->trigger();
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [paint](QPrinter* target) { paint(*target); });
    // The print button runs the program's print, never Qt's own print dialog: that one's file
    // field and Browse button would reach files the program's gate never sees.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog->findChildren<QAction*>()) {
        if (action->text() != printText)
            continue;
        QObject::disconnect(action, SIGNAL(triggered(bool)), dialog, nullptr);
        QObject::connect(action, &QAction::triggered, dialog, [dialog, printer, print] {
            if (print(*printer))
                dialog->accept();
        });
    }
    return dialog;
}

bool RunPageSetup(QPagedPaintDevice& device, QWidget* parent)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        return false;
    QPageSetupDialog dialog(printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    return dialog.exec() == QDialog::Accepted;
}

QString PrinterName(const QPagedPaintDevice& device)
{
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    return printer ? printer->printerName() : QString();
}

void SetPrinterName(QPagedPaintDevice& device, const QString& name)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setPrinterName(name);
}

QString OutputFileName(const QPagedPaintDevice& device)
{
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    return printer && printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
}

void SetOutputFileName(QPagedPaintDevice& device, const QString& path)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setOutputFileName(path);
}

const CPrinting kPrinting{NewPrinter,   NewDefaultPrinter, SetDocName,     SetResolution,  NewPrintDialog,   NewPrintPreview,
                          RunPageSetup, PrinterName,       SetPrinterName, OutputFileName, SetOutputFileName};

} // namespace

extern "C" __attribute__((visibility("default"))) const CPrinting* KestroPrinting()
{
    return &kPrinting;
}
