#pragma once

#include "holidays/EmpHolYearSet.h"

#include "framework/BaseWindows.h"

#include <QPointer>

class CListCtrlEX;

// The Holiday Profiles tab of the employee window: the employee's holiday years of one
// profile at a time, added, changed, closed and reopened through the holiday-year dialog;
// a closed year without holidays can be deleted.
class CHolidayProfilesPage : public CBasePage {
public:
    enum : int { IDD = 346, IDC_PROFILE = 1513, IDC_LIST = 1147 };

    explicit CHolidayProfilesPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;

    void OnSelchangeProfile();
    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnDesigner() override;

    CListCtrlEX* List() const { return RecordList(); }
    QString m_strProfile; // the profile shown

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillProfiles();
    bool FillList(const QString& profile);
    // After the holiday-year dialog: back to the employee's own profile, everything read again.
    void Refresh();

    CEmpHolYearSet m_set;
    QPointer<QWidget> m_pDesignInstance;
    bool m_bFilling = false;
};

inline const QString kOpenYearDeleteMessage = QStringLiteral("You cannot delete an open holiday year.");
inline const QString kYearInUseMessage = QStringLiteral("Records exist which use this holiday year. Unable to delete.");
inline const QString kDeleteEmpHolidayYearQuestion =
    QStringLiteral("Do you want to permanently delete this holiday year record ?");
