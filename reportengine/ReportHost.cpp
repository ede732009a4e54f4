#include "ReportHost.h"

#include "BaseView.h"
#include "PrintInfo.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {
CReportHost*& Installed()
{
    static CReportHost* host = nullptr;
    return host;
}
} // namespace

QString CReportHost::PrivateDirectory() const
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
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

void CReportHost::ShowHelp(int) {}

void CReportHost::RunPrintPreview(CBaseView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, &view);
    dialog.setWindowTitle(view.GetDocumentTitle());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &view,
                     [&view](QPrinter* target) { view.PrintJob(*target, CBaseView::PrintMode::FromPreview); });
    dialog.exec();
    view.OnEndPrintPreview();
}

bool CReportHost::RunPrintDialog(QPrinter& printer, CPrintInfo& info, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(info.GetMinPage(), info.GetMaxPage());
    return dialog.exec() == QDialog::Accepted;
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
