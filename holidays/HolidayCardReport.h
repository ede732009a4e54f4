#pragma once

#include "holidays/HolidayCard.h"

#include <QList>
#include <QStringList>

// "Holiday Card Report": the holiday card of every employee of a selection, one to a page:
// department, location, a holiday profile with one of its years (or, for the three special
// profiles, a range of year starts), and whether leavers are included. Only employees the
// signed-on user may see are printed.
class CRepHolidayCard : public CRepHol {
public:
    enum : int {
        IDD_REPORT = 301,
        IDC_DEPT = 1199,
        IDC_LOC = 1203,
        IDC_START_DATE = 1102,
        IDC_END_DATE = 1103,
        IDC_START_CALENDAR = 1213,
        IDC_END_CALENDAR = 1214,
        IDC_INCLUDE_LEAVERS = 1391,
    };

    explicit CRepHolidayCard(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // The card's own loading never runs on the report's form.
    void OnUpdate() override { }
    void OnActivateView(bool) override { }
    void OnSelChangeHolidayProfile();
    void OnSelChangeHolidayYear();
    // Date range (special profiles) or year choice (the others).
    void EnableDateRange(bool range);
    // The figures of the page's employee.
    void LoadHolidayFigures();

    // The employees of the last print or preview pass, one card each, in order.
    const QList<long>& Employees() const { return m_employees; }

    QString m_strDeptCode;
    QString m_strLocCode;
    QString m_strStartDate;
    QString m_strEndDate;
    bool m_bIncludeLeavers = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

private:
    void FillCodes(int id, const QString& sql);
    void ShowFields();

    QList<long> m_employees;
    // The year of each card of a special profile (an employee with two years in the range
    // has a card for each); empty for a profile's own year.
    QStringList m_cardYears;
};
