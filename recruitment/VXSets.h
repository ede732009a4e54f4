#pragma once

#include "VXRecords.h"

#include "framework/BaseSet.h"

#include <QList>
#include <variant>

// One column of a recruitment table and the record member it is bound to: the column
// list of each table is written once and is the set's whole field exchange.
template <typename Record>
struct TVXColumn {
    enum class Kind { Text, Date, Memo, Long, Bool };
    const char* name;
    Kind kind;
    std::variant<QString Record::*, long Record::*, bool Record::*> member;
};

template <typename Record>
void BindVXColumns(CFieldExchange* pFX, const QList<TVXColumn<Record>>& columns, Record& record)
{
    using Kind = typename TVXColumn<Record>::Kind;
    for (const TVXColumn<Record>& c : columns) {
        const QAnyStringView name(c.name);
        switch (c.kind) {
        case Kind::Text:
            RFX_Text(pFX, name, record.*std::get<QString Record::*>(c.member));
            break;
        case Kind::Date:
            RFX_TextNullDate(pFX, name, record.*std::get<QString Record::*>(c.member));
            break;
        case Kind::Memo:
            RFX_LongText(pFX, name, record.*std::get<QString Record::*>(c.member));
            break;
        case Kind::Long:
            RFX_Long(pFX, name, record.*std::get<long Record::*>(c.member));
            break;
        case Kind::Bool:
            RFX_Bool(pFX, name, record.*std::get<bool Record::*>(c.member));
            break;
        }
    }
}

const QList<TVXColumn<CVXVacancy>>& VacancyColumns();
const QList<TVXColumn<CVXApplicant>>& ApplicantColumns();
const QList<TVXColumn<CVXApplicantAction>>& ApplicantActionColumns();

// [Vacancy]; the current row is held in a CVXVacancy.
class CVXVacancySet : public CBaseSet {
public:
    explicit CVXVacancySet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Vacancy]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { BindVXColumns(pFX, VacancyColumns(), m_vacancy); }

    void SetVacancy(const CVXVacancy& vacancy) { m_vacancy = vacancy; }
    CVXVacancy GetVacancy() const { return m_vacancy; }
    QString GetVacancyRef() const { return m_vacancy.VacancyRef; }
    QString GetPost() const { return m_vacancy.Post; }

    CVXVacancy m_vacancy;
};

// [Applicant] without [EmpID]; the current row is held in a CVXApplicant.
class CVXApplicantSet : public CBaseSet {
public:
    explicit CVXApplicantSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Applicant]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { BindVXColumns(pFX, ApplicantColumns(), m_applicant); }

    void SetFromObject(CVXApplicant applicant) { m_applicant = std::move(applicant); }
    CVXApplicant GetObject() const { return m_applicant; }

    CVXApplicant m_applicant;
};

// [Applicant_Action]; the current row is held in a CVXApplicantAction (its applicant name
// bound to no column).
class CVXApplicantActionSet : public CBaseSet {
public:
    explicit CVXApplicantActionSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Applicant_Action]"); }
    void DoFieldExchange(CFieldExchange* pFX) override { BindVXColumns(pFX, ApplicantActionColumns(), m_action); }

    void SetFromObject(const CVXApplicantAction& action) { m_action = action; }
    CVXApplicantAction GetObject() const { return m_action; }

    CVXApplicantAction m_action;
};

class CVXApplicantActionFilter;

// [Applicant_Action] joined with [Applicant] for the applicant's names; read-only.
class CVXApplicantActionWithNameSet : public CBaseSet {
public:
    explicit CVXApplicantActionWithNameSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Applicant_Action], [Applicant]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The join, then the filter's conditions (their values bound), and its order.
    void BuildFilter(const CVXApplicantActionFilter& filter);
    CVXApplicantAction GetObject() const { return m_action; }
    QString GetApplicantName() const { return m_applicant.GetDisplayName(); }

    CVXApplicantAction m_action;
    CVXApplicant m_applicant; // names only
};

// [validVXAction].
class CVXActionSet : public CBaseSet {
public:
    explicit CVXActionSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[validVXAction]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    CVXAction GetAction() const;
    void SetAction(const CVXAction& action);

    // Whether no applicant action records the action; a count that cannot be read
    // answers false (in use), so nothing is deleted unchecked.
    static bool IsActionUnused(const QString& action);
    bool IsUnused() const { return IsActionUnused(m_Action); }

    // Deletes the current action with its responses, and clears every follow-on that
    // names it, in one transaction; refuses an action in use ("Action is in use. Cannot
    // delete."). A failure is shown and undoes the whole.
    bool SafeDelete() override;

    QString m_Action;
    bool m_InUse = false;
    QString m_Type;
    bool m_TriggerImmediateFollowOn = false;
    QString m_ImmediateFollowOnAction;
    QString m_ImmediateFollowOnOwner;
    bool m_TriggerDocumentProduction = false;
    QString m_DocumentTemplate;
    bool m_ChangeDefaultTime = false;
    long m_DefaultActionTime = 0;
    long m_MaximumActionTime = 0;
};

// [validVXAction_Response].
class CVXActionResponseSet : public CBaseSet {
public:
    explicit CVXActionResponseSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[validVXAction_Response]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    CVXActionDetail GetObject() const;

    // Whether no applicant action records this response; a count that cannot be read
    // answers false (in use).
    static bool IsResponseUnused(const QString& action, const QString& response);
    bool IsUnused() const { return IsResponseUnused(m_Action, m_Response); }
    // Deletes the current response unless an applicant action records it (silently false).
    bool SafeDelete() override;

    QString m_Action;
    QString m_Response;
    bool m_InUse = false;
    bool m_TriggerFollowOnAction = false;
    QString m_FollowOnAction;
    QString m_FollowOnOwner;
};

inline const QString kApplicantConvertedMessage =
    QStringLiteral("Applicant %1 has already been made employee %2 by another user. The new employee is not saved.");

// The link of a converted applicant to its employee: [ApplicantID] and [EmpID] of [Applicant].
class CVXApplicantEmpIDset : public CBaseSet {
public:
    explicit CVXApplicantEmpIDset(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[Applicant]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Holds the applicant's row until the caller's transaction ends, so that a second user
    // converting it waits for the first; throws when there is no such applicant.
    void LockApplicant(long applicantId);
    // Records the employee an applicant became; throws when there is no such applicant,
    // it is already linked to another employee or the row cannot be written.
    void OpenForApplicant(long applicantId, long empId);
    // Clears the link of the first applicant (by id) that became this employee; throws
    // when the row cannot be written.
    void OpenForEmployee(long empId);
    // The employee an applicant became; 0 when none or no such applicant.
    long GetEmployeeId(long applicantId);

    long m_ApplicantID = 0;
    long m_EmpID = 0;
};

// [validVXSource], the sources applicants come through.
class CVXSourceSet : public CBaseSet {
public:
    explicit CVXSourceSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[validVXSource]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // Refuses a source an applicant holds ("Source is in use. Cannot delete.").
    bool SafeDelete() override;

    QString m_Source;
    bool m_InUse = false;
};

inline const QString kActionInUseMessage = QStringLiteral("Action is in use. Cannot delete.");
inline const QString kSourceInUseMessage = QStringLiteral("Source is in use. Cannot delete.");
