/*
 * Declares the department, location and post lists and implements the dialogs that add and update
 * their rows. Each list declaration joins its columns and sort order with a dialog as its editor
 * and with the queries that tell whether a row is still used elsewhere. Departments and locations
 * share one code and description dialog, driven by a small spec, while posts have their own. The
 * dialogs move data in the same way: the record goes to the members and then to the controls, and
 * back again only after the checks have passed.
 */
#include "CompanyLists.h"
#include "lookups/LookupsCommands.h"

#include "framework/ListColumns.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/CodeLists.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "lookups/PostSet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "schema/Schema.h"

#include <algorithm>

namespace {

// Each text serves all the checks of its list. The check on the override view adds " (1)", giving
// "This department is in use. Cannot delete. (1)", so that a user's report tells that view from
// the other tables.
const QString kDeptInUse = QStringLiteral("This department is in use. Cannot delete.");
const QString kLocInUse = QStringLiteral("This location is in use. Cannot delete.");

// Builds the spec of a dialog that has a code and a description. Only the code's control id
// varies; the description's id is the same for both dialogs, which lets CCodeDescDlg serve them
// without knowing which one it is.
CodeDialogSpec CodeDescSpec(const char* caption, const char* codeLabel, int codeId, const char* codeRequired,
                            const char* descLabel, const char* descRequired)
{
    CodeDialogSpec spec;
    spec.caption = QString::fromLatin1(caption);
    spec.codeLabel = QString::fromLatin1(codeLabel);
    spec.codeId = codeId;
    spec.codeRequired = QString::fromLatin1(codeRequired);
    spec.descLabel = QString::fromLatin1(descLabel);
    spec.descId = CCodeDescDlg::IDC_DESCRIPTION;
    spec.descRequired = QString::fromLatin1(descRequired);
    // The department and location choices offer "<<ALL>>" and "<<BLANK>>".
    spec.refuseReserved = true;
    return spec;
}

const CodeDialogSpec& DeptDialogSpec()
{
    // The access key of the description is E here because D already belongs to the department
    // label; the location dialog can use D, since its code label takes L.
    static const CodeDialogSpec spec =
        CodeDescSpec("Department Maintenance", "&Department:", CDeptDlg::IDC_DEPT_CODE, "Department code must be entered.",
                     "D&escription:", "Department description must be entered.");
    return spec;
}

const CodeDialogSpec& LocDialogSpec()
{
    static const CodeDialogSpec spec =
        CodeDescSpec("Location Maintenance", "&Location:", CLocDlg::IDC_LOC_CODE, "Location code must be entered.",
                     "&Description:", "Location description must be entered.");
    return spec;
}

} // namespace

