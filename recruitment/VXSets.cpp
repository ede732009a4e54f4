/*
 * Maps the recruitment tables onto their records and guards the deletes and links that other rows
 * depend on. The column lists pair each column name with a record member, and the field exchanges
 * bind columns to members for reading and writing. Definitions and sources are deleted only when a
 * count finds no row using them, and a count that fails is treated as a use. The link between an
 * applicant and an employee is kept apart from the applicant's other columns, in a set of its own
 * that writes it under a condition.
 */
#include "VXSets.h"

#include "ApplicantActionFilter.h"
#include "RecruitmentLogging.h"

#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"

namespace {

// How many rows of an applicant action count the given statement gives; -1 when it
// cannot be read (the failure logged).
long VXCount(const QString& sql, const QVariantList& values)
{
    // A missing or closed connection gives -1 with no message; only a statement that fails is
    // logged and shown.
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return -1;
    try {
        return long(db->ScalarQuery(sql, values).toLongLong());
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "Counting the uses of an action failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return -1;
    }
}

} // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// Each kind has to suit the type of its member: text, memo and date columns all use QString
// members.
const QList<TVXColumn<CVXVacancy>>& VacancyColumns()
{
    using R = CVXVacancy;
    using K = TVXColumn<R>::Kind;
    static const QList<TVXColumn<R>> columns{
        {"[VacancyRef]", K::Text, &R::VacancyRef},
        {"[Post]", K::Text, &R::Post},
        {"[Status]", K::Text, &R::Status},
        {"[ClosingDate]", K::Date, &R::ClosingDate},
        {"[TargetDate]", K::Date, &R::TargetDate},
        {"[Location]", K::Text, &R::Location},
        {"[Department]", K::Text, &R::Department},
        {"[SalaryBand]", K::Text, &R::SalaryBand},
        {"[SpecificSalary]", K::Text, &R::SpecificSalary},
        {"[Notes]", K::Memo, &R::Notes},
        {"[CreationDate]", K::Date, &R::CreationDate},
        {"[DateVacancyClosed]", K::Date, &R::DateVacancyClosed},
    };
    return columns;
}

