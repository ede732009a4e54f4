#include "DiaryRules.h"

#include "DiarySets.h"

#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/IdKeys.h"
#include "framework/RecordFieldExchange.h"
#include "framework/RecordGuard.h"
#include "lookups/SystemParameters.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "session/DeptLoc.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>

namespace {

const QString kTable = QStringLiteral("[Action_Diary_Personnel]");
const QString kMissingAction = QStringLiteral("This action is no longer available. It may have been deleted by another user.");

QString Column(const char* name)
{
    return kTable + QStringLiteral(".[") + QLatin1StringView(name) + u']';
}

QVariant Id(long id)
{
    return QVariant(qlonglong(id));
}

// The stored form of a date text that the filter or a record holds.
QString StoredDate(const QString& text)
{
    return DbDate::ToStored(text.trimmed());
}

// The list's read: every action column and the employee's name, bound by position.
class CDiaryListSet : public CBaseSet {
public:
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Long(pFX, "[ActionID]", a.id);
        RFX_Text(pFX, "[UserID]", a.userId);
        RFX_TextNullDate(pFX, "[ActionDate]", a.actionDate);
        RFX_Text(pFX, "[ActionTime]", a.actionTime);
        RFX_Long(pFX, "[EmpID]", a.empId);
        RFX_TextNullDate(pFX, "[LookupDate]", a.lookupDate);
        RFX_Text(pFX, "[ActionType]", a.actionType);
        RFX_Long(pFX, "[NoteID]", a.noteId);
        RFX_Bool(pFX, "[Status]", a.closed);
        RFX_LongText(pFX, "[Narrative]", a.narrative);
        RFX_Long(pFX, "[empid]", employeeId);
        RFX_Text(pFX, "[Firstname]", firstname);
        RFX_Text(pFX, "[Surname]", surname);
    }
    CDiaryAction a;
    long employeeId = 0;
    QString firstname;
    QString surname;
};

CDiaryAction FromSet(const CDiaryActionPersonnelSet& set)
{
    CDiaryAction a;
    a.id = set.m_ActionID;
    a.userId = set.m_UserID;
    a.actionDate = set.m_ActionDate;
    a.actionTime = set.m_ActionTime;
    a.empId = set.m_EmpID;
    a.lookupDate = set.m_LookupDate;
    a.actionType = set.m_ActionType;
    a.noteId = set.m_NoteID;
    a.closed = set.m_Status;
    a.narrative = set.m_Narrative;
    return a;
}

