#pragma once

#include "designer/DynDialog.h"
#include "framework/RecordFields.h"
#include "framework/RecordWrite.h"

#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

class CDataExchange;
class CEmpPageTemplate;

// The "Enter Details" frame every history record dialog of the employee window shares:
// the mode and the caller's set, the save in one transaction (CBaseDialog), the join and
// leaver date checks, the user-defined fields of the Screen Designer on the row, read-only
// mode by the profile right, the Diary button and its undo on Cancel, and the copy the
// Screen Designer lays out.
class CHistoryRecordDlg : public CDynDialog, public CRecordSaveParts {
public:
    // `profileColumn`: the [v-profile] right of the dialog's page (2 makes it read-only);
    // `table`: the dialog's table, whose columns are the fields the Screen Designer offers.
    CHistoryRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, QString table, QWidget* parent = nullptr);

    // Runs a member modally on the caller's set; true when it ended through Save.
    template <class Dlg, class Set>
    static bool RunEntry(Set* set, ERecordMode mode)
    {
        Dlg dlg;
        dlg.m_mode = mode;
        dlg.m_pSet = set;
        return dlg.DoModal() == IDOK;
    }

    // The copy the list page's Designer button opens: modeless, owned by the page, freed
    // when closed; closing it while the Screen Designer is on keeps its layout.
    template <class Dlg>
    static QWidget* OpenDesignerCopy(QWidget* page)
    {
        auto* dlg = new Dlg(page);
        static_cast<CHistoryRecordDlg*>(dlg)->m_bDesignerCopy = true;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->setWindowFlag(Qt::Window);
        dlg->Initialise();
        dlg->show();
        return dlg;
    }

    bool IsAddMode() const { return m_mode == ERecordMode::Add; }
    bool IsDesignerCopy() const { return m_bDesignerCopy; }

    // The employee of the active employee window and his join and leaver dates, as the
    // dialog read them when it opened.
    long m_empId = 0;
    QString m_strJoinDate;
    QString m_strLeaveDate;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // The run-time controls have just been shown, each enabled as its layout says: the fields
    // a stored row keeps (its key, and what the row's state fixes) are locked again, so that
    // they stay locked however the dialog is laid out.
    void ShowDialogControls() override;
    // A dialog of declared fields (SetRecordFields) needs none of these three: the row is
    // copied through the declaration (the user-defined fields opened on it, the employee
    // written), the data exchange runs the declared fields, then CheckFields, then the
    // user-defined fields, and the key fields are locked with the focus on the next field.
    bool TransferRecord(bool bSave) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The dialog's own checks, after its declared fields.
    virtual void CheckFields(CDataExchange*) { }
    // Presets the declared values of a new row (the dialog opens with them).
    virtual void NewRowValues() { }
    // A stored row is not held to the employee's join and leaver dates (only a new one is).
    bool m_bEmployeeDatesForNewRowOnly = false;
    void OnCancel() override;
    // Every record of the employee window belongs to its employee, who must still be there.
    CRecordGuard SaveGuard() const override;
    // The user-defined fields, in the save's transaction.
    bool WriteAlso(CDatabase& db) override;
    void closeEvent(QCloseEvent* event) override;

    // The date picker of a date field: a masked date edit takes the picked date itself, a
    // plain edit (a name or a date as free text) as dd/MM/yyyy text.
    void RunDatePicker(int editId);
    // A "..." button that runs the date picker of its edit, for a date that is no declared
    // field (a declared field's button runs its picker by its declaration).
    void AddDatePicker(int buttonId, int editId) { m_datePickers.emplace_back(buttonId, editId); }

    // The member's lists (reasons, categories), filled after the layout is applied.
    virtual void FillLists() { }
    // The condition naming the dialog's row among its table's rows (after WHERE, with `?`
    // for each value): the stored row the caller's set stands on, by its row identity,
    // whatever its values (rows may repeat them); empty while there is no stored row.
    virtual QString UserFieldRow(QVariantList* params) const;

    // Writes the user-defined fields into the row inside the save's transaction on `db`, so
    // that the row and its fields are saved together or not at all. False when a value was
    // refused; throws CDBException when the row cannot be read or written.
    virtual bool SaveUserFields(CDatabase& db);
    // Opens the user-defined field set on the row (a load pass then shows its values): on the
    // second connection, or inside a save on its connection `db`, where a failure throws.
    void OpenUserFieldSet(CDatabase* db = nullptr);
    // The join and leaver checks on a key date (yyyy-mm-dd) in a save pass, against the
    // employee's dates the dialog read when it opened.
    void CheckJoinLeaver(CDataExchange* pDX, int ctrlId, const QString& date, bool join, bool leaver);
    // The user-defined fields, last in every data exchange.
    void ExchangeRowUserFields(CDataExchange* pDX) { ExchangeUserFields(pDX, false); }
    // Fills the sorted code list `id` with the text column `column` of the rows `sql`
    // (the set's own table when empty) reads; with `blank` a blank entry comes first, also
    // when there is no row. The first entry is selected.
    void FillCodeList(int id, CRecordset* set, QString* column, const QString& sql, bool blank);
    // The dialog's table, whose row the user-defined fields are kept on.
    const QString& Table() const { return m_strTable; }