const RecordListSpec<CDeptSet>& DeptListSpec()
{
    using Set = CDeptSet;
    // The declaration is built once, on the first call, and shared by reference afterwards. Each
    // in-use check is a query with a single placeholder for the code, paired with the message for
    // a match. A new table that stores department codes needs its own entry here, or a department
    // it uses could be deleted.
    static const RecordListSpec<Set> spec = WithCommandTitle<Set>(ListOnColumns<Set>(
        {
            .command = 32822,
            .helpId = CDeptDlg::IDD,
            .sortOrder = QStringLiteral("[DeptCode]"),
            .editor = RecordDialogEditor<CDeptDlg, Set>(),
            .inUseChecks =
                {
                    {QStringLiteral("SELECT [DeptCode] FROM [employee] WHERE [employee].[deptcode] = ?"), kDeptInUse},
                    {QStringLiteral("SELECT [DeptCode] FROM [v-deptlocover] WHERE [v-deptlocover].[deptcode] = ?"),
                     kDeptInUse + QStringLiteral(" (1)")},
                    {QStringLiteral("SELECT [Department] FROM [Vacancy] WHERE [Department] = ?"), kDeptInUse},
                },
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this department ?"),
        },
        {
            Column(QStringLiteral("Department"), 15, TextColumn(&Set::m_DeptCode)).Key(QStringLiteral("deptcode")),
            Column(QStringLiteral("Description"), 17, TextColumn(&Set::m_DeptDesc)),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("[v-dept]")));
    return spec;
}

const RecordListSpec<CLocSet>& LocListSpec()
{
    using Set = CLocSet;
    // Follows the department list entry for entry, with the location's own columns, so a change to
    // how one list guards its deletes usually belongs in the other too.
    static const RecordListSpec<Set> spec = WithCommandTitle<Set>(ListOnColumns<Set>(
        {
            .command = 32823,
            .helpId = CLocDlg::IDD,
            .sortOrder = QStringLiteral("[LocCode]"),
            .editor = RecordDialogEditor<CLocDlg, Set>(),
            .inUseChecks =
                {
                    {QStringLiteral("SELECT [LocCode] FROM [employee] WHERE [employee].[loccode] = ?"), kLocInUse},
                    {QStringLiteral("SELECT [LocCode] FROM [v-deptlocover] WHERE [v-deptlocover].[loccode] = ?"),
                     kLocInUse + QStringLiteral(" (1)")},
                    {QStringLiteral("SELECT [Location] FROM [Vacancy] WHERE [Location] = ?"), kLocInUse},
                },
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this location ?"),
        },
        {
            Column(QStringLiteral("Location"), 13, TextColumn(&Set::m_LocCode)).Key(QStringLiteral("loccode")),
            Column(QStringLiteral("Description"), 17, TextColumn(&Set::m_LocDesc)),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("[v-loc]")));
    return spec;
}

const RecordListSpec<CPostSet>& PostListSpec()
{
    // The post's name is itself the key, held in [keyfield], and jobs and vacancies store that
    // name. The checks therefore compare names, and both give the same message.
    static const RecordListSpec<CPostSet> spec = WithCommandTitle<CPostSet>(ListOnColumns<CPostSet>(
        {
            .command = 32776,
            .helpId = CPostDlg::IDD,
            .sortOrder = QStringLiteral("[keyfield]"),
            .editor = RecordDialogEditor<CPostDlg, CPostSet>(),
            // Any job, past or present, keeps its post.
            .inUseChecks = {{QStringLiteral("SELECT [position] FROM [e-jobs] WHERE [e-jobs].[Position] = ?"),
                             QStringLiteral("This post is in use. Cannot delete.")},
                            {QStringLiteral("SELECT [Post] FROM [Vacancy] WHERE [Vacancy].[Post] = ?"),
                             QStringLiteral("This post is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this post ?"),
        },
        {
            Column(QStringLiteral("Post"), 28, TextColumn(&CPostSet::m_keyfield)).Key(QStringLiteral("keyfield")),
            Column(QStringLiteral("Positions"), 0, NumberColumn(&CPostSet::m_number)),
        },
        QStringLiteral("[v-position]")));
    return spec;
}

// ---- code and description dialogs ----------------------------------------------

CCodeDescDlg::CCodeDescDlg(const CodeDialogSpec& spec, bool hasInUse, QWidget* parent)
    : CBaseDialog(parent), m_spec(spec), m_bHasInUse(hasInUse)
{
    setWindowTitle(spec.caption);
    AddControls({
        {-1, ControlKind::Static, spec.codeLabel},
        {spec.codeId, ControlKind::Edit},
        {-1, ControlKind::Static, spec.descLabel},
        {spec.descId, ControlKind::Edit},
    });
    // The box exists only when the caller asks for it; DoDataExchange tests the same flag, so it
    // never exchanges a control that wasn't created.
    if (hasInUse)
        AddControl({IDC_IN_USE_BOX, ControlKind::Check, QStringLiteral("&In Use")});
    AddControls({
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

// Exchange and length checks run in both directions, the remaining rules only on save. They go
// from the code's form to the description and then to the reserved words, so the user hears of an
// empty code before anything else.
void CCodeDescDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, m_spec.codeId, m_strCode);
    DDV_MaxChars(pDX, m_strCode, ColumnLength(CodeMember()));
    DDX_Text(pDX, m_spec.descId, m_strDesc);
    DDV_MaxChars(pDX, m_strDesc, ColumnLength(DescMember()));
    if (m_bHasInUse)
        DDX_CheckBox(pDX, IDC_IN_USE_BOX, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    CheckCode(pDX, m_spec.codeId, m_strCode, m_spec.codeRequired);
    if (!m_spec.descRequired.isEmpty())
        DDV_Required(pDX, m_spec.descId, m_spec.descRequired);
    if (m_spec.refuseReserved && IsReservedDeptLocCode(m_strCode)) {
        // PrepareEditCtrl comes before Fail because, as in MFC, Fail ends the exchange, and the
        // control to return to must be known by then.
        pDX->PrepareEditCtrl(m_spec.codeId);
        AfxMessageBox(kReservedDeptLocCodeMessage, MB_OK);
        pDX->Fail();
    }
}

// Loading fills the members before UpdateData shows them; saving runs UpdateData first and stores
// only when it succeeds. A refused entry so leaves the record untouched, and without a set neither
// direction does anything.
bool CCodeDescDlg::TransferRecord(bool bSave)
{
    if (!m_pSet)
        return false;
    if (!bSave) {
        LoadFromSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    StoreToSet();
    return true;
}

void CCodeDescDlg::LockKeyFields()
{
    // The focus moves to the description, the first field that can still be edited once the code
    // is read-only.
    LockCode(*this, m_spec.codeId, m_spec.descId);
}

// Finds the column bound to the given member of the set and takes its declared length from the
// schema, capped at 50. A column declared with 20 characters gives 20, one with 255 gives 50, and
// one with no known length, reported as 0 or less, gives 50 as well.
int CCodeDescDlg::ColumnLength(const QString* member) const
{
    constexpr int kMostChars = 50;
    if (!m_pSet || !member)
        return kMostChars;
    const int declared = DeclaredTextLength(m_pSet->GetTableName(), m_pSet->GetBoundColumn(member));
    return declared > 0 ? std::min(declared, kMostChars) : kMostChars;
}

// Passes the set's members as pointers to members, in the order code, description, In Use, so the
// shared dialog can work on this record type. Swapping the first two would compile and exchange
// the texts of the two fields.
CDeptDlg::CDeptDlg(QWidget* parent)
    : TCodeDescDlg(DeptDialogSpec(), {&CDeptSet::m_DeptCode, &CDeptSet::m_DeptDesc, &CDeptSet::m_InUse}, parent)
{
}

CLocDlg::CLocDlg(QWidget* parent)
    : TCodeDescDlg(LocDialogSpec(), {&CLocSet::m_LocCode, &CLocSet::m_LocDesc, &CLocSet::m_InUse}, parent)
{
}

// ---- the post dialog -----------------------------------------------------------

CPostDlg::CPostDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Post Maintenance"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Post:")},
        {IDC_POST, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("&Reports to:")},
        {IDC_REPORTS_TO,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // Kept in a member as well, because LoadData and DoDataExchange work on the combo
             // directly. Sorting has to be on for the blank entry to come first.
             m_pReportsTo = new CLookupCombo(p);
             m_pReportsTo->SetSorted(true);
             return m_pReportsTo;
         }},
        {-1, ControlKind::Static, QStringLiteral("P&ositions:")},
        {IDC_POSITIONS, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("S&hares:")},
        {IDC_SHARES, ControlKind::Edit},
        {IDC_POST_IN_USE, ControlKind::Check, QStringLiteral("&In Use")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CPostDlg::LoadData()
{
    // Every post, the edited one included; the blank entry sorts first and is chosen.
    CPostSet posts;
    // The list is filled through a set of its own, so the record being edited keeps its position
    // and values. Clearing first keeps a repeated call from listing the posts twice.
    m_pReportsTo->clear();
    m_pReportsTo->FillFromQuery(&posts, &posts.m_keyfield, 0, QStringLiteral("[v-position]"), true, true);
}

void CPostDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_POST, m_strPost);
    DDV_MaxChars(pDX, m_strPost, 50);
    // This has to precede the exchange below, which can only select an entry that is in the list.
    // Qt's MatchFixedString ignores case, so a stored "sales manager" is found as "Sales Manager"
    // and isn't added a second time; findText gives -1 when there is no match.
    if (!pDX->m_bSaveAndValidate && !m_strReportsTo.isEmpty() && m_pReportsTo->findText(m_strReportsTo, Qt::MatchFixedString) < 0)
        m_pReportsTo->AddString(m_strReportsTo); // a post no longer in the table stays selectable
    DDX_CBStringExact(pDX, IDC_REPORTS_TO, m_strReportsTo);
    DDV_MaxChars(pDX, m_strReportsTo, 50);
    DDX_Text(pDX, IDC_POSITIONS, m_nPositions);
    DDX_Text(pDX, IDC_SHARES, m_nShares);
    DDX_CheckBox(pDX, IDC_POST_IN_USE, 0, m_bInUse);
    if (!pDX->m_bSaveAndValidate)
        return;
    CheckCode(pDX, IDC_POST, m_strPost, QStringLiteral("Post name must be entered."));
    // Zero is accepted, for a post that has no positions at present; -1 is the first value
    // refused.
    if (m_nPositions < 0) {
        pDX->PrepareEditCtrl(IDC_POSITIONS);
        AfxMessageBox(QStringLiteral("Number of posts must be equal to or greater than zero."), MB_OK);
        pDX->Fail();
    }
    // The lowest value accepted is 1, so 0 is refused here although it passes for positions.
    if (m_nShares < 1) {
        pDX->PrepareEditCtrl(IDC_SHARES);
        AfxMessageBox(QStringLiteral("Number of shares must be greater than zero."), MB_OK);
        pDX->Fail();
    }
}

bool CPostDlg::TransferRecord(bool bSave)
{
    // The cast gives null both when no set was given and when it's of another type, so one test
    // covers the two cases.
    auto* set = dynamic_cast<CPostSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strPost = set->m_keyfield;
        m_strReportsTo = set->m_reportsto;
        m_nPositions = set->m_number;
        m_nShares = set->m_shares;
        m_bInUse = set->m_inuse;
        UpdateData(false);
        return true;
    }
    // The members are copied to the set only after every check has passed; writing the record to
    // the table is left to the caller.
    if (!UpdateData(true))
        return false;
    set->m_keyfield = m_strPost;
    set->m_reportsto = m_strReportsTo;
    set->m_number = m_nPositions;
    set->m_shares = m_nShares;
    set->m_inuse = m_bInUse;
    return true;
}

// Jobs and vacancies refer to a post by its name, so a stored name can't be edited here; the focus
// goes to the post it reports to.
void CPostDlg::LockKeyFields()
{
    LockCode(*this, IDC_POST, IDC_REPORTS_TO);
}
