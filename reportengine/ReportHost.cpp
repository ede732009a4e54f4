/*
 * Holds the one host pointer the engine asks through and the printer settings kept between prints.
 * Print Setup, preview and other users of a printer get a fresh one from NewPrinter, built from
 * those settings, so a change made on one printer lasts only if OnFilePrintSetup copies it back
 * into the host.
 */
#include "ReportHost.h"

#include "BaseView.h"
#include "PrintDialogs.h"
#include "PrintInfo.h"
#include "PrintPreviewDlg.h"
#include "Printing.h"
#include "ReportFormat.h"

#include "platform/ui/MessageBox.h"

#include <QPagedPaintDevice>
#include <QStandardPaths>

namespace {
// Returned by reference so that Install can assign the pointer; being a local static, it is
// initialised at its first use, whichever code calls first.
CReportHost*& Installed()
{
    static CReportHost* host = nullptr;
    return host;
}
} // namespace

QString CReportHost::PrivateDirectory() const
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt gives an empty path when it cannot determine a location. The directory is only named
    // here, not created.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return base + QStringLiteral("/kestro-personnel");
}

QString CReportHost::CompanyName() const
{
    return QString();
}

bool CReportHost::IsAbsenceUpdateRunning() const
{
    return false;
}

QPageLayout::Orientation CReportHost::PrinterOrientation() const
{
    return m_orientation;
}

void CReportHost::SetPrinterOrientation(QPageLayout::Orientation orientation)
{
    m_orientation = orientation;
}

void CReportHost::ShowHelp(int)
{
}

std::unique_ptr<QPagedPaintDevice> CReportHost::NewPrinter() const
{
    const CPrinting* printing = Printing();
    if (!printing)
        return nullptr;
    std::unique_ptr<QPagedPaintDevice> printer = printing->newPrinter();
    if (!m_printerName.isEmpty())
        printing->setPrinterName(*printer, m_printerName);
    if (m_pageLayout)
        printer->setPageLayout(*m_pageLayout);
    // Set after the page layout, which carries an orientation of its own: a stored portrait layout
    // with PrinterOrientation() at landscape gives a landscape page.
    printer->setPageOrientation(PrinterOrientation());
    return printer;
}

bool CReportHost::OnFilePrintSetup(QWidget* parent)
{
    const std::unique_ptr<QPagedPaintDevice> printer = NewPrinter();
    if (!printer || !RunPageSetupDialog(*printer, parent))
        return false;
    // Reached only with a printer, which NewPrinter makes only when the print module is there. On
    // a cancel the temporary printer is dropped and the stored settings stay as they were.
    m_printerName = Printing()->printerName(*printer);
    m_pageLayout = printer->pageLayout();
    // NewPrinter takes the orientation from PrinterOrientation(), so without this call the next
    // printer would turn the chosen page back.
    SetPrinterOrientation(printer->pageLayout().orientation());
    return true;
}

bool CReportHost::RunPageSetupDialog(QPagedPaintDevice& printer, QWidget* parent)
{
    const CPrinting* printing = Printing();
    return printing && printing->runPageSetup(printer, parent);
}

void CReportHost::RunPrintPreview(CBaseView& view)
{
    if (const std::unique_ptr<QPagedPaintDevice> printer = NewPrinter()) {
        CPrintPreviewDlg preview(view, *printer, &view);
        preview.setWindowTitle(view.GetDocumentTitle());
        preview.exec();
    }
    // Called even when no printer could be made and no preview was shown.
    view.OnEndPrintPreview();
}

bool CReportHost::RunPrintDialog(QPagedPaintDevice& printer, CPrintInfo& info, QWidget* parent)
{
    if (!Printing())
        return false;
    CPrintDlg dialog(printer, info.GetMinPage(), info.GetMaxPage(), parent);
    return dialog.PrintDialog() && dialog.DoModal() == IDOK;
}

QString ReportCompanyName()
{
    return CleanReportLine(CReportHost::Get().CompanyName());
}

CReportHost& CReportHost::Get()
{
    static CReportHost fallback;
    return Installed() ? *Installed() : fallback;
}

CReportHost* CReportHost::Install(CReportHost* host)
{
    CReportHost* previous = Installed();
    Installed() = host;
    return previous;
}