// [EmpID] is left out on purpose of this list: CVXApplicantEmpIDset reads and writes it, so
// binding an applicant through these columns does not touch the link to an employee. A new
// applicant column needs its member in CVXApplicant and its line here.
const QList<TVXColumn<CVXApplicant>>& ApplicantColumns()
{
    using R = CVXApplicant;
    using K = TVXColumn<R>::Kind;
    static const QList<TVXColumn<R>> columns{
        {"[ApplicantID]", K::Long, &R::ApplicantID},
        {"[VacancyRef]", K::Text, &R::VacancyRef},
        {"[Post]", K::Text, &R::Post},
        {"[Surname]", K::Text, &R::Surname},
        {"[Forename]", K::Text, &R::Forename},
        {"[OtherNames]", K::Text, &R::OtherNames},
        {"[KnownAs]", K::Text, &R::KnownAs},
        {"[Title]", K::Text, &R::Title},
        {"[Sex]", K::Bool, &R::Sex},
        {"[EnquiryDate]", K::Date, &R::EnquiryDate},
        {"[Source]", K::Text, &R::Source},
        {"[Address1]", K::Text, &R::Address1},
        {"[Address2]", K::Text, &R::Address2},
        {"[Address3]", K::Text, &R::Address3},
        {"[Address4]", K::Text, &R::Address4},
        {"[Address5]", K::Text, &R::Address5},
        {"[Postcode]", K::Text, &R::Postcode},
        {"[WorkPhone]", K::Text, &R::WorkPhone},
        {"[HomePhone]", K::Text, &R::HomePhone},
        {"[MobilePhone]", K::Text, &R::MobilePhone},
        {"[WorkEmail]", K::Text, &R::WorkEmail},
        {"[HomeEmail]", K::Text, &R::HomeEmail},
        {"[DateOfBirth]", K::Date, &R::DateOfBirth},
        {"[MaritalStatus]", K::Text, &R::MaritalStatus},
        {"[Nationality]", K::Text, &R::Nationality},
        {"[EthnicOrigin]", K::Text, &R::EthnicOrigin},
        {"[Disabled]", K::Bool, &R::Disabled},
        {"[Ref1Surname]", K::Text, &R::Ref1Surname},
        {"[Ref1Forenames]", K::Text, &R::Ref1Forenames},
        {"[Ref1Title]", K::Text, &R::Ref1Title},
        {"[Ref1Position]", K::Text, &R::Ref1Position},
        {"[Ref1Organisation]", K::Text, &R::Ref1Organisation},
        {"[Ref1Address1]", K::Text, &R::Ref1Address1},
        {"[Ref1Address2]", K::Text, &R::Ref1Address2},
        {"[Ref1Address3]", K::Text, &R::Ref1Address3},
        {"[Ref1Address4]", K::Text, &R::Ref1Address4},
        {"[Ref1Address5]", K::Text, &R::Ref1Address5},
        {"[Ref1Postcode]", K::Text, &R::Ref1Postcode},
        {"[Ref1Phone]", K::Text, &R::Ref1Phone},
        {"[Ref1Relationship]", K::Text, &R::Ref1Relationship},
        {"[Ref2Surname]", K::Text, &R::Ref2Surname},
        {"[Ref2Forenames]", K::Text, &R::Ref2Forenames},
        {"[Ref2Title]", K::Text, &R::Ref2Title},
        {"[Ref2Position]", K::Text, &R::Ref2Position},
        {"[Ref2Organisation]", K::Text, &R::Ref2Organisation},
        {"[Ref2Address1]", K::Text, &R::Ref2Address1},
        {"[Ref2Address2]", K::Text, &R::Ref2Address2},
        {"[Ref2Address3]", K::Text, &R::Ref2Address3},
        {"[Ref2Address4]", K::Text, &R::Ref2Address4},
        {"[Ref2Address5]", K::Text, &R::Ref2Address5},
        {"[Ref2Postcode]", K::Text, &R::Ref2Postcode},
        {"[Ref2Phone]", K::Text, &R::Ref2Phone},
        {"[Ref2Relationship]", K::Text, &R::Ref2Relationship},
        {"[Event1Type]", K::Text, &R::Event1Type},
        {"[Event1Date]", K::Date, &R::Event1Date},
        {"[Event1Time]", K::Text, &R::Event1Time},
        {"[Event1Location]", K::Text, &R::Event1Location},
        {"[Event1Participants]", K::Text, &R::Event1Participants},
        {"[Event2Type]", K::Text, &R::Event2Type},
        {"[Event2Date]", K::Date, &R::Event2Date},
        {"[Event2Time]", K::Text, &R::Event2Time},
        {"[Event2Location]", K::Text, &R::Event2Location},
        {"[Event2Participants]", K::Text, &R::Event2Participants},
        {"[Event3Type]", K::Text, &R::Event3Type},
        {"[Event3Date]", K::Date, &R::Event3Date},
        {"[Event3Time]", K::Text, &R::Event3Time},
        {"[Event3Location]", K::Text, &R::Event3Location},
        {"[Event3Participants]", K::Text, &R::Event3Participants},
        {"[Event4Type]", K::Text, &R::Event4Type},
        {"[Event4Date]", K::Date, &R::Event4Date},
        {"[Event4Time]", K::Text, &R::Event4Time},
        {"[Event4Location]", K::Text, &R::Event4Location},
        {"[Event4Participants]", K::Text, &R::Event4Participants},
        {"[Notes]", K::Memo, &R::Notes},
        {"[Rejected]", K::Bool, &R::Rejected},
        {"[Accepted]", K::Bool, &R::Accepted},
        {"[RejectionReason]", K::Text, &R::RejectionReason},
        {"[Generated]", K::Bool, &R::Generated},
    };
    return columns;
}

