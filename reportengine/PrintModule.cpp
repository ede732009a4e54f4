// The module kestro_print.so: printers and the print and preview dialogs of Qt's print
// support. Nothing but its entry is seen from outside.

#include "Printing.h"

#include <QAction>
#include <QLayout>
#include <QMdiArea>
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

bool RunPrintDialog(QPagedPaintDevice& device, int minPage, int maxPage, QWidget* parent)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        return false;
    QPrintDialog dialog(printer, parent);
    dialog.setMinMax(minPage, maxPage);
    return dialog.exec() == QDialog::Accepted;
}

// The preview opens at the size of the workspace it is asked from (the main window's, when it
// has one), never narrower than its tool bar: every button shows, none behind the bar's
// extension.
void SizePreview(QPrintPreviewDialog& dialog, QWidget* parent)
{
    QSize size = dialog.sizeHint();
    if (QWidget* top = parent ? parent->window() : nullptr) {
        const auto* area = top->findChild<QMdiArea*>();
        size = area && area->isVisible() ? area->viewport()->size() : top->size();
    }
    int barWidth = 0;
    if (const auto* bar = dialog.findChild<QToolBar*>()) {
        barWidth = bar->sizeHint().width();
        if (const QLayout* layout = dialog.layout()) {
            const QMargins margins = layout->contentsMargins();
            barWidth += margins.left() + margins.right();
        }
    }
    size.setWidth(std::max(size.width(), barWidth));
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
}

void RunPrintPreview(QPagedPaintDevice& device, const QString& title, QWidget* parent,
                     const std::function<void(QPagedPaintDevice&)>& paint)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        return;
    QPrintPreviewDialog dialog(printer, parent);
    dialog.setWindowTitle(title);
    SizePreview(dialog, parent);
    // Opened at the page's width, where the text can be read; the dialog's own start, the whole
    // page in view, draws it too small to read. The dialog's "Fit width" action is triggered so
    // that its tool bar shows the zoom chosen.
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->objectName() == QLatin1StringView("fitWidthAction"))
            action->trigger();
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, parent ? static_cast<QObject*>(parent) : &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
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

const CPrinting kPrinting{NewPrinter,      NewDefaultPrinter, SetDocName,  SetResolution, RunPrintDialog,
                          RunPrintPreview, RunPageSetup,      PrinterName, SetPrinterName};

} // namespace

extern "C" __attribute__((visibility("default"))) const CPrinting* KestroPrinting()
{
    return &kPrinting;
}
