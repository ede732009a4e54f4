/*
 * Hosts one chart control that fills its window, gives it the shared titles and appearance, and
 * prints it on a single landscape page. OnInitialUpdate sets the title and look, and derived
 * charts call it before adding their own data. On paper OnPreparePrinting, OnPrepareDC, OnPrint
 * and OnEndPrinting carry the job, and OnPrint hands over to OnDraw. The control m_Graph is shared
 * state: printing changes its background, so OnEndPrinting calls OnDraw again without a device to
 * restore the screen setting.
 */
#include "ChartView.h"

#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "platform/chart/GraphWindow.h"
#include "platform/ui/Commands.h"
#include "reportengine/ReportHost.h"
#include "reports/ChartRules.h"

#include <QMdiSubWindow>
#include <QResizeEvent>

CChartView::CChartView(QWidget* parent) : CBaseView(0, parent)
{
    // The chart covers the whole window from the start.
    m_Graph.Create(0, GRAPH_WS_CHILD | GRAPH_WS_VISIBLE, rect(), this, 1);
    m_Graph.RunTime = 1;
    m_Graph.Hot = 1;
    m_Graph.PropertyPages = 1;
    m_Graph.PrintStyle = 1;
}

CChartView::~CChartView() = default;

QSize CChartView::sizeHint() const
{
    return QSize(820, 560);
}

void CChartView::SetHelpId(int id)
{
    // The id is kept twice: OnCommandHelp adds its base to m_nHelpId, while m_nIDHelp is the
    // inherited field.
    m_nHelpId = id;
    m_nIDHelp = unsigned(id);
}

void CChartView::OnInitialUpdate()
{
    CBaseView::OnInitialUpdate();
    m_strTitle = GetDocumentTitle();
    setWindowTitle(m_strTitle);
    // The MDI frame can be several parents up, so the loop climbs and retitles the first one it
    // meets.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            frame->setWindowTitle(m_strTitle);
            break;
        }
    m_Graph.GraphTitle = ReportCompanyName() + QStringLiteral("\n") + m_strTitle;
    m_Graph.FontSize.SetCount(2);
    const long sizes[] = {150, 85};
    m_Graph.FontSize.SetFromArray(sizes);
    m_Graph.FontStyle[0] = 2;
    m_Graph.FontStyle[1] = 2;
    m_Graph.GridLineStyle = 2;
    m_Graph.GridStyle = 3;
    m_Graph.LeftTitleStyle = 1;
    m_Graph.RandomData = 0;
    m_Graph.RunTime = 1;
    m_Graph.SmartLabels = 1;
    OnDraw(nullptr);
}

void CChartView::resizeEvent(QResizeEvent* event)
{
    CBaseView::resizeEvent(event);
    // A minimised window keeps its chart where it was.
    if (event->size().isEmpty())
        return;
    if (QWidget* chart = m_Graph.GetHandle())
        chart->setGeometry(0, 0, event->size().width(), event->size().height());
}

void CChartView::OnDraw(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pDC->IsPrinting() || !pDC->Painter()) {
        m_Graph.Background.SetCount(1);
        m_Graph.Background[0] = 7;
        return;
    }
    const quint32 target = GraphRegisterPrintTarget(pDC->Painter());
    // The printable area in millimetres (from thousandths of an inch).
    const CReportRect area = pInfo ? pInfo->m_rectDraw : CReportRect();
    // MM_HIENGLISH has y growing upwards, so the bottom edge is negative and is negated here. An
    // area 11000 wide with its bottom at -8500 gives 279 by 215 after integer division. Without
    // pInfo both are 0.
    const long width = long(area.Width() * 254 / 10000);
    const long height = long(-area.bottom * 254 / 10000);
    m_Graph.PrintInfo[0] = 0;
    // The 32-bit target is split into two 16-bit halves: 0x00012345 goes in as 0x2345 and 1. It
    // stays registered until DrawMode has been set below.
    m_Graph.PrintInfo[12] = long(target & 0xFFFF);
    m_Graph.PrintInfo[13] = long(target >> 16);
    m_Graph.PrintInfo[5] = 0;
    m_Graph.PrintInfo[6] = 0;
    m_Graph.PrintInfo[7] = width;
    m_Graph.PrintInfo[8] = height;
    m_Graph.PrintInfo[3] = width;
    m_Graph.PrintInfo[4] = height;
    m_Graph.PrintInfo[1] = 0;
    m_Graph.PrintInfo[2] = 0;
    m_Graph.Background.SetCount(1);
    m_Graph.Background[0] = 15;
    m_Graph.DrawMode = 5;
    GraphReleasePrintTarget(target);
}

bool CChartView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The orientation belongs to the shared report host, not to this view, so OnEndPrinting has to
    // set Portrait again.
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Landscape);
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CChartView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(MM_HIENGLISH);
    // pInfo is read only while printing. Page 1 continues and page 2 ends the job.
    if (pDC->IsPrinting())
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= 1;
}

void CChartView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    OnDraw(pDC, pInfo);
}

void CChartView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CReportHost::Get().SetPrinterOrientation(QPageLayout::Portrait);
    CBaseView::OnEndPrinting(pDC, pInfo);
    // Back on screen.
    OnDraw(nullptr);
}

void CChartView::OnChartParameters()
{
    m_Graph.ToolStat.SetCount(19);
    m_Graph.ToolStat.SetAll(0);
    m_Graph.ToolStat[15] = 1;
    m_Graph.PropertyPages = 2;
}

bool CChartView::OnCmdMsg(int nID)
{
    if (nID != ID_CHART_PARAMETERS)
        return CBaseView::OnCmdMsg(nID);
    OnChartParameters();
    return true;
}

bool CChartView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != ID_CHART_PARAMETERS)
        return CBaseView::OnUpdateCmdUI(nID, ui);
    ui->Enable(true);
    return true;
}

QString CChartView::DeptLocDateTitle(const QString& dept, const QString& loc, const QString& date)
{
    // Only a real code is looked up: a code FIN described as Finance reads "FIN - Finance", and
    // other choices appear as they stand.
    const QString deptLine = IsCodeChoice(dept) ? dept + QStringLiteral(" - ") + CDeptSet::LookupDept(dept) : dept;
    const QString locLine = IsCodeChoice(loc) ? loc + QStringLiteral(" - ") + CLocSet::GetDescription(loc) : loc;
    return QStringLiteral("Department: ") + deptLine + QStringLiteral("\nLocation: ") + locLine
        + QStringLiteral("\nReport Date: ") + ChartDateText(date);
}
