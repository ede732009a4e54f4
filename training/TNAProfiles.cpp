/*
 * Keeps training-needs profiles: the record sets, the page and sheet that edit one profile, and
 * the list that opens them. One field table feeds both the database binding and the page's
 * controls. The page loads the stored needs into a list box, and its two buttons then change only
 * that box and two pending lists, added and removed. Saving transfers the profile's own fields
 * first and then writes the pending lists on the same connection, so row and links succeed or fail
 * together.
 */
#include "TNAProfiles.h"

#include "StandardTrainingNeeds.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/ListColumns.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

CTNAProfileSet::CTNAProfileSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CTNAProfileSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The columns come from the same table that builds the page's controls, so a column added
    // there is both bound here and shown on the page.
    BindFields(pFX, TNAProfileFields(), *this);
}

CTNAProfileStandardCourseSet::CTNAProfileStandardCourseSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CTNAProfileStandardCourseSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The order of these two calls must match the SELECT in LoadTNAProfileNeeds. Swapped, the list
    // would show the profile's name in place of each need.
    RFX_Text(pFX, "[TNAProfile]", m_TNAProfile);
    RFX_Text(pFX, "[CourseCode]", m_CourseCode);
}

const RecordFields<CTNAProfileSet>& TNAProfileFields()
{
    using Set = CTNAProfileSet;
    using Page = CTNAProfilePage;
    // Built on the first call and kept for the program's run, so the returned reference stays
    // valid.
    static const RecordFields<Set> fields{
        {.column = u"[TNAProfile]"_s,
         .member = &Set::m_TNAProfile,
         .id = Page::IDC_PROFILE,
         .caption = u"&Profile:"_s,
         .length = 30,
         .required = u"Profile name must be entered."_s,
         .key = true},
        {.column = u"[InUse]"_s,
         .member = &Set::m_InUse,
         .id = Page::IDC_IN_USE,
         .caption = u"&In Use"_s,
         .input = FieldInput::Check},
    };
    return fields;
}