// ApplicantName has no line because it is no column of [Applicant_Action]; the set that joins the
// applicants reads the name parts separately.
const QList<TVXColumn<CVXApplicantAction>>& ApplicantActionColumns()
{
    using R = CVXApplicantAction;
    using K = TVXColumn<R>::Kind;
    static const QList<TVXColumn<R>> columns{
        {"[ID]", K::Long, &R::ID},
        {"[Action]", K::Text, &R::Action},
        {"[ApplicantID]", K::Long, &R::ApplicantID},
        {"[VacancyRef]", K::Text, &R::VacancyRef},
        {"[CreationDate]", K::Date, &R::CreationDate},
        {"[CreatedBy]", K::Text, &R::CreatedBy},
        {"[CreationNarrative]", K::Text, &R::CreationNarrative},
        {"[TemplateAttached]", K::Bool, &R::TemplateAttached},
        {"[DocTemplate]", K::Text, &R::DocTemplate},
        {"[NeedToGenerate]", K::Bool, &R::NeedToGenerate},
        {"[DateProduced]", K::Date, &R::DateProduced},
        {"[ResponseReqd]", K::Bool, &R::ResponseReqd},
        {"[ActionDate]", K::Date, &R::ActionDate},
        {"[ActionOwner]", K::Text, &R::ActionOwner},
        {"[Response]", K::Text, &R::Response},
        {"[Closed]", K::Bool, &R::Closed},
        {"[ClosedDate]", K::Date, &R::ClosedDate},
        {"[ClosedBy]", K::Text, &R::ClosedBy},
        {"[CloseNarrative]", K::Text, &R::CloseNarrative},
    };
    return columns;
}

// Reads actions together with the names of their applicants, by a join of the two tables.
CVXApplicantActionWithNameSet::CVXApplicantActionWithNameSet(CDatabase* connection) : CBaseSet(connection)
{
    // A default filter is built at once, so the join condition is in place even when the set is
    // opened before a caller gives its own filter.
    BuildFilter(CVXApplicantActionFilter());
}

void CVXApplicantActionWithNameSet::DoFieldExchange(CFieldExchange* pFX)
{
    // The action's columns, its shared names qualified by the table, then the three names.
    for (const TVXColumn<CVXApplicantAction>& c : ApplicantActionColumns()) {
        const QString name = QString::fromLatin1(c.name);
        // Names that would be ambiguous in the join get the table in front: "[ID]" becomes
        // "[Applicant_Action].[ID]". A column added later under a name that both tables have must
        // be added to this test.
        if (name == u"[ID]" || name == u"[ApplicantID]" || name == u"[VacancyRef]") {
            const QString qualified = QStringLiteral("[Applicant_Action].") + name;
            // The member has to be taken out as the type it was listed with, since std::get throws
            // on another: the reference is text, the two identifiers are long.
            if (name == u"[VacancyRef]")
                RFX_Text(pFX, qualified, m_action.*std::get<QString CVXApplicantAction::*>(c.member));
            else
                RFX_Long(pFX, qualified, m_action.*std::get<long CVXApplicantAction::*>(c.member));
            continue;
        }
        // Bound as a list of one, so each column keeps its place in the order of
        // ApplicantActionColumns().
        BindVXColumns(pFX, QList<TVXColumn<CVXApplicantAction>>{c}, m_action);
    }
    // These go into a separate applicant record, of which only the three name fields are filled
    // here.
    RFX_Text(pFX, "[Surname]", m_applicant.Surname);
    RFX_Text(pFX, "[Forename]", m_applicant.Forename);
    RFX_Text(pFX, "[OtherNames]", m_applicant.OtherNames);
}

// Replaces the filter, its values and the sort order together; it has to run before the set is
// opened or queried again to have an effect.
void CVXApplicantActionWithNameSet::BuildFilter(const CVXApplicantActionFilter& filter)
{
    // Without this condition every action would be paired with every applicant.
    m_strFilter = QStringLiteral("[Applicant_Action].[ApplicantID] = [Applicant].[ApplicantID]");
    const QString where = filter.GetWhere();
    // An empty clause adds nothing, so no " AND " is left dangling. The clause is joined on
    // without brackets, so an OR at its top level has to come already bracketed.
    if (!where.isEmpty())
        m_strFilter += QStringLiteral(" AND ") + where;
    // The values fill the "?" marks of the clause in order. The join condition has none, so the
    // filter's own values are the complete list.
    m_params = filter.GetWhereValues();
    m_strSort = filter.GetOrderBy();
}

