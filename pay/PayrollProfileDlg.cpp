/*
 * Maintains payroll export profiles: a list of them, a dialog for one profile and a smaller dialog
 * for one of its export lines. The profile dialog keeps a separate list control for each employee
 * category and shows the one chosen in the type combo. Adding, changing or deleting a line touches
 * only these controls; saving the profile deletes its stored lines and inserts the listed ones.
 * The line dialog checks its values against the list it is given, and its caller puts them into
 * that list. List controls and kPayrollCategories are matched by index, so both must keep the same
 * order.
 */
#include "PayrollProfileDlg.h"

#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "pay/PayLogging.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Column 0 is the field and column 1 the order; the dialogs read and write cells by these indexes,
// so swapping the columns means changing those calls as well.
const QString kPayrollLineColumns = u"Field                 ,Order,"_s;
const QString kPayrollSelectLine = u"Please select a line."_s;

} // namespace

// The table is built on the first call and kept, so the returned reference stays valid. The
// profile dialog makes its controls from it, so an entry given an id here also appears there.
const RecordFields<CPayrollSet>& PayrollProfileFields()
{
    using Set = CPayrollSet;
    using Dlg = CPayrollProfileDlg;
    static const RecordFields<Set> fields{
        {.column = u"[Name]"_s,
         .member = &Set::m_Name,
         .id = Dlg::IDC_NAME,
         .caption = u"&Profile Name:"_s,
         .length = 50,
         .required = kPayrollNameRequiredMessage,
         .key = true},
        {.column = u"[Frequency]"_s,
         .member = &Set::m_Frequency,
         .id = Dlg::IDC_FREQUENCY,
         .caption = u"Pa&yment Frequency:"_s,
         .input = FieldInput::Code,
         .length = 50},
    };
    return fields;
}

// [Name] and [Category] have no control: on saving, the name comes from the profile and the
// category from the list the line stands in. The order's length of 7 is just enough for its
// maximum, 9999999.
const RecordFields<CPayrollLineSet>& PayrollLineFields()
{
    using Set = CPayrollLineSet;
    using Dlg = CPayrollLineDlg;
    static const RecordFields<Set> fields{
        {.column = u"[Name]"_s, .member = &Set::m_Name},
        {.column = u"[Category]"_s, .member = &Set::m_Category},
        {.column = u"[Field]"_s,
         .member = &Set::m_Field,
         .id = Dlg::IDC_FIELD,
         .caption = u"&Field:"_s,
         .factory = [](QWidget* p) { return new QComboBox(p); }},
        {.column = u"[Order]"_s,
         .member = &Set::m_Order,
         .id = Dlg::IDC_ORDER,
         .caption = u"&Order:"_s,
         .input = FieldInput::Integer,
         .length = 7,
         .min = 0,
         .max = 9999999},
    };
    return fields;
}

const RecordListSpec<CPayrollSet>& PayrollListSpec()
{
    using Set = CPayrollSet;
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32893,
            .title = u"Payroll Export Maintenance"_s,
            .helpId = CPayrollProfileDlg::IDD,
            .sortOrder = u"[Name]"_s,
            .editor =
                [](Set& set, ERecordMode mode, QWidget* parent) {
                    // Any mode other than Add opens the profile for editing.
                    return mode == ERecordMode::Add ? CPayrollProfileDlg::AddProfile(set, parent)
                                                    : CPayrollProfileDlg::EditProfile(set, parent);
                },
            .deleteQuestion = u"Do you want to permanently delete this profile ?"_s,
            .selectMessageOnEmptyList = false,
        },
        {
            Column(u"Profile Name"_s, 19, TextColumn(&Set::m_Name)).Key(u"Name"_s),
            Column(u"Payment Frequency"_s, 18, TextColumn(&Set::m_Frequency)),
        },
        u"[v-ProfileHeader]"_s);
    return spec;
}

// ---- the profile dialog ----------------------------------------------------------

