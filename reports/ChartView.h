#pragma once

#include "framework/CommandTable.h"
#include "platform/chart/GraphCtrl.h"
#include "reportengine/BaseView.h"

// The base of the chart windows: one chart covering the whole window, titled with the
// company name and the window's title, printed on one landscape page, with the chart's own
// parameter pages on "Chart Parameters" and the help of the chart's options dialog. A
// derived chart counts its values and fills the chart in its own OnInitialUpdate, after
// this one's.
class CChartView : public CBaseView {
public:
    explicit CChartView(QWidget* parent = nullptr);
    ~CChartView() override;

    void OnInitialUpdate() override;
    // Draws the chart on a printing device (the printed page); on screen the chart draws
    // itself and only its background is set.
    void OnDraw(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // "Chart Parameters": the chart's own pages on this window's chart.
    void OnChartParameters();

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;
    unsigned OnCommandHelp() override { return unsigned(kHelpContextBase + m_nHelpId); }
    QSize sizeHint() const override;

    // The three lines under a chart of one department and location: the department and
    // the location (each code with its description) and the report date.
    static QString DeptLocDateTitle(const QString& dept, const QString& loc, const QString& date);

    CGraphCtrl m_Graph;
    int m_nHelpId = 0;
    QString m_strTitle;

protected:
    // The help id of the chart's options dialog (F1 in the window opens its topic).
    void SetHelpId(int id);
    // Whether the counts were read (a window is filled once).
    bool m_bFilled = false;

    void resizeEvent(QResizeEvent* event) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
};

// The ToolStat values every chart sets: which tools the chart's pages offer.
inline constexpr long kChartToolStat[19] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0};
