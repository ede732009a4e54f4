#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>
#include <optional>

class CBaseView;
class CPrintInfo;
class QPagedPaintDevice;
class QWidget;

// What the report engine needs of the application, and the two modal steps of printing
// that tests replace. The application installs its own host at start-up; the defaults
// serve until then (and serve the tests that need no other).
class CReportHost {
public:
    virtual ~CReportHost() = default;

    // The signed-on user's private directory for working files (the report file
    // "qx.rpt"). Default: "kestro-personnel" in the user's runtime directory.
    virtual QString PrivateDirectory() const;
    // The company name of the company details: the first title line of every report.
    virtual QString CompanyName() const;
    // True while the open-ended absence update runs: print preview is refused then.
    virtual bool IsAbsenceUpdateRunning() const;
    // The orientation of the application's default printer settings; landscape reports
    // turn it to landscape while they print and back to portrait after.
    virtual QPageLayout::Orientation PrinterOrientation() const;
    virtual void SetPrinterOrientation(QPageLayout::Orientation orientation);
    // A printer of the application's default printer settings: the printer, paper and
    // margins chosen in Print Setup (the system's default until then) and the orientation
    // above. Every print, preview and export starts from one. Null without the print module.
    std::unique_ptr<QPagedPaintDevice> NewPrinter() const;
    // File / Print Setup: the page setup dialog on the application's settings; what the user
    // chooses there is what later prints use. False when cancelled.
    bool OnFilePrintSetup(QWidget* parent);
    // Shows the help topic of a context number.
    virtual void ShowHelp(int context);

    // Opens print preview of the view's report (CPrintPreviewDlg): the report written with
    // a progress, then each page drawn as it comes into sight; its Print asks the print
    // dialog (RunPrintDialog) and prints as File > Print does.
    virtual void RunPrintPreview(CBaseView& view);
    // The print dialog (CPrintDlg) before printing for real: pages and printer, or the file
    // to print to, which has passed the gate. False when the user cancels.
    virtual bool RunPrintDialog(QPagedPaintDevice& printer, CPrintInfo& info, QWidget* parent);
    // The page setup dialog of Print Setup (QPageSetupDialog) on `printer`. False when the
    // user cancels.
    virtual bool RunPageSetupDialog(QPagedPaintDevice& printer, QWidget* parent);

    static CReportHost& Get();
    // Installs a host (not owned); null restores the default. Returns the previous one.
    static CReportHost* Install(CReportHost* host);

private:
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    // What Print Setup chose: the printer (empty: the system's default) and the page.
    QString m_printerName;
    std::optional<QPageLayout> m_pageLayout;
};

// The company name as every report's head holds it: whatever would end its line (a line
// break, a line or paragraph separator) a blank, a NUL dropped, so that a name can never
// write lines of its own into a report. Every report head takes the name from here.
QString ReportCompanyName();