CPayrollProfileDlg::CPayrollProfileDlg(QWidget* parent) : CBaseDialog(parent), m_fields(PayrollProfileFields())
{
    setWindowTitle(u"Payroll Maintenance"_s);
    AddControls(m_fields.ControlSpecs());
    m_pFrequency = Item<CLookupCombo>(IDC_FREQUENCY);
    // Makes the factory for one list control, which also stores the control in m_lists. The index
    // is captured by value because the parameter is gone when the factory runs. The numbers 0 to 3
    // below must follow the order of kPayrollCategories, since LineList and the save pair the two
    // by position.
    const auto list = [this](size_t index) {
        return [this, index](QWidget* p) {
            m_lists[index] = new CListCtrlEX(p);
            return m_lists[index];
        };
    };
    AddControls({
        {-1, ControlKind::Static, u"&Employee Type:"_s},
        {IDC_TYPE, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Group, u"F&ields To Export"_s},
        {IDC_LIST_NEW, ControlKind::Custom, QString(), {}, list(0)},
        {IDC_LIST_UPDATED, ControlKind::Custom, QString(), {}, list(1)},
        {IDC_LIST_DELETED, ControlKind::Custom, QString(), {}, list(2)},
        {IDC_LIST_LEAVER, ControlKind::Custom, QString(), {}, list(3)},
        {-1, ControlKind::Static,
         u"Use the Add... button to add a new field to export and to specify its order. Use the Delete button to remove the "
         u"field "
         "from the export list and use the Update button to change a field's order in the export file."_s},
        {IDC_ADD_LINE, ControlKind::Button, u"&Add..."_s},
        {IDC_DELETE_LINE, ControlKind::Button, u"&Delete"_s},
        {IDC_UPDATE_LINE, ControlKind::Button, u"&Update"_s},
        {IDOK, ControlKind::DefButton, u"&Save"_s},
        {IDCANCEL, ControlKind::Button, u"&Cancel"_s},
    });
    // ChosenCategory takes the first letter of the entry as the category, so a reworded or added
    // entry must still begin with a letter in kPayrollCategories.
    auto* type = Item<QComboBox>(IDC_TYPE);
    for (const QString& entry : {u"New"_s, u"Leaver"_s, u"Deleted"_s, u"Updated"_s})
        CLookupCombo::AddString(type, entry);
    for (CListCtrlEX* l : m_lists)
        l->SetColumns(kPayrollLineColumns);
    // The help text wraps under the list instead of widening the dialog to its length.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text().startsWith(u"Use the Add..."_s))
            label->setWordWrap(true);
    SetRecordFields(&m_fields);
}

// The dialog works on the caller's set and does not own it. Mode and set are assigned before
// DoModal because InitControls and TransferRecord depend on them. Anything but IDOK returns false.
bool CPayrollProfileDlg::AddProfile(CPayrollSet& set, QWidget* parent)
{
    CPayrollProfileDlg dialog(parent);
    dialog.m_mode = ERecordMode::Add;
    dialog.m_pSet = &set;
    return dialog.DoModal() == IDOK;
}

// Edits the record the set stands on: its m_Name decides which lines TransferRecord loads.
bool CPayrollProfileDlg::EditProfile(CPayrollSet& set, QWidget* parent)
{
    CPayrollProfileDlg dialog(parent);
    dialog.m_mode = ERecordMode::Update;
    dialog.m_pSet = &set;
    return dialog.DoModal() == IDOK;
}

void CPayrollProfileDlg::InitControls()
{
    CTabSet periods;
    periods.m_strTable = u"[v-period]"_s;
    periods.m_strSort = u"[keyfield]"_s;
    m_pFrequency->clear();
    m_pFrequency->FillFromColumn(&periods, &periods.m_keyfield, m_mode == ERecordMode::Add ? 0 : -1, u"[v-period]"_s, false,
                                 true);
    auto* type = Item<QComboBox>(IDC_TYPE);
    // Looked up by text because the combo is sorted: alphabetically the entries are Deleted,
    // Leaver, New, Updated, so New is not at the index it was added at.
    type->setCurrentIndex(type->findText(u"New"_s));
    OnSelchangeEmployeeType();
    if (m_mode == ERecordMode::Add) {
        EnableItem(IDC_DELETE_LINE, false);
        EnableItem(IDC_UPDATE_LINE, false);
    }
}

// Returns null for a letter outside kPayrollCategories. FillLineList and OnSelchangeEmployeeType
// use the result without testing it, so they must be given a known category.
CListCtrlEX* CPayrollProfileDlg::LineList(char category) const
{
    for (size_t i = 0; i < kPayrollCategories.size(); ++i)
        if (kPayrollCategories[i] == category)
            return m_lists[i];
    return nullptr;
}