bool LoadTNAProfileNeeds(const QString& profile, QStringList* needs)
{
    // Emptied before the query, so a failed open leaves an empty list and not the needs of the
    // profile shown before.
    needs->clear();
    CTNAProfileStandardCourseSet set;
    set.m_params = {profile};
    if (!CBaseSet::OpenSet(
            u"SELECT TNAProfile, TrainingNeed FROM TNAProfile_StandardTrainingNeed WHERE TNAProfile = ? ORDER BY TrainingNeed"_s,
            &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    for (; !set.IsEOF(); set.MoveNext())
        needs->append(set.m_CourseCode);
    return true;
}

void WriteTNAProfileNeeds(CDatabase& db, const QString& profile, const QStringList& added, const QStringList& removed)
{
    // Inserts run before deletes, so a need in both lists would end up unlinked; the page keeps
    // the two lists disjoint. For a stored need that is removed and added again, the page drops it
    // from the removed list and puts it in the added one: the count here is 1, nothing is
    // inserted, and no delete follows.
    for (const QString& need : added) {
        // A link the profile has already (a need removed and added again) stays as it is.
        const QVariant links = db.ScalarQuery(
            u"SELECT COUNT(*) FROM TNAProfile_StandardTrainingNeed WHERE TNAProfile = ? AND TrainingNeed = ?"_s, {profile, need});
        if (links.toLongLong() == 0)
            db.ExecuteSQL(u"INSERT INTO TNAProfile_StandardTrainingNeed (TNAProfile, TrainingNeed) VALUES (?, ?)"_s,
                          {profile, need});
    }
    for (const QString& need : removed)
        db.ExecuteSQL(u"DELETE FROM TNAProfile_StandardTrainingNeed WHERE TNAProfile = ? AND TrainingNeed = ?"_s,
                      {profile, need});
}

CTNAProfilePage::CTNAProfilePage(QWidget* parent) : CMaintPage(QStringLiteral("Main"), parent), m_fields(TNAProfileFields())
{
    m_fields.Values().m_InUse = true; // a new profile's proposal
    std::vector<CControlSpec> controls = m_fields.ControlSpecs();
    // The needs are rows of another table and not fields of the profile, so their controls are
    // appended by hand after those of the field table.
    controls.push_back({-1, ControlKind::Group, u"&Training Needs:"_s});
    controls.push_back({IDC_NEED_LIST, ControlKind::ListBox, QString(), ControlOptions{.sort = true}});
    controls.push_back({IDC_REMOVE, ControlKind::Button, u"R&emove"_s});
    controls.push_back({IDC_ADD_NEW, ControlKind::Button, u"&Add New ..."_s});
    AddControls(controls);
    SetRecordFields(&m_fields);
}

bool CTNAProfilePage::TransferRecord(bool bSave, CRecordset* set)
{
    if (!bSave) {
        // The base transfer comes first because the needs are looked up by the profile name that
        // m_fields holds after it.
        const bool loaded = CMaintPage::TransferRecord(false, set);
        QStringList needs;
        LoadTNAProfileNeeds(m_fields.Values().m_TNAProfile, &needs);
        auto* list = Item<QListWidget>(IDC_NEED_LIST);
        list->clear();
        list->addItems(needs);
        // The pending lists record differences from what was just loaded. Entries left over from
        // another record would be written to this profile on the next save.
        m_added.clear();
        m_removed.clear();
        return loaded;
    }
    if (!CMaintPage::TransferRecord(true, set))
        return false;
    // The record set's own connection is preferred, since only statements on that connection
    // belong to its transaction. The application's database serves when there is no set or the set
    // has no connection.
    CDatabase* db = set && set->m_pDatabase ? set->m_pDatabase : CAppDatabase::Get(false);
    try {
        // Inside the sheet's transaction: a profile row the database refuses takes them back.
        WriteTNAProfileNeeds(*db, m_fields.Values().m_TNAProfile, m_added, m_removed);
    } catch (const CDBException& e) {
        // The pending lists are kept on failure, so saving again tries the same changes.
        qCWarning(lcTraining).noquote() << "Writing a profile's needs failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CTNAProfilePage::OnAddNew()
{
    CStandardTrainingNeedPickDlg pick;
    if (pick.DoModal() != IDOK)
        return;
    const QString need = pick.m_strTrainingNeed;
    auto* list = Item<QListWidget>(IDC_NEED_LIST);
    // The box shows stored and pending needs alike, so this one search catches a duplicate of
    // either kind.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == need) {
            AfxMessageBox(u"This training need has already been added to the list."_s, MB_OK);
            return;
        }
    }
    // Cancels a pending removal of the same need. Left in place, it would delete the link on
    // saving, because deletes run last.
    m_removed.removeAll(need);
    list->addItem(need);
    m_added.append(need);
}

void CTNAProfilePage::OnRemove()
{
    auto* list = Item<QListWidget>(IDC_NEED_LIST);
    QListWidgetItem* item = list->currentItem();
    // A list box can have a current item that is not selected, so both are tested before anything
    // is removed.
    if (!item || !item->isSelected()) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    // The text is copied first because the item is destroyed two lines below.
    const QString need = item->text();
    m_added.removeAll(need);
    // takeItem only detaches the item and passes its ownership to the caller, hence the delete.
    delete list->takeItem(list->row(item));
    // A need that was added but never saved is noted here too; its DELETE then simply matches no
    // row.
    m_removed.append(need);
}

bool CTNAProfilePage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_ADD_NEW) {
        OnAddNew();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_REMOVE) {
        OnRemove();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

CTNAProfileMaintSheet::CTNAProfileMaintSheet() : CMaintSheet(kTNAProfileTitle, nullptr)
{
    AddPage(&m_MainPage);
}

bool CTNAProfileMaintSheet::RunAdd(CRecordset* set)
{
    CTNAProfileMaintSheet sheet;
    // Mode and record set must be in place before DoModal starts the dialog. The cast gives null
    // for a set that is not a CBaseSet.
    sheet.m_mode = ERecordMode::Add;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

bool CTNAProfileMaintSheet::RunUpdate(CRecordset* set)
{
    CTNAProfileMaintSheet sheet;
    sheet.m_mode = ERecordMode::Update;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

const RecordListSpec<CTNAProfileSet>& TNAProfileListSpec()
{
    using Set = CTNAProfileSet;
    // The second in-use check means that a profile's needs have to be removed and saved before the
    // profile itself can be deleted. Both checks show the same message.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32958,
            .title = kTNAProfileTitle,
            .helpId = CTNAProfilePage::IDD,
            .sortOrder = QStringLiteral("[TNAProfile]"),
            .editor =
                [](Set& set, ERecordMode mode, QWidget*) {
                    return mode == ERecordMode::Add ? CTNAProfileMaintSheet::RunAdd(&set)
                                                    : CTNAProfileMaintSheet::RunUpdate(&set);
                },
            .inUseChecks = {{QStringLiteral("SELECT TNAProfile FROM Employee_TNAProfile WHERE TNAProfile = ?"),
                             kTNAProfileInUseMessage},
                            {QStringLiteral("SELECT TNAProfile FROM TNAProfile_StandardTrainingNeed WHERE TNAProfile = ?"),
                             kTNAProfileInUseMessage}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this profile ?"),
        },
        {
            Column(QStringLiteral("TNA Profile"), 29, TextColumn(&Set::m_TNAProfile)).Key(QStringLiteral("TNAProfile")),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("ValidTNAProfile"));
    return spec;
}