// The fields every save writes.
void WriteEditable(CDiaryActionPersonnelSet& set, const CDiaryAction& a)
{
    set.m_ActionType = a.actionType;
    set.m_UserID = a.userId;
    set.m_ActionDate = a.actionDate;
    set.m_ActionTime = a.actionTime;
    set.m_Status = a.closed;
    set.m_Narrative = a.narrative;
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Runs `work` in one transaction on the first shared connection: committed when it
// returns, rolled back when it throws, the driver's text then in `error`.
bool RunInTransaction(const std::function<void(CDatabase&)>& work, QString* error)
{
    CTransaction transaction(*CAppDatabase::Get(false));
    if (!transaction.IsActive()) {
        SetError(error, transaction.Started().Text());
        return false;
    }
    try {
        work(transaction.Db());
    } catch (const CDBException& e) {
        transaction.Rollback();
        SetError(error, e.m_strError);
        return false;
    }
    const CResult committed = transaction.Commit();
    if (!committed)
        SetError(error, committed.Text());
    return committed.IsOk();
}

// The conditions of the filter (with their leading " WHERE " or " AND ") and the order.
struct QueryParts {
    QString where;
    QString order;
    QVariantList params;
};

QueryParts DiaryQueryParts(const CDiaryFilter& f, const QDate& today)
{
    QueryParts q;
    const auto lead = [&q] { return q.where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "); };
    const auto chosen = [](const QString& value) { return !value.isEmpty() && value != kDiaryAll; };
    if (chosen(f.user)) {
        q.where += lead() + Column("UserID") + QStringLiteral(" = ?");
        q.params << f.user;
    }
    if (chosen(f.action)) {
        q.where += lead() + Column("ActionType") + QStringLiteral(" = ?");
        q.params << f.action;
    }
    if (f.empId != 0) {
        q.where += lead() + Column("EmpID") + QStringLiteral(" = ?");
        q.params << Id(f.empId);
    }
    if (!f.includeClosed)
        q.where += lead() + Column("Status") + QStringLiteral(" = FALSE");
    const bool start = !f.startDate.trimmed().isEmpty();
    const bool end = !f.endDate.trimmed().isEmpty();
    if (start || end) {
        if (start) {
            q.where += lead() + u'(' + (f.includeOverdue ? QStringLiteral("(") : QString()) + Column("ActionDate")
                + QStringLiteral(" >= ?");
            q.params << StoredDate(f.startDate);
        }
        if (end) {
            q.where += start ? QStringLiteral(" AND ") : lead() + u'(' + (f.includeOverdue ? QStringLiteral("(") : QString());
            q.where += Column("ActionDate") + QStringLiteral(" <= ?)");
            q.params << StoredDate(f.endDate);
        } else {
            q.where += u')';
        }
        if (f.includeOverdue) {
            q.where += QStringLiteral(" OR (") + Column("ActionDate") + QStringLiteral(" < ? AND ") + Column("Status")
                + QStringLiteral(" = FALSE))");
            q.params << DbDate::OfDay(today);
        }
    }
    static const char* const orderColumns[] = {"ActionDate", "ActionTime", "ActionType", "UserID", "EmpID", "Status"};
    const int sort = f.sortColumn >= 1 && f.sortColumn <= 5 ? f.sortColumn : 0;
    q.order = QStringLiteral(" ORDER BY ") + Column(orderColumns[sort])
        + (f.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + QStringLiteral(", ") + Column("ActionID")
        + QStringLiteral(" ASC");
    return q;
}

} // namespace

// ---- system actions ------------------------------------------------------------------------

const std::vector<CSystemActionKind>& SystemActionKinds()
{
    static const std::vector<CSystemActionKind> kinds = {
        {IDS_DIARY_APPRAISAL, "Appraisal", &CSystemParameters::m_Diary_QX_Appraisal, 324, "Appraisal"},
        {IDS_DIARY_GRIEVANCE, "Grievance", &CSystemParameters::m_Diary_QX_Grievance, 328, "Grievances"},
        {IDS_DIARY_DISCIPLINARY, "Disciplinary", &CSystemParameters::m_Diary_QX_Disciplinary, 327, "Disciplinary"},
        {IDS_DIARY_NOTES, "Notes", &CSystemParameters::m_Diary_QX_Notes, 330, "Notes"},
        {IDS_DIARY_BENEFIT, "Benefit", &CSystemParameters::m_Diary_QX_Benefit_End, 323, "Benefit 2"},
        {IDS_DIARY_CAR, "Company Car", &CSystemParameters::m_Diary_QX_Car_Return, 326, "Car History"},
    };
    return kinds;
}

const CSystemActionKind* SystemActionById(unsigned stringId)
{
    for (const CSystemActionKind& kind : SystemActionKinds())
        if (kind.stringId == stringId)
            return &kind;
    return nullptr;
}

const CSystemActionKind* SystemActionByType(const QString& actionType)
{
    for (const CSystemActionKind& kind : SystemActionKinds())
        if (actionType == QLatin1StringView(kind.text))
            return &kind;
    return nullptr;
}

bool IsActionVisible(const QString& actionType, const CSystemParameters& parameters)
{
    const CSystemActionKind* kind = SystemActionByType(actionType);
    return !kind || parameters.*(kind->on);
}

void RegisterDiaryStrings()
{
    static const bool registered = [] {
        for (const CSystemActionKind& kind : SystemActionKinds())
            RegisterStrings(
                {{kind.stringId, QString::fromLatin1(kind.text)}, {kind.pageCaptionId, QString::fromLatin1(kind.pageCaption)}});
        return true;
    }();
    Q_UNUSED(registered);
}

// ---- one action ------------------------------------------------------------------------------

QString DiaryEmployeeText(long empId, const QString& firstname, const QString& surname)
{
    return QStringLiteral("%1 - %2 %3").arg(empId).arg(firstname, surname);
}

QString ReadDiaryEmployeeText(long empId)
{
    if (empId == 0)
        return QString();
    // Only an employee the user may see is named (the id may come from a typed filter).
    const CAccessFilter access = Session().AccessFilter();
    QString sql =
        QStringLiteral("SELECT [Employee].[Firstname], [Employee].[Surname] FROM [Employee] WHERE [Employee].[empid] = ?");
    QVariantList params{Id(empId)};
    if (!access.sql.isEmpty()) {
        sql += QStringLiteral(" AND (") + access.sql + u')';
        params += access.params;
    }
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery q = db->Prepare(sql);
        db->Exec(q, params);
        if (q.next())
            return DiaryEmployeeText(empId, q.value(0).toString(), q.value(1).toString());
    } catch (const CDBException&) {
    }
    return QString();
}

QString FirstLine(const QString& text)
{
    const qsizetype br = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return br < 0 ? text : text.left(br);
}

std::optional<CDiaryAction> LoadDiaryAction(long actionId, QString* error)
{
    CDiaryActionPersonnelSet set(CAppDatabase::Get(false));
    set.m_params = {Id(actionId)};
    try {
        set.Open(CRecordset::snapshot, kTable + QStringLiteral(" WHERE ") + Column("ActionID") + QStringLiteral(" = ?"),
                 CRecordset::readOnly);
    } catch (const CDBException& e) {
        SetError(error, e.m_strError);
        return std::nullopt;
    }
    if (set.IsEOF()) {
        SetError(error, kMissingAction);
        return std::nullopt;
    }
    return FromSet(set);
}

bool AddDiaryAction(CDiaryAction& action, QString* error)
{
    long next = 0;
    const bool saved = RunInTransaction(
        [&](CDatabase& db) {
            // The employee first, as his delete locks him first: an action is not kept for an
            // employee another user deleted meanwhile.
            if (action.empId != 0) {
                if (const QString refusal = EmployeeGuard(action.empId).Apply(db); !refusal.isEmpty())
                    throw CDBException(refusal);
            }
            // The key is taken inside the transaction that writes the row.
            next = IdKey::DiaryAction().Next(db);
            CDiaryActionPersonnelSet set(&db);
            set.Open(CRecordset::dynaset, kTable + QStringLiteral(" WHERE 1 = 0"));
            set.AddNew();
            set.m_ActionID = next;
            set.m_EmpID = action.empId;
            set.m_LookupDate = action.lookupDate;
            set.m_NoteID = action.noteId;
            WriteEditable(set, action);
            set.Update();
        },
        error);
    if (saved)
        action.id = next;
    return saved;
}

bool UpdateDiaryAction(const CDiaryAction& action, QString* error)
{
    return RunInTransaction(
        [&](CDatabase& db) {
            CDiaryActionPersonnelSet set(&db);
            set.m_params = {Id(action.id)};
            set.Open(CRecordset::dynaset, kTable + QStringLiteral(" WHERE ") + Column("ActionID") + QStringLiteral(" = ?"));
            if (set.IsEOF())
                throw CDBException(kMissingAction);
            set.Edit();
            WriteEditable(set, action);
            set.Update();
        },
        error);
}

// ---- the list ---------------------------------------------------------------------------------

CDiaryFilter DefaultDiaryFilter(const QString& initials, long empId, const QDate& today)
{
    CDiaryFilter f;
    f.user = initials;
    f.empId = empId;
    f.endDate = DbDate::OfDay(today.addDays(6));
    return f;
}

CSqlText BuildDiaryQuery(const CDiaryFilter& filter, const QDate& today)
{
    const QueryParts q = DiaryQueryParts(filter, today);
    return {kTable + q.where + q.order, q.params};
}

CDiaryList ReadDiaryList(const CDiaryFilter& filter, const QDate& today, const CSystemParameters& parameters, int limit)
{
    CDiaryList list;
    QueryParts q = DiaryQueryParts(filter, today);
    // Only actions of no employee, or of an employee the user may see.
    const CAccessFilter accessFilter = Session().AccessFilter();
    const QString& access = accessFilter.sql;
    const QVariantList& accessParams = accessFilter.params;
    if (!access.isEmpty()) {
        q.where += (q.where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("(")
            + Column("EmpID") + QStringLiteral(" = 0 OR ") + Column("EmpID") + QStringLiteral(" IS NULL OR (") + access
            + QStringLiteral("))");
        q.params += accessParams;
    }
    const QString sql =
        QStringLiteral(
            "SELECT [Action_Diary_Personnel].[ActionID], [Action_Diary_Personnel].[UserID], "
            "[Action_Diary_Personnel].[ActionDate], [Action_Diary_Personnel].[ActionTime], [Action_Diary_Personnel].[EmpID], "
            "[Action_Diary_Personnel].[LookupDate], [Action_Diary_Personnel].[ActionType], [Action_Diary_Personnel].[NoteID], "
            "[Action_Diary_Personnel].[Status], [Action_Diary_Personnel].[Narrative], [Employee].[empid], "
            "[Employee].[Firstname], "
            "[Employee].[Surname] FROM [Action_Diary_Personnel] LEFT JOIN [Employee] ON [Employee].[empid] = "
            "[Action_Diary_Personnel].[EmpID]")
        + q.where + q.order;
    CDiaryListSet set;
    set.m_params = q.params;
    if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly)) {
        list.failed = true;
        return list;
    }
    for (; !set.IsEOF(); set.MoveNext()) {
        if (!IsActionVisible(set.a.actionType, parameters))
            continue;
        if (static_cast<int>(list.rows.size()) >= limit) {
            list.truncated = true;
            break;
        }
        const bool found = set.a.empId != 0 && !set.IsFieldNull(&set.employeeId);
        list.rows.push_back({set.a, found ? DiaryEmployeeText(set.a.empId, set.firstname, set.surname) : QString()});
    }
    set.Close();
    return list;
}

