#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"
#include "pay/PayrollProfileSets.h"

#include <array>

class CListCtrlEX;
class CLookupCombo;

// The payroll export profiles: the list window (command 32893), the profile dialog and
// the dialog of one line. A profile's lines live in the profile dialog's four lists until
// the profile is saved; the save writes the header and all its lines in one transaction.

const RecordListSpec<CPayrollSet>& PayrollListSpec();

inline const QString kPayrollProfileExistsMessage = QStringLiteral("This Payroll Profile Name already exists.");
inline const QString kPayrollNameFirstMessage = QStringLiteral("You must specify a Profile Name.");
inline const QString kPayrollNameRequiredMessage = QStringLiteral("Profile name must be entered.");
inline const QString kPayrollFieldTwiceQuestion = QStringLiteral("This Field is already being exported. Export more than once?");
inline const QString kPayrollOrderUsedMessage = QStringLiteral("This Order is already being used.");
inline const QString kPayrollDeleteFieldQuestion = QStringLiteral("Do you want to delete this Field?");

// The line categories in the order their lists are loaded and saved.
inline constexpr std::array<char, 4> kPayrollCategories{'N', 'U', 'D', 'L'};

// The fields of a profile and of its lines, declared with the dialogs that show them; the
// record sets bind their columns from them too.
const RecordFields<CPayrollSet>& PayrollProfileFields();
const RecordFields<CPayrollLineSet>& PayrollLineFields();

class CPayrollProfileDlg : public CBaseDialog {
public:
    enum : int {
        IDD = 326,
        IDC_NAME = 1428,
        IDC_FREQUENCY = 1433,
        IDC_TYPE = 1434,
        IDC_LIST_NEW = 1429,
        IDC_LIST_UPDATED = 1442,
        IDC_LIST_DELETED = 1435,
        IDC_LIST_LEAVER = 1441,
        IDC_ADD_LINE = 1430,
        IDC_DELETE_LINE = 1431,
        IDC_UPDATE_LINE = 1064
    };
    explicit CPayrollProfileDlg(QWidget* parent = nullptr);

    static bool AddProfile(CPayrollSet& set, QWidget* parent = nullptr);
    static bool EditProfile(CPayrollSet& set, QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override;

    // The list of a category letter, and of the category chosen in the type combo.
    CListCtrlEX* LineList(char category) const;
    CListCtrlEX* ChosenList() const;
    char ChosenCategory() const;

    void OnSelchangeEmployeeType();
    void OnAddLine();
    void OnUpdateLine();
    void OnDeleteLine();

    // The row before which a line of `order` goes: the first with a greater order.
    static int FindLinePosition(CListCtrlEX* list, long order);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void FillLineList(char category, const QString& name);
    void InsertLine(CListCtrlEX* list, const QString& field, long order);
    bool NameTaken(const QString& name) const;

    TRecordFields<CPayrollSet> m_fields;
    CLookupCombo* m_pFrequency = nullptr;
    std::array<CListCtrlEX*, 4> m_lists{}; // in kPayrollCategories order
};

// "Enter Details": one field of a line and its place on the line. Save checks the
// values against the category's list and ends the dialog; nothing is written.
class CPayrollLineDlg : public CBaseDialog {
public:
    enum : int { IDD = 328, IDC_FIELD = 1439, IDC_ORDER = 1440 };
    CPayrollLineDlg(CListCtrlEX* list, ERecordMode mode, QWidget* parent = nullptr);

    const CPayrollLineSet& Values() const { return m_fields.Values(); }
    CPayrollLineSet& Values() { return m_fields.Values(); }

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    TRecordFields<CPayrollLineSet> m_fields;
    CListCtrlEX* m_pList; // the category's lines (none: an empty category)
};

class CPayrollList : public TRecordList<CPayrollSet> {
public:
    explicit CPayrollList(QWidget* parent = nullptr) : TRecordList(PayrollListSpec(), parent) { }
};
