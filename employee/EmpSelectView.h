#pragma once

#include "reportengine/BaseView.h"

#include <memory>

class CEmpSelectSheet;

// The report view that hosts the employee lookup sheet: the base of the update wizard's
// windows and of the lookup window. It prints what the active page shows: the search
// results, the employees to be updated, or a derived wizard's audit report.
class CUpdateWizardView : public CBaseView {
    Q_OBJECT
public:
    explicit CUpdateWizardView(unsigned templateId, QWidget* parent = nullptr);
    ~CUpdateWizardView() override;

    CEmpSelectSheet* GetSheet() const { return m_pSheet.get(); }

    // The wizard's start: its page set, then the sheet shown in the view.
    void OnInitialUpdate() override;
    // Writes the report of the sheet's step, then draws the page asked for.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // A derived wizard's audit report (step 0); nothing here. False when nothing should be drawn.
    virtual bool WriteAuditReport(CDC* pDC, CPrintInfo* pInfo);
    // "Employees To Be Updated" (step 1) and "Employee Search Results" (step 2). False when
    // nothing should be drawn (the report file failed, or an export pass).
    bool WriteUpdateList(CDC* pDC, CPrintInfo* pInfo);
    bool WriteSearchResults(CDC* pDC, CPrintInfo* pInfo);

protected:
    // Makes the sheet a child of the view, filling it.
    void ShowSheet();
    void DoDataExchange(CDataExchange*) override { }

private:
    bool WriteEmployeeList(CDC* pDC, CPrintInfo* pInfo, const QString& title, const QString& echo, const class CListCtrlEX* list);

    std::unique_ptr<CEmpSelectSheet> m_pSheet;
};

// The employee lookup window (File / Employee Maintenance, Holiday Card): the lookup sheet
// with its search and tree pages. Its mode says what Select opens.
class CEmpSelectView : public CUpdateWizardView {
public:
    enum : unsigned { IDD = 248, kHelpContext = 502 };

    // `mode` is kLookupModeOpen or kLookupModeHoliday; `title` the window's title.
    CEmpSelectView(const QString& mode, const QString& title, QWidget* parent = nullptr);

    void OnInitialUpdate() override;

    QString m_strMode;
    QString m_strTitle;
};