private:
    // Reads the join and leaver dates from the active employee window.
    void RefreshEmployeeDates();
    // The date edit whose picker the button `buttonId` runs (0: none).
    int DatePickerEdit(int buttonId) const;

    QString m_strProfileColumn;
    QString m_strTable;
    bool m_bDesignerCopy = false;
    std::vector<std::pair<int, int>> m_datePickers; // button, edit
};

// The entry points of the history record dialog `Dlg` on rows of `Set` (the list page's
// Add and Update), and the dialog's row typed. `Dlg` derives from CHistoryRecordDlg first.
template <class Dlg, class Set>
class TRecordEntry {
public:
    static bool AddEntry(Set* set) { return CHistoryRecordDlg::RunEntry<Dlg>(set, ERecordMode::Add); }
    static bool UpdateEntry(Set* set) { return CHistoryRecordDlg::RunEntry<Dlg>(set, ERecordMode::Update); }

protected:
    Set* Row() const { return static_cast<Set*>(static_cast<const Dlg*>(this)->m_pSet); }
};

// The rows every record dialog's template is built from: a date with its calendar's "..."
// button just right of it, its caption (at `x`) `gap` units left of it; and Save and Cancel
// on the right of the bottom row `y` of a dialog `width` wide.
void AddDateField(CEmpPageTemplate& t, const QString& label, int y, int gap, int dateId, int buttonId, int x = 7);
void AddSaveCancel(CEmpPageTemplate& t, int width, int y);
// The declared fields that have a place, in the order declared: each caption at x 7 and its
// control `gap` units right of it (or at the control's own column), a field with a picker
// with its "..." button just right of it, a check box with its own caption. `beside` adds a
// dialog's own control that belongs to a field (a number's spin arrows) right after the
// field, so that it follows the field in the tab order.
using FieldRowBeside = std::function<void(CEmpPageTemplate&, const CFieldRule&)>;
void AddFieldRows(CEmpPageTemplate& t, const std::vector<CFieldRule>& rules, int gap, const FieldRowBeside& beside = {});
template <class Set>
void AddFieldRows(CEmpPageTemplate& t, const RecordFields<Set>& fields, int gap, const FieldRowBeside& beside = {})
{
    std::vector<CFieldRule> rules;
    for (const RecordField<Set>& f : fields)
        rules.push_back(f.Rule());
    AddFieldRows(t, rules, gap, beside);
}

inline const QString kBeforeJoinMessage = QStringLiteral("Date must be after employee join date.");
inline const QString kAfterLeaverMessage = QStringLiteral("Date must be before employee leaver date.");
// Said when the user-defined fields of a row could not be written (nothing of the save is).
inline const QString kUserFieldsNotSavedMessage = QStringLiteral("The user defined fields could not be saved.");