// A column added here must also be added to GetAction() and SetAction(), or it is lost when a
// definition passes between the set and its record.
void CVXActionSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Action]", m_Action);
    RFX_Bool(pFX, "[InUse]", m_InUse);
    RFX_Text(pFX, "[Type]", m_Type);
    RFX_Bool(pFX, "[TriggerImmediateFollowOn]", m_TriggerImmediateFollowOn);
    RFX_Text(pFX, "[ImmediateFollowOnAction]", m_ImmediateFollowOnAction);
    RFX_Text(pFX, "[ImmediateFollowOnOwner]", m_ImmediateFollowOnOwner);
    RFX_Bool(pFX, "[TriggerDocumentProduction]", m_TriggerDocumentProduction);
    RFX_Text(pFX, "[DocumentTemplate]", m_DocumentTemplate);
    RFX_Bool(pFX, "[ChangeDefaultTime]", m_ChangeDefaultTime);
    RFX_Long(pFX, "[DefaultActionTime]", m_DefaultActionTime);
    RFX_Long(pFX, "[MaximumActionTime]", m_MaximumActionTime);
}

// Copies the current row's fields into a record that stays valid when the set moves on or closes.
CVXAction CVXActionSet::GetAction() const
{
    CVXAction a;
    a.Action = m_Action;
    a.InUse = m_InUse;
    a.Type = m_Type;
    a.TriggerImmediateFollowOn = m_TriggerImmediateFollowOn;
    a.ImmediateFollowOnAction = m_ImmediateFollowOnAction;
    a.ImmediateFollowOnOwner = m_ImmediateFollowOnOwner;
    a.TriggerDocumentProduction = m_TriggerDocumentProduction;
    a.DocumentTemplate = m_DocumentTemplate;
    a.ChangeDefaultTime = m_ChangeDefaultTime;
    a.DefaultActionTime = m_DefaultActionTime;
    a.MaximumActionTime = m_MaximumActionTime;
    return a;
}

// Only fills the fields; the row is written by the Update() that follows an Edit() or AddNew().
// The record is taken as it is, so a caller wanting meaningless fields cleared calls Normalize()
// first.
void CVXActionSet::SetAction(const CVXAction& a)
{
    m_Action = a.Action;
    m_InUse = a.InUse;
    m_Type = a.Type;
    m_TriggerImmediateFollowOn = a.TriggerImmediateFollowOn;
    m_ImmediateFollowOnAction = a.ImmediateFollowOnAction;
    m_ImmediateFollowOnOwner = a.ImmediateFollowOnOwner;
    m_TriggerDocumentProduction = a.TriggerDocumentProduction;
    m_DocumentTemplate = a.DocumentTemplate;
    m_ChangeDefaultTime = a.ChangeDefaultTime;
    m_DefaultActionTime = a.DefaultActionTime;
    m_MaximumActionTime = a.MaximumActionTime;
}

// True only for a count of exactly 0. A failed count gives -1 and so reads as used, which keeps
// the definition.
bool CVXActionSet::IsActionUnused(const QString& action)
{
    return VXCount(QStringLiteral("SELECT COUNT(*) FROM [Applicant_Action] WHERE [Action] = ?"), {action}) == 0;
}