bool HasOpenDiaryActionsFor(const QString& initials)
{
    try {
        // One row answers: a count would read every open action of the user.
        return CAppDatabase::Get(false)->HasRow(
            QStringLiteral("SELECT 1 FROM [Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[UserID] = ? "
                           "AND [Action_Diary_Personnel].[Status] = FALSE"),
            {initials});
    } catch (const CDBException&) {
        return false;
    }
}

// ---- actions of a record -------------------------------------------------------------------------

std::optional<CSqlText> BuildDeleteDiaryActions(long empId, const QString& lookupDisplayDate, unsigned actionStringId,
                                                long noteId)
{
    QString lookup = lookupDisplayDate.trimmed();
    if (!DisplayDateToDb(lookup))
        return std::nullopt;
    QString type;
    if (actionStringId != 0) {
        const CSystemActionKind* kind = SystemActionById(actionStringId);
        type = kind ? QString::fromLatin1(kind->text) : LoadString(actionStringId);
        if (type.isEmpty())
            return std::nullopt;
        if (actionStringId == IDS_DIARY_NOTES ? noteId == 0 : lookup.isEmpty())
            return std::nullopt;
    }
    CSqlText s{QStringLiteral("DELETE FROM [Action_Diary_Personnel]"), {}};
    const auto add = [&s](const QString& term, const QVariant& value) {
        s.sql += (s.params.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + term;
        s.params << value;
    };
    if (empId != 0)
        add(Column("EmpID") + QStringLiteral(" = ?"), Id(empId));
    if (!lookup.isEmpty())
        add(Column("LookupDate") + QStringLiteral(" = ?"), StoredDate(lookup));
    if (!type.isEmpty())
        add(Column("ActionType") + QStringLiteral(" = ?"), type);
    if (noteId != 0)
        add(Column("NoteID") + QStringLiteral(" = ?"), Id(noteId));
    if (s.params.isEmpty())
        return std::nullopt;
    return s;
}

bool DeleteDiaryActions(long empId, const QString& lookupDisplayDate, unsigned actionStringId, long noteId)
{
    const std::optional<CSqlText> statement = BuildDeleteDiaryActions(empId, lookupDisplayDate, actionStringId, noteId);
    if (!statement)
        return false;
    CAppDatabase::Get(false)->ExecuteSQL(statement->sql, statement->params);
    return true;
}

int CountDiaryActions(const CDiaryActionRequest& request)
{
    const QString type = request.actionType.isEmpty() ? LoadString(request.recordTypeId) : request.actionType;
    const bool notes = request.recordTypeId == IDS_DIARY_NOTES;
    const QString lookup = StoredDate(request.lookupDate);
    if (type.isEmpty() || request.empId == 0 || (notes ? request.noteId == 0 : lookup.isEmpty()))
        return 0;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM [Action_Diary_Personnel] WHERE ") + Column("EmpID")
        + QStringLiteral(" = ? AND ") + Column("ActionType") + QStringLiteral(" = ? AND ");
    QVariantList params{Id(request.empId), type};
    if (notes) {
        sql += Column("NoteID") + QStringLiteral(" = ?");
        params << Id(request.noteId);
    } else {
        sql += Column("LookupDate") + QStringLiteral(" = ?");
        params << lookup;
    }
    try {
        return static_cast<int>(CAppDatabase::Get(false)->ScalarQuery(sql, params).toLongLong());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return 0;
    }
}

namespace {

// "(?, ?, ...)" for the ids, and the ids as values.
QString IdList(const QList<long>& ids, QVariantList* params)
{
    QStringList marks;
    for (long id : ids) {
        marks << QStringLiteral("?");
        *params << Id(id);
    }
    return u'(' + marks.join(QStringLiteral(", ")) + u')';
}

// Runs the statement in a transaction of its own.
bool ExecuteInTransaction(const QString& sql, const QVariantList& params, QString* error)
{
    return RunInTransaction([&](CDatabase& db) { db.ExecuteSQL(sql, params); }, error);
}

} // namespace

bool DeleteDiaryActionsById(const QList<long>& ids, QString* error)
{
    if (ids.isEmpty())
        return true;
    QVariantList params;
    const QString list = IdList(ids, &params);
    return ExecuteInTransaction(QStringLiteral("DELETE FROM [Action_Diary_Personnel] WHERE ") + Column("ActionID")
                                    + QStringLiteral(" IN ") + list,
                                params, error);
}

bool ReassignDiaryActions(const QList<long>& ids, const QString& user, QString* error)
{
    if (ids.isEmpty())
        return true;
    QVariantList params{user};
    const QString list = IdList(ids, &params);
    return ExecuteInTransaction(QStringLiteral("UPDATE [Action_Diary_Personnel] SET [UserID] = ? WHERE ") + Column("ActionID")
                                    + QStringLiteral(" IN ") + list,
                                params, error);
}

// ---- the filter's dates -----------------------------------------------------------------------------

void CalculateDiaryDates(int option, const QDate& today, int days, QString* start, QString* end)
{
    const auto text = [](const QDate& d) { return DbDate::OfDay(d); };
    switch (option) {
    case 0:
        *start = *end = text(today);
        break;
    case 1: {
        // Sunday is the first day of the week, Saturday the last.
        const int dayOfWeek = today.dayOfWeek() % 7 + 1;
        *start = text(today.addDays(-(dayOfWeek - 1)));
        *end = text(today.addDays(7 - dayOfWeek));
        break;
    }
    case 2:
        *start = text(QDate(today.year(), today.month(), 1));
        *end = text(QDate(today.year(), today.month(), today.daysInMonth()));
        break;
    case 3:
        if (days != 0) {
            *start = text(today);
            *end = text(today.addDays(days - 1));
        }
        break;
    case 4:
        *start = text(today);
        *end = text(today.addDays(days - 1));
        break;
    default:
        break;
    }
}

// ---- diary access ---------------------------------------------------------------------------------

namespace {

QStringList ReadTexts(const QString& sql, const QVariantList& params)
{
    QStringList out;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery q = db->Prepare(sql);
        db->Exec(q, params);
        while (q.next())
            out << q.value(0).toString();
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    return out;
}

} // namespace

QStringList DiaryUsers(const QString& except)
{
    if (except.isEmpty())
        return ReadTexts(QStringLiteral("SELECT [Users].[Initials] FROM [Users] ORDER BY [Users].[Initials]"), {});
    return ReadTexts(
        QStringLiteral("SELECT [Users].[Initials] FROM [Users] WHERE [Users].[Initials] <> ? ORDER BY [Users].[Initials]"),
        {except});
}

QStringList PersonnelActionTypes(bool inUseOnly)
{
    return ReadTexts(QStringLiteral("SELECT [validPersonnelAction].[Action] FROM [validPersonnelAction]")
                         + (inUseOnly ? QStringLiteral(" WHERE [validPersonnelAction].[InUse] = TRUE") : QString())
                         + QStringLiteral(" ORDER BY [validPersonnelAction].[Action]"),
                     {});
}

QStringList DiaryUserChoices(const QString& initials, bool isAdmin)
{
    if (isAdmin) {
        QStringList users = DiaryUsers();
        users.prepend(kDiaryAll);
        return users;
    }
    QStringList users = GrantedDiaries(initials);
    users.removeAll(initials);
    users << initials;
    return users;
}

QStringList GrantableDiaries(const QString& user)
{
    return ReadTexts(
        QStringLiteral(
            "SELECT [Users].[Initials] FROM [Users] WHERE [Users].[Initials] NOT IN (?, ?) ORDER BY [Users].[Initials]"),
        {kAdminUser, user});
}

QStringList GrantedDiaries(const QString& user)
{
    return ReadTexts(
        QStringLiteral("SELECT [Action_Diary_Access].[Diary] FROM [Action_Diary_Access] WHERE [Action_Diary_Access].[UserID] = ? "
                       "ORDER BY [Action_Diary_Access].[Diary]"),
        {user});
}

bool SaveDiaryAccess(const QString& user, const QStringList& diaries, QString* error)
{
    return RunInTransaction(
        [&](CDatabase& db) {
            db.ExecuteSQL(QStringLiteral("DELETE FROM [Action_Diary_Access] WHERE [Action_Diary_Access].[UserID] = ?"), {user});
            // A ticked user deleted meanwhile gets no row.
            for (const QString& diary : diaries) {
                db.ExecuteSQL(
                    QStringLiteral(
                        "INSERT INTO [Action_Diary_Access] ([UserID], [Diary]) SELECT ?, [Users].[Initials] FROM [Users] "
                        "WHERE [Users].[Initials] = ?"),
                    {user, diary});
            }
        },
        error);
}

// ---- the printed diary -------------------------------------------------------------------------------

QHash<long, QString> ReadDiaryNarratives(const QList<long>& ids)
{
    QHash<long, QString> notes;
    constexpr qsizetype chunk = 500;
    try {
        CDatabase* db = CAppDatabase::Get(false);
        for (qsizetype from = 0; from < ids.size(); from += chunk) {
            QVariantList params;
            const QString list = IdList(ids.mid(from, chunk), &params);
            QSqlQuery q = db->Prepare(
                QStringLiteral("SELECT [Action_Diary_Personnel].[ActionID], [Action_Diary_Personnel].[Narrative] FROM "
                               "[Action_Diary_Personnel] WHERE [Action_Diary_Personnel].[ActionID] IN ")
                + list);
            db->Exec(q, params);
            while (q.next())
                notes.insert(static_cast<long>(q.value(0).toLongLong()), q.value(1).toString());
        }
    } catch (const CDBException&) {
        // Notes that cannot be read print empty.
    }
    return notes;
}

QStringList WrapDiaryNotes(const QString& notes)
{
    QStringList pieces;
    const qsizetype n = notes.size();
    qsizetype p = 0;
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    while (p < n) {
        const QString window = notes.mid(p, 68);
        qsizetype k = -1;
        for (qsizetype i = 0; i < window.size(); ++i) {
            if (isBreak(window[i])) {
                k = i;
                break;
            }
        }
        if (k >= 0) {
            pieces << notes.mid(p, k);
            p += k + 1;
            // A CR LF or LF CR pair, and two line feeds, are one break.
            if (p < n && isBreak(notes[p]))
                ++p;
        } else if (n - p >= 67) {
            k = window.lastIndexOf(u' ');
            if (k >= 0) {
                pieces << notes.mid(p, k);
                p += k + 1;
            } else {
                pieces << notes.mid(p, 67);
                p += 67;
            }
        } else {
            pieces << notes.mid(p);
            p = n;
        }
    }
    return pieces;
}
