#pragma once

#include "holidays/HolSet.h"

#include "framework/BaseWindows.h"

#include <QPointer>

class CListCtrlEX;

// The Holidays tab of the employee window: the holidays of one profile and year of the
// employee, the year's total entitlement and the days taken, with Add, Update and Delete
// through the holiday dialog.
class CHolidaysPage : public CBasePage {
public:
    enum : int { IDD = 218, IDC_PROFILE = 1513, IDC_YEAR = 1510, IDC_LIST = 1147, IDC_ENTITLEMENT = 1163, IDC_TAKEN = 1127 };

    explicit CHolidaysPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void ShowDesignerButton(bool bDesigner) override;

    void OnSelchangeProfile();
    void OnSelchangeYear();
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;
    void OnDesigner() override;

    CListCtrlEX* List() const { return RecordList(); }

    QString m_strProfile; // the current profile and year, kept while the window is open
    QString m_strYear;
    double m_dEntitlement = 0.0;
    double m_dTaken = 0.0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    bool FillList(const QString& profile, const QString& year);
    void ShowTotals(bool warn);
    void SetButtons();
    QString Selected(int id) const;

    CHolSet m_set;
    QPointer<QWidget> m_pDesignInstance;
    // Set while the page itself changes a list's selection: only the user's choice is a command.
    bool m_bFilling = false;
};

inline const QString kDeleteHolidayQuestion = QStringLiteral("Do you want to permanently delete this holiday record ?");