// Deletes the current definition with its responses and clears the follow-ons that name it, all in
// one transaction: either everything is changed or nothing is. False means the definition was kept
// and, in the cases handled here, the user has been told why.
bool CVXActionSet::SafeDelete()
{
    // Copied before the delete, so the later statements do not depend on what the set's field
    // holds once the row is gone.
    const QString action = m_Action;
    CDatabase& db = *m_pDatabase;
    CTransaction transaction(db);
    try {
        transaction.Started().ThrowIfFailed();
        // Checked again inside the transaction, after the delete: it waits for a save in
        // progress that holds the action (SQLite's takes the write lock), so an applicant action
        // recorded since the list's check is counted and keeps the definition.
        Delete();
        // Asked on the transaction's own connection rather than through VXCount(), so that a
        // failure throws into the handler below and rolls the delete back.
        const QVariant uses =
            db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM [Applicant_Action] WHERE [Action] = ?"), {action});
        if (uses.toLongLong() != 0) {
            // Brings back the definition deleted above.
            transaction.Rollback();
            AfxMessageBox(kActionInUseMessage, MB_OK);
            return false;
        }
        // The definition's own responses go first, so the update after it meets only responses of
        // other actions.
        db.ExecuteSQL(QStringLiteral("DELETE FROM [validVXAction_Response] WHERE [Action] = ?"), {action});
        // Another action's response may lead to the deleted one. The response itself stays, but
        // its trigger, action and owner are cleared together so that it no longer starts an action
        // that does not exist.
        db.ExecuteSQL(
            QStringLiteral("UPDATE [validVXAction_Response] SET [TriggerFollowOnAction] = FALSE, [FollowOnAction] = '', "
                           "[FollowOnOwner] = '' WHERE [FollowOnAction] = ?"),
            {action});
        // The same for definitions whose immediate follow-on was the deleted action.
        db.ExecuteSQL(
            QStringLiteral("UPDATE [validVXAction] SET [TriggerImmediateFollowOn] = FALSE, [ImmediateFollowOnAction] = '', "
                           "[ImmediateFollowOnOwner] = '' WHERE [ImmediateFollowOnAction] = ?"),
            {action});
        // A commit that fails throws as well, so true is returned only once the changes are
        // committed.
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcRecruitment).noquote() << "Deleting an action definition failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CVXActionResponseSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Action]", m_Action);
    RFX_Text(pFX, "[Response]", m_Response);
    RFX_Bool(pFX, "[InUse]", m_InUse);
    RFX_Bool(pFX, "[TriggerFollowOnAction]", m_TriggerFollowOnAction);
    RFX_Text(pFX, "[FollowOnAction]", m_FollowOnAction);
    RFX_Text(pFX, "[FollowOnOwner]", m_FollowOnOwner);
}

// The action's name is not copied, as CVXActionDetail has no field for it; the caller has to know
// which action the response belongs to.
CVXActionDetail CVXActionResponseSet::GetObject() const
{
    CVXActionDetail d;
    d.Response = m_Response;
    d.InUse = m_InUse;
    d.TriggerFollowOnAction = m_TriggerFollowOnAction;
    d.FollowOnAction = m_FollowOnAction;
    d.FollowOnOwner = m_FollowOnOwner;
    return d;
}

// Counts the pair, because the same response text may belong to several actions: "Yes" recorded
// for one action does not keep the "Yes" of another. As with actions, a failed count reads as
// used.
bool CVXActionResponseSet::IsResponseUnused(const QString& action, const QString& response)
{
    return VXCount(QStringLiteral("SELECT COUNT(*) FROM [Applicant_Action] WHERE [Action] = ? AND [Response] = ?"),
                   {action, response})
        == 0;
}

bool CVXActionResponseSet::SafeDelete()
{
    if (!IsUnused())
        return false;
    return CBaseSet::SafeDelete();
}

// Binds only the key and the link, so an update through this set cannot overwrite the applicant's
// other details.
void CVXApplicantEmpIDset::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ApplicantID]", m_ApplicantID);
    RFX_Long(pFX, "[EmpID]", m_EmpID);
}