char CPayrollProfileDlg::ChosenCategory() const
{
    // The entries' first letters are the category letters.
    const QString text = GetDlgItemText(IDC_TYPE);
    // With nothing chosen the category falls back to New; "Leaver" gives 'L'.
    return text.isEmpty() ? 'N' : text.at(0).toLatin1();
}

CListCtrlEX* CPayrollProfileDlg::ChosenList() const
{
    return LineList(ChosenCategory());
}

// Switching type only hides and shows lists, so unsaved lines of the other types are kept.
// TransferRecord calls this again after loading, because whether Delete and Update are enabled
// depends on the rows then present.
void CPayrollProfileDlg::OnSelchangeEmployeeType()
{
    CListCtrlEX* chosen = ChosenList();
    for (CListCtrlEX* l : m_lists)
        l->setVisible(l == chosen);
    chosen->SelectItem(0);
    const bool rows = chosen->GetItemCount() > 0;
    EnableItem(IDC_DELETE_LINE, rows);
    EnableItem(IDC_UPDATE_LINE, rows);
    GetDlgItem(IDC_TYPE)->setFocus();
}

bool CPayrollProfileDlg::OnCommand(int id, int code)
{
    if (id == IDC_TYPE && code == CBN_SELCHANGE) {
        OnSelchangeEmployeeType();
        return true;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD_LINE:
            OnAddLine();
            return true;
        case IDC_UPDATE_LINE:
            OnUpdateLine();
            return true;
        case IDC_DELETE_LINE:
            OnDeleteLine();
            return true;
        default:
            break;
        }
    }
    return CBaseDialog::OnCommand(id, code);
}

void CPayrollProfileDlg::DoDataExchange(CDataExchange* pDX)
{
    // The base exchange comes first so that m_Name holds the typed text when it is checked below.
    CBaseDialog::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        DDV_NoCharacters(pDX, IDC_NAME, m_fields.Values().m_Name, IDS_INVALID_CHARACTERS_SET);
}

// The name is bound as a parameter, so an apostrophe in it cannot break the statement. It is true
// only when the query opens and finds a row.
bool CPayrollProfileDlg::NameTaken(const QString& name) const
{
    CPayrollSet set(m_pSet ? m_pSet->m_pDatabase : nullptr);
    set.m_params = {name};
    return CBaseSet::OpenSet(u"[v-ProfileHeader] where [v-ProfileHeader].Name = ?"_s, &set, CRecordset::snapshot,
                             CRecordset::readOnly)
        && !set.IsEOF();
}

void CPayrollProfileDlg::FillLineList(char category, const QString& name)
{
    CListCtrlEX* list = LineList(category);
    list->DeleteAllItems();
    CPayrollLineSet lines(m_pSet->m_pDatabase);
    // The values must stand in the order of the question marks below: category first, then name.
    lines.m_params = {QString(QLatin1Char(category)), name};
    if (!CBaseSet::OpenSet(u"[v-profilelines] where [v-profilelines].category = ? and [v-profilelines].name = ? "
                           "order by [v-profilelines].[order]"_s,
                           &lines, CRecordset::snapshot, CRecordset::readOnly))
        return;
    for (int row = 0; !lines.IsEOF(); lines.MoveNext(), ++row) {
        list->SetItemString(row, 0, lines.m_Field, ListCellType::String);
        list->SetItemString(row, 1, QString::number(lines.m_Order), ListCellType::String);
    }
}

// Gives the first row whose order is greater, or the row count when there is none. With orders 10,
// 20 and 30, a new 25 goes to row 2 and a 40 to row 3, the end. This relies on the rows being in
// ascending order, as FillLineList reads them and InsertLine keeps them.
int CPayrollProfileDlg::FindLinePosition(CListCtrlEX* list, long order)
{
    list->SelectItem(0);
    const int count = list->GetItemCount();
    for (int row = 0; row < count; ++row)
        if (list->GetItemText(row, 1).toLong() > order)
            return row;
    return count;
}

void CPayrollProfileDlg::InsertLine(CListCtrlEX* list, const QString& field, long order)
{
    const int row = FindLinePosition(list, order);
    list->SetItemString(row, 0, field, ListCellType::String);
    list->SetItemString(row, 1, QString::number(order), ListCellType::String);
    list->SelectItem(row);
}

