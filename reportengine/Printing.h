#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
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
    // `maxPage`, made for the program to run: it is a child of `parent`, shown by nobody yet.
    // Accepted, the pages and printer chosen are the printer's. Null on a device that is no
    // printer.
    QDialog* (*newPrintDialog)(QPagedPaintDevice& printer, int minPage, int maxPage, QWidget* parent);
    // Print preview (QPrintPreviewDialog) of `printer`, made for the program to run as a child
    // of `parent`, opened at the page's width: every page request of the preview runs `paint`
    // on the printer it is for; its print button runs `print` on `printer` in place of Qt's own
    // print dialog, and the preview is accepted when that returns true.
    QDialog* (*newPrintPreview)(QPagedPaintDevice& printer, QWidget* parent, const std::function<void(QPagedPaintDevice&)>& paint,
                                const std::function<bool(QPagedPaintDevice&)>& print);
    // The page setup dialog (QPageSetupDialog) on `printer`: paper, orientation and margins
    // chosen are the printer's. False when the user cancels (and on a device that is no
    // printer).
    bool (*runPageSetup)(QPagedPaintDevice& printer, QWidget* parent);
    // The printer a printer device prints on (empty: the system's default, or none on a
    // device that is no printer), and the printer to print on.
    QString (*printerName)(const QPagedPaintDevice& printer);
    void (*setPrinterName)(QPagedPaintDevice& printer, const QString& name);
    // The file a printer prints to (a PDF file chosen in the print dialog); empty when it
    // prints on a printer. And the file it is to print to.
    QString (*outputFileName)(const QPagedPaintDevice& printer);
    void (*setOutputFileName)(QPagedPaintDevice& printer, const QString& path);
};

inline constexpr char kPrintModule[] = "kestro_print.so";
inline constexpr char kPrintModuleEntry[] = "KestroPrinting";

// The print module's functions, the module opened by the first call. A module that cannot be
// had is said once; null then, and the print does nothing. Waits for a load begun ahead.
const CPrinting* Printing();

// Begins loading the print module and Qt's print support on a thread of its own, the first
// printer made there and dropped, for a window whose print, preview or export will want one:
// the first printer of a process loads the library and the system's printers, about a tenth of
// a second that the window's thread then need not spend. Once per process, and not after
// Printing() has been called; nothing is said there of a module that cannot be had (Printing()
// says it).
void LoadPrintingAhead();
