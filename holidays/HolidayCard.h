#pragma once

#include "holidays/HolidayCardPrint.h"

#include "reportengine/BaseView.h"

#include <memory>

class CDocument;
class CEmpNameSet;
class CListCtrlEX;
class QComboBox;

inline const QString kHolidayCardRestrictedMessage =
    QStringLiteral("You are restricted from accessing this employee's holiday card.");

// "Holiday Card": one employee's holiday year of one holiday profile, with the year's dates,
// the days of entitlement, carried forward, taken and remaining, and the year's holidays.
// There is at most one card window for each employee. Print shows the card in print
// preview, drawn by PrintCard, the same drawing the holiday card report prints per employee.
class CRepHol : public CBaseView {
    Q_OBJECT
public:
    enum : int {
        IDD = 224,
        IDC_EMPLOYEE = 1162,
        IDC_PROFILE = 1147,
        IDC_YEAR = 1146,
        IDC_FROM = 1087,
        IDC_TO = 1088,
        IDC_ENTITLEMENT = 1163,
        IDC_CARRIED_FORWARD = 1164,
        IDC_TAKEN = 1127,
        IDC_REMAINING = 1165,
        IDC_LIST = 1160,
    };
    static constexpr unsigned kHelpContext = kHelpContextBase + IDD;

    // The card of an employee.
    explicit CRepHol(long empId, QWidget* parent = nullptr);
    ~CRepHol() override;

    // Brings the employee's open card to the front, or opens one. An employee the user may
    // not see is refused with kHolidayCardRestrictedMessage, whoever asks.
    static void OpenHolidayCard(long empId);
    // The employee's card window closes: it no longer counts as open.
    static void ForgetHolidayCard(long empId);
    // The open card of an employee (null when none).
    static CRepHol* FindHolidayCard(long empId);
    // Whether the signed-on user may see the employee's card (the employee exists, is not
    // below the user's security level and lies within the user's departments and locations).
    static bool MaySeeHolidayCard(long empId);

    void OnInitialUpdate() override;
    // The employee's name, the profile and year lists and the window title.
    virtual void OnUpdate();
    // Each time the window becomes active the year is read again, so that holidays booked
    // elsewhere since show.
    virtual void OnActivateView(bool activate);
    // The chosen year's figures and holidays.
    void LoadHolidayYear();
    // The chosen year's first and last day in From and To.
    void ShowYearDates();
    void OnSelChangeHolidayYear();
    void OnSelChangeHolidayProfile();
    // Draws the card of the view's employee, profile and year on a page.
    virtual void PrintCard(CDC* pDC, CPrintInfo* pInfo);

    CRecordset* OnGetRecordset() override;

    // The window title: "Holiday Card - ", the id, " - ", Surname, ",", Firstname, and
    // " - [LEFT]" for a leaver.
    static QString CardTitle(long empId, const QString& surname, const QString& firstname, bool left);

    CListCtrlEX* List() const { return m_pList; }
    QComboBox* ProfileCombo() const;
    QComboBox* YearCombo() const;
    // The document the window belongs to, told by the window kind's factory.
    void SetDocument(CDocument* document) { m_pDocument = document; }

    long m_nEmpId = 0;
    QString m_strEmpName;
    double m_dEntitlement = 0.0;
    double m_dCarriedForward = 0.0;
    double m_dTaken = 0.0;
    double m_dRemaining = 0.0;
    QString m_strProfile;
    QString m_strHolidayYear;
    // Cards in the print job: 1 for the card window, one per employee for the report.
    int m_nCards = 1;

protected:
    // The report's form: its own controls, none of the card's.
    CRepHol(unsigned formId, QWidget* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void showEvent(QShowEvent* event) override;

    // Opens (or reopens) the employee's row with a statement of the caller's; bound values.
    bool OpenEmployee(const QString& sql, const QVariantList& params);
    CEmpNameSet* EmployeeSet() const { return m_pNameSet.get(); }
    // Sets the window's caption and its document's title.
    void SetCaption(const QString& title);

    bool m_bFilling = false;
    bool m_bInitialised = false;

    // The chosen text of a drop-down list, empty when nothing is chosen.
    QString SelectedText(int id) const;

private:
    void BuildCardForm();
    void ShowFigures();

    std::unique_ptr<CEmpNameSet> m_pNameSet;
    CListCtrlEX* m_pList = nullptr;
    CDocument* m_pDocument = nullptr;
    bool m_bActivationHooked = false;
};

// The holiday card window kind: the view of a card window for the record id of the
// parameter block (ViewParams). Used by the registration.
QWidget* CreateHolidayCardView(CDocument* document, QWidget* frame);
// How a card window opens: by default a new window of the CRepHol kind in the main frame.
using HolidayCardOpener = std::function<void()>;
void SetHolidayCardOpener(HolidayCardOpener opener);