// Loading fills every category's list from the stored lines; saving lets the base dialog take the
// header, then writes the lines. False means the step failed, or that m_pSet is null or not a
// CPayrollSet.
bool CPayrollProfileDlg::TransferRecord(bool bSave)
{
    auto* set = dynamic_cast<CPayrollSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        if (!CBaseDialog::TransferRecord(false))
            return false;
        for (char category : kPayrollCategories)
            FillLineList(category, set->m_Name);
        OnSelchangeEmployeeType();
        return true;
    }
    if (!CBaseDialog::TransferRecord(true))
        return false;
    const QString name = m_fields.Values().m_Name;
    // Re-checked inside the save's transaction: another user may have taken the name.
    if (m_mode == ERecordMode::Add && NameTaken(name)) {
        AfxMessageBox(kPayrollProfileExistsMessage, MB_OK);
        GetDlgItem(IDC_NAME)->setFocus();
        return false;
    }
    // The lists replace every stored line of the profile, inside the save's transaction.
    try {
        CDatabase* db = set->m_pDatabase;
        // Runs for a new profile too, where it clears any lines already stored under that name.
        db->ExecuteSQL(u"DELETE FROM [v-ProfileLines] WHERE [v-ProfileLines].[Name] = ?"_s, {name});
        for (size_t i = 0; i < kPayrollCategories.size(); ++i) {
            // Hidden lists are written as well as the visible one. The stored [Order], not the
            // sequence of inserts, decides where a line stands when it is read back.
            CListCtrlEX* list = m_lists[i];
            for (int row = 0; row < list->GetItemCount(); ++row)
                db->ExecuteSQL(u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES (?, ?, ?, ?)"_s,
                               {name, QString(QLatin1Char(kPayrollCategories[i])), list->GetItemText(row, 0),
                                qlonglong(list->GetItemText(row, 1).toLong())});
        }
    } catch (const CDBException& e) {
        // The delete and some inserts may have run by now. They are not reversed here; returning
        // false leaves that to the save's transaction.
        qCWarning(lcPay).noquote() << "Saving a payroll profile's lines failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Once a line has been added the name may no longer change, so the name OnAddLine checked is the
// one the lines are saved under. The frequency stays editable.
void CPayrollProfileDlg::LockKeyFields()
{
    Item<QLineEdit>(IDC_NAME)->setReadOnly(true);
    GetDlgItem(IDC_FREQUENCY)->setFocus();
}

void CPayrollProfileDlg::OnAddLine()
{
    const QString name = GetDlgItemText(IDC_NAME);
    if (name.isEmpty()) {
        AfxMessageBox(kPayrollNameFirstMessage, MB_OK);
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    // A read-only name has already passed this check with an earlier line, so it is not queried
    // again. The name is read from the control because no data exchange has run yet.
    if (m_mode == ERecordMode::Add && !Item<QLineEdit>(IDC_NAME)->isReadOnly() && NameTaken(name)) {
        AfxMessageBox(kPayrollProfileExistsMessage, MB_OK);
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    CListCtrlEX* list = ChosenList();
    CPayrollLineDlg dialog(list, ERecordMode::Add, this);
    if (dialog.DoModal() != IDOK)
        return;
    InsertLine(list, dialog.Values().m_Field, dialog.Values().m_Order);
    EnableItem(IDC_DELETE_LINE, true);
    EnableItem(IDC_UPDATE_LINE, true);
    LockKeyFields();
}

// Changes the selected line of the visible list. With no selection the user is prompted only if
// there are rows to select.
void CPayrollProfileDlg::OnUpdateLine()
{
    CListCtrlEX* list = ChosenList();
    const int row = list->GetSelectedItem();
    if (row < 0) {
        if (list->GetItemCount() > 0)
            AfxMessageBox(kPayrollSelectLine, MB_OK);
        return;
    }
    CPayrollLineDlg dialog(list, ERecordMode::Update, this);
    // Set before DoModal, because the line dialog's InitControls shows these values.
    dialog.Values().m_Field = list->GetItemText(row, 0);
    dialog.Values().m_Order = list->GetItemText(row, 1).toLong();
    if (dialog.DoModal() != IDOK)
        return;
    // The old row goes first because a new order can move the line. With 10, 20 and 30, changing
    // 30 to 5 inserts at row 0; deleting row 2 after that would remove the 20 instead.
    list->DeleteItem(row);
    InsertLine(list, dialog.Values().m_Field, dialog.Values().m_Order);
}

void CPayrollProfileDlg::OnDeleteLine()
{
    CListCtrlEX* list = ChosenList();
    const int row = list->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPayrollSelectLine, MB_OK);
        return;
    }
    if (AfxMessageBox(kPayrollDeleteFieldQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    list->DeleteItem(row);
    // Selects the row above the deleted one, or row 0 when the first was deleted, so Delete can be
    // pressed repeatedly.
    list->SelectItem(row > 0 ? row - 1 : 0);
    if (list->GetItemCount() == 0) {
        EnableItem(IDC_DELETE_LINE, false);
        EnableItem(IDC_UPDATE_LINE, false);
    }
}

// ---- the line dialog -------------------------------------------------------------

CPayrollLineDlg::CPayrollLineDlg(CListCtrlEX* list, ERecordMode mode, QWidget* parent)
    : CBaseDialog(parent), m_fields(PayrollLineFields()), m_pList(list)
{
    // The list passed in belongs to the profile dialog and is only read here, for the clash checks
    // in DoDataExchange.
    m_mode = mode;
    setWindowTitle(u"Enter Details"_s);
    AddControls(m_fields.ControlSpecs());
    AddControls({{IDOK, ControlKind::DefButton, u"&Save"_s}, {IDCANCEL, ControlKind::Button, u"&Cancel"_s}});
    SetRecordFields(&m_fields);
}

// Puts the values in the controls itself, since TransferRecord does nothing on loading. A new line
// starts at the first offered field with no order set here.
void CPayrollLineDlg::InitControls()
{
    auto* combo = Item<QComboBox>(IDC_FIELD);
    combo->clear();
    combo->addItems(PayrollOfferedFields());
    int select = 0;
    if (m_mode == ERecordMode::Update) {
        const QStringList& offered = PayrollOfferedFields();
        // Matches by prefix, so an offered entry may carry more text after the stored field name.
        // The first match wins, so of two entries beginning alike the earlier is selected.
        for (int i = 0; i < offered.size(); ++i)
            if (offered.at(i).startsWith(m_fields.Values().m_Field)) {
                select = i;
                break;
            }
        SetDlgItemText(IDC_ORDER, QString::number(m_fields.Values().m_Order));
    }
    combo->setCurrentIndex(select);
}

bool CPayrollLineDlg::TransferRecord(bool bSave)
{
    // The line lives in the profile dialog's list until the profile is saved.
    return !bSave || UpdateData(true);
}

// A line being changed keeps its field; only its order can be edited.
void CPayrollLineDlg::LockKeyFields()
{
    EnableItem(IDC_FIELD, false);
    GetDlgItem(IDC_ORDER)->setFocus();
}

// On saving, compares the entered line with each listed row. Orders must be unique within the
// list, in both modes; a repeated field is allowed if the user agrees. With orders 10 and 20
// listed, 15 is accepted and 20 refused. Without a list nothing is compared.
void CPayrollLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    const QString& field = m_fields.Values().m_Field;
    const long order = m_fields.Values().m_Order;
    // Keeps the question to one showing, however many rows already hold the field. After a Yes the
    // loop goes on, as the order must still be checked.
    bool asked = false;
    for (int row = 0; m_pList && row < m_pList->GetItemCount(); ++row) {
        if (m_mode == ERecordMode::Add && !asked && m_pList->GetItemText(row, 0) == field) {
            asked = true;
            if (AfxMessageBox(kPayrollFieldTwiceQuestion, MB_YESNO) != IDYES) {
                pDX->PrepareCtrl(IDC_FIELD);
                pDX->Fail();
                return;
            }
        }
        // The line being changed is still listed: an update must give it a new order.
        if (m_pList->GetItemText(row, 1).toLong() == order) {
            AfxMessageBox(kPayrollOrderUsedMessage, MB_OK);
            pDX->PrepareEditCtrl(IDC_ORDER);
            pDX->Fail();
            return;
        }
    }
}

// The dialog closes only when the exchange succeeds, so a refused order or field leaves it open
// for correction. The caller then reads the result through Values().
void CPayrollLineDlg::OnOK()
{
    if (TransferRecord(true))
        EndDialog(IDOK);
}
