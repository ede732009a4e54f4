#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

class CSystemParameters;
struct CDiaryActionRequest;

// The personnel action diary without its windows: the system actions, the list's query,
// the writes of actions and of diary access, the filter's dates and the printed notes.
// Every function that reads or writes works on the first shared connection.

// ---- system actions -------------------------------------------------------------------

// The six kinds of system action, by the string id that names each everywhere (348 is none).
enum : unsigned {
    IDS_DIARY_APPRAISAL = 345,
    IDS_DIARY_GRIEVANCE = 346,
    IDS_DIARY_DISCIPLINARY = 347,
    IDS_DIARY_NOTES = 349,
    IDS_DIARY_BENEFIT = 350,
    IDS_DIARY_CAR = 351,
};

// One kind: its [ActionType] text, its switch in the system parameters and the employee
// page (by its tab caption's string id) that Select opens for it.
struct CSystemActionKind {
    unsigned stringId;
    const char* text;
    bool CSystemParameters::*on;
    unsigned pageCaptionId;
    const char* pageCaption;
};
const std::vector<CSystemActionKind>& SystemActionKinds();
const CSystemActionKind* SystemActionById(unsigned stringId);
// The kind whose text equals the type exactly (case counts), or null.
const CSystemActionKind* SystemActionByType(const QString& actionType);
// False only for a system action whose switch is off: such actions are kept but not listed.
bool IsActionVisible(const QString& actionType, const CSystemParameters& parameters);
// The texts of the kinds and of the pages they open, in the string table.
void RegisterDiaryStrings();

// ---- one action -----------------------------------------------------------------------

struct CDiaryAction {
    long id = 0;
    QString userId;
    QString actionDate; // "yyyy-mm-dd hh:mm:ss" as the record set holds it
    QString actionTime;
    long empId = 0;
    QString lookupDate; // the same form, or empty
    QString actionType;
    long noteId = 0;
    bool closed = false;
    QString narrative;
};

// "%d - %s %s": the employee's id, first name and surname.
QString DiaryEmployeeText(long empId, const QString& firstname, const QString& surname);
// The employee text of an employee that exists and the signed-on user may see, else empty.
QString ReadDiaryEmployeeText(long empId);
// The first line of a text (up to its first line break).
QString FirstLine(const QString& text);

std::optional<CDiaryAction> LoadDiaryAction(long actionId, QString* error = nullptr);
// Writes a new action (its key the highest plus one, taken inside the writing transaction;
// the key is set in `action`) or the user, date, time, type, closed state and notes of an
// existing one (its employee, lookup date and note id never change). One transaction; a
// failure is rolled back and its text given in `error`.
bool AddDiaryAction(CDiaryAction& action, QString* error);
bool UpdateDiaryAction(const CDiaryAction& action, QString* error);

// ---- the list ---------------------------------------------------------------------------

// What the diary window lists, and in which order.
struct CDiaryFilter {
    QString user;   // initials, "<<ALL>>" or empty
    QString action; // an action text, "<<ALL>>" or empty
    long empId = 0; // 0: every employee
    bool includeClosed = false;
    bool includeOverdue = true;
    QString startDate; // yyyy-mm-dd (a time may follow), or empty
    QString endDate;
    int dateOption = 3; // 0 Today, 1 This Week, 2 This Month, 3 Between, 4 For the next
    int days = 7;
    int sortColumn = 0; // list column 0 to 6
    bool ascending = true;
};
inline const QString kDiaryAll = QStringLiteral("<<ALL>>");

// A new window's filter: the user's own open actions up to today plus six days, overdue
// ones included, for `empId` (0: every employee).
CDiaryFilter DefaultDiaryFilter(const QString& initials, long empId, const QDate& today);

struct CSqlText {
    QString sql;
    QVariantList params;
};
// The conditions and order that follow "[Action_Diary_Personnel]", values as "?" marks.
CSqlText BuildDiaryQuery(const CDiaryFilter& filter, const QDate& today);

// One listed row: the action and its employee text.
struct CDiaryListRow {
    CDiaryAction action;
    QString employee;
};
struct CDiaryList {
    std::vector<CDiaryListRow> rows;
    bool truncated = false; // more actions matched than the list holds
    bool failed = false;    // the query was refused (the reason has been shown)
};
inline constexpr int kDiaryListLimit = 1000;
// The actions the filter selects that the signed-on user may see: actions of no employee,
// and actions of employees the user's access lets through (none when it cannot be read).
// System actions whose switch is off are left out; at most `limit` rows.
CDiaryList ReadDiaryList(const CDiaryFilter& filter, const QDate& today, const CSystemParameters& parameters,
                         int limit = kDiaryListLimit);

// Whether the user has an open action (false when that cannot be read).
bool HasOpenDiaryActionsFor(const QString& initials);

// ---- actions of a record ------------------------------------------------------------------

// The one statement DeleteDiaryActions runs, or nothing when it must delete nothing: no
// condition at all; a lookup date given that is no date; a kind kept by its lookup date
// without a valid one, or "Notes" without a note id (either would match every action of
// that kind of the employee).
std::optional<CSqlText> BuildDeleteDiaryActions(long empId, const QString& lookupDisplayDate, unsigned actionStringId,
                                                long noteId);
// Deletes the actions that match every condition given; false when it deleted nothing by
// rule. A database failure is thrown as CDBException.
bool DeleteDiaryActions(long empId, const QString& lookupDisplayDate, unsigned actionStringId, long noteId);
// How many actions a record dialog's record has (its kind's text, the employee, and the
// lookup date in the database's form, or the note's id).
int CountDiaryActions(const CDiaryActionRequest& request);

// Deletes the actions in one transaction; false with the driver's text on failure.
bool DeleteDiaryActionsById(const QList<long>& ids, QString* error);
// Gives every action to `user` in one statement; false with the driver's text on failure.
bool ReassignDiaryActions(const QList<long>& ids, const QString& user, QString* error);

// ---- the filter's dates -----------------------------------------------------------------

// The dates of a date option on `today` (yyyy-mm-dd texts). Option 3 (Between) moves the
// dates only for a days value other than 0; `days` is the days field's number.
void CalculateDiaryDates(int option, const QDate& today, int days, QString* start, QString* end);

// ---- choices ---------------------------------------------------------------------------

// The initials of every user, in order, leaving out `except` when given.
QStringList DiaryUsers(const QString& except = QString());
// The user's own action types, [validPersonnelAction], in order: those in use, or all.
QStringList PersonnelActionTypes(bool inUseOnly);

// ---- diary access ------------------------------------------------------------------------

// The diaries a user may choose in the filter: for ADMIN (as signed on) "<<ALL>>" and every
// user; for anyone else the diaries granted to him and then his own.
QStringList DiaryUserChoices(const QString& initials, bool isAdmin);
// The users whose diaries may be granted to `user`: every user but ADMIN and himself.
QStringList GrantableDiaries(const QString& user);
// The diaries granted to `user`.
QStringList GrantedDiaries(const QString& user);
// Replaces the grants of `user` by `diaries` (those that still name a user) in one
// transaction; false with the driver's text on failure, and nothing changed.
bool SaveDiaryAccess(const QString& user, const QStringList& diaries, QString* error);

// ---- the printed diary ---------------------------------------------------------------------

// The notes of the actions, by key (an action deleted meanwhile has none).
QHash<long, QString> ReadDiaryNarratives(const QList<long>& ids);
// The notes cut into the printed lines: at a line break, else at the last blank within 68
// characters, else after 67 characters.
QStringList WrapDiaryNotes(const QString& notes);
