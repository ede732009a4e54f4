#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

// Printers and the print and preview dialogs of Qt's print support, in the module
// kestro_print.so: Qt PrintSupport is loaded by the first print, preview or export, not at
// every start. The program draws on the printer as a QPagedPaintDevice (Qt Gui), so only what
// needs a QPrinter itself goes through here.
struct CPrinting {
    // A high-resolution printer on the default printer's page, as the print and preview
    // passes and the export's measuring start from.
    std::unique_ptr<QPagedPaintDevice> (*newPrinter)();
    // A high-resolution printer of the system's default printer; null when there is none.
    std::unique_ptr<QPagedPaintDevice> (*newDefaultPrinter)();
    // The name the print job goes by; nothing on a device that is no printer.
    void (*setDocName)(QPagedPaintDevice& printer, const QString& name);
    // The printer's dots to the inch; nothing on a device that is no printer.
    void (*setResolution)(QPagedPaintDevice& printer, int dotsPerInch);
    // The print dialog (QPrintDialog) on `printer`, offering the pages `minPage` to
    // `maxPage`; the pages chosen are the printer's page ranges. False when the user cancels
    // (and on a device that is no printer).
    bool (*runPrintDialog)(QPagedPaintDevice& printer, int minPage, int maxPage, QWidget* parent);
    // Print preview (QPrintPreviewDialog) of `printer`, titled `title`, opened at the page's
    // width: every page request of the preview, and printing from it, runs `paint` on the
    // printer it is for.
    void (*runPrintPreview)(QPagedPaintDevice& printer, const QString& title, QWidget* parent,
                            const std::function<void(QPagedPaintDevice&)>& paint);
    // The page setup dialog (QPageSetupDialog) on `printer`: paper, orientation and margins
    // chosen are the printer's. False when the user cancels (and on a device that is no
    // printer).
    bool (*runPageSetup)(QPagedPaintDevice& printer, QWidget* parent);
    // The printer a printer device prints on (empty: the system's default, or none on a
    // device that is no printer), and the printer to print on.
    QString (*printerName)(const QPagedPaintDevice& printer);
    void (*setPrinterName)(QPagedPaintDevice& printer, const QString& name);
};

inline constexpr char kPrintModule[] = "kestro_print.so";
inline constexpr char kPrintModuleEntry[] = "KestroPrinting";

// The print module's functions, the module opened by the first call. A module that cannot be
// had is said once; null then, and the print does nothing.
const CPrinting* Printing();