// Meant to run inside the caller's transaction, as a lock taken by a statement lasts only as long
// as its transaction. It throws when the applicant is gone, so the caller's save stops there.
void CVXApplicantEmpIDset::LockApplicant(long applicantId)
{
    if (!m_pDatabase)
        m_pDatabase = CAppDatabase::Get(false);
    // Setting the column to its own value changes no data, but it is a write and takes the
    // database's write lock or row lock. The number of rows matched also tells whether the
    // applicant exists: 0 means it was deleted.
    if (m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE [Applicant] SET [EmpID] = [EmpID] WHERE [ApplicantID] = ?"),
                                {qlonglong(applicantId)})
        == 0)
        throw CDBException(QStringLiteral("The applicant %1 no longer exists.").arg(applicantId));
}

// Links the applicant to the employee, or throws. With applicant 12 unlinked, a save for employee
// 70 updates one row and returns; a later save for employee 71 matches none and is refused with a
// message naming 12 and 70. Saving 70 again still matches, so repeating the same link is no error.
void CVXApplicantEmpIDset::OpenForApplicant(long applicantId, long empId)
{
    if (!m_pDatabase)
        m_pDatabase = CAppDatabase::Get(false);
    CDatabase& db = *m_pDatabase;
    // Two users may convert the same applicant at once: the link is written only while the
    // row holds none, so the first save links it and the second, finding the link made, is
    // refused and one applicant does not become two employees.
    if (db.ExecuteSQL(QStringLiteral("UPDATE [Applicant] SET [EmpID] = ? WHERE [ApplicantID] = ? AND ([EmpID] = 0 OR "
                                     "[EmpID] IS NULL OR [EmpID] = ?)"),
                      {qlonglong(empId), qlonglong(applicantId), qlonglong(empId)})
        == 1)
        return;
    // Reached only when no row was updated; this finds out whether the applicant is missing or
    // already linked elsewhere.
    const QVariant linked =
        db.ScalarQuery(QStringLiteral("SELECT [EmpID] FROM [Applicant] WHERE [ApplicantID] = ?"), {qlonglong(applicantId)});
    // A row with a null link would have matched the update above, so null here means that no row
    // was found.
    if (linked.isNull())
        throw CDBException(QStringLiteral("The applicant %1 no longer exists.").arg(applicantId));
    throw CDBException(kApplicantConvertedMessage.arg(applicantId).arg(linked.toLongLong()));
}

// Removes the link from the employee's side: the first applicant by ApplicantID that holds this
// employee gets 0, which OpenForApplicant() accepts as unlinked. When no applicant holds the
// employee, nothing is written.
void CVXApplicantEmpIDset::OpenForEmployee(long empId)
{
    if (!m_pDatabase)
        m_pDatabase = CAppDatabase::Get(false);
    // Set before Open(), whose statement takes its "?" from here.
    m_params = {qlonglong(empId)};
    Open(dynaset, QStringLiteral("[Applicant] WHERE [EmpID] = ? ORDER BY [ApplicantID]"), none);
    if (!IsEOF()) {
        Edit();
        m_EmpID = 0;
        Update();
    }
    Close();
}

// Gives 0 both when the applicant has no employee and when the row is missing or cannot be read,
// so 0 alone does not prove that the applicant exists.
long CVXApplicantEmpIDset::GetEmployeeId(long applicantId)
{
    if (!OpenRead(this, QStringLiteral("[Applicant] WHERE [ApplicantID] = ?"), {qlonglong(applicantId)}))
        return 0;
    // Taken before Close(), so the result does not depend on the field after the set is closed.
    const long id = IsEOF() ? 0 : m_EmpID;
    Close();
    return id;
}

void CVXSourceSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Source]", m_Source);
    RFX_Bool(pFX, "[InUse]", m_InUse);
}

// Applicants hold the source as text, so the count compares that text with the current row's
// source.
bool CVXSourceSet::SafeDelete()
{
    const long uses = VXCount(QStringLiteral("SELECT COUNT(*) FROM [Applicant] WHERE [Source] = ?"), {m_Source});
    // Any count but 0 refuses the delete: 3 shows the in-use message, while -1 refuses without it,
    // because the number of uses is then unknown.
    if (uses != 0) {
        if (uses > 0)
            AfxMessageBox(kSourceInUseMessage, MB_OK);
        return false;
    }
    return CBaseSet::SafeDelete();
}
