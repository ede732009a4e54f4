#pragma once

#include "employee/EmpWindowTypes.h"
#include "framework/Validation.h"
#include "session/DeptLoc.h"

#include <QAnyStringView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class CEmpDoc;
struct EmpShownField;

// The rules of the employee window, apart from its widgets: which pages a user gets,
// whether an employee is restricted, which commands are enabled, the caption, the drop
// of a document and which stored documents may be opened. The view (EmpView.h) asks
// these; the tests check them case by case.

// ---- The page table ---------------------------------------------------------------------

struct EmpPageSpec {
    EEmpPage page;
    const char* pageClass;               // the page's class, e.g. "CMainPage"
    const char* title;                   // the tab title
    bool forExisting = false;            // part of an existing employee's tabbed sheet
    bool forNew = false;                 // part of the new-employee wizard
    const char* profileColumn = nullptr; // the [v-profile] page column that governs it (nullptr: none)
    bool readOnlyByView = false;         // a list page the view makes read-only when its column is 2
    unsigned designerDialog = 0;         // the layout key of a page with user-defined controls (0: none)
};

// The pages in tab order.
std::span<const EmpPageSpec> EmpPageTable();
const EmpPageSpec& EmpPageSpecOf(EEmpPage page);
// A page by its class name.
std::optional<EEmpPage> FindEmpPage(QAnyStringView pageClass);
// The pages that carry user-defined controls, in their own order (Main, Address, Next Of
// Kin, Work, Work 2, Benefits, Leaver, Bank, Picture, Medical Details, Blank Page).
std::span<const EEmpPage> EmpDesignerPages();

// What the page set of one employee holds: each page of the table, whether it is in the
// sheet and whether the view makes it read-only.
struct EmpPageDecision {
    EEmpPage page;
    bool show = false;
    bool readOnly = false;
};

// The page set: for a new employee the wizard's pages (the user tab only when the Screen
// Designer has put controls on it); for an existing one the tabbed pages less those whose
// profile column is 1, the list pages at 2 read-only, and the Salary History page read-only
// too when [Salary] hides salary amounts; a restricted employee gets the Main page alone.
// `profileFlag` gives a profile column's value (0, 1 or 2).
std::vector<EmpPageDecision> DecideEmpPages(bool existing, bool restricted, bool blankHasControls,
                                            const std::function<int(const QString& column)>& profileFlag);

// The profile setting that hides the columns of [Employee] and [Employee2] a page holds
// (EmployeeFields): the page's own profile column; the Main page always shows, its personal
// details follow [Main]. Nothing for a page no setting governs.
const char* EmpPageColumnsSetting(EEmpPage page);
// The columns of [Employee] and [Employee2] (lower case) whose values the profile hides:
// those of the pages whose profile column is 1 that no page it shows holds too, the Main
// page's personal details when [Main] is 1, and every page's when [Total] is 1 (the Main
// page then shows the id and names alone). A merge file writes them empty.
QSet<QString> HiddenEmployeeColumns(const std::function<int(const QString& column)>& profileFlag);
// The columns of [Employee] and [Employee2] (lower case) not shown of an employee the user
// may not see in full: every one but the id and the names, whichever control (a user-defined
// one too) is bound to it.
const QSet<QString>& RestrictedEmployeeColumns();
// The columns of [Employee] (lower case) the Main page shows every user who may open the
// employee, however restricted: the id and the names, its fields declared not `.personal`.
const QSet<QString>& EmployeeIdentityColumns();
// The history tab that lists an employee's rows of `table` (brackets and case ignored), or
// none: whoever may not see the tab may see none of those rows' values elsewhere either.
std::optional<EEmpPage> EmpPageListing(QStringView table);
// Why a table that names an employee belongs to no tab (brackets and case ignored): the
// employee's own rows, whose columns their pages hide, the payroll export's copies, the
// diary and the recruitment records; null for any other table. Every table that names an
// employee is either listed by a tab (EmpPageListing) or here.
const char* EmpUnlistedTableReason(QStringView table);
// The history tabs that list one of the employee's tables (EmpPageListing), each once.
std::vector<EEmpPage> EmpListingPages();
// Whether the signed-on user's profile hides the history tab that lists the rows of `table`
// (EmpPageListing): no report, chart or export shows that user a value of those rows.
bool SignedOnProfileHidesRowsOf(QStringView table);
// Whether the signed-on user's profile shows the tab that lists an employee's bookings of
// `kind` (absences, holidays, course bookings): a question or notice that only advises about
// such bookings is asked of that user alone, while a refusal is every user's.
bool SignedOnSeesBookings(BookingKind kind);
// Whether a profile hides a page of the employee window: its profile column at 1, or [Total]
// at 1 (the Main page, always shown, reduces itself instead).
bool ProfileHidesEmpPage(EEmpPage page, const std::function<int(const QString& column)>& profileFlag);
// The fields that window `window` (a page's or record dialog's resource id) shows from the
// employee's other tables (EmpShownFields, EmployeeFields.h) and that a profile hides: those
// read from a table a page it hides lists, and the salary amounts when `salaryHidden`.
std::vector<const EmpShownField*> HiddenShownFields(unsigned window, const std::function<int(const QString& column)>& profileFlag,
                                                    bool salaryHidden);
// Whether a profile hides a column of a table (brackets and case ignored): one of [Employee]
// or [Employee2] that HiddenEmployeeColumns holds, or any column of a table whose listing tab
// it hides (EmpPageListing). What no file the program writes or reads for that user may carry.
bool ProfileHidesColumn(QStringView table, const QString& column, const std::function<int(const QString& column)>& profileFlag);
// Installs ProfileHidesColumn for the signed-on user as the rule the areas below this one ask
// (SignedOnHidesColumn, session/HiddenColumnRule.h): the payroll files, the global pay change,
// the report forms' department and location choices.
void RegisterHiddenColumnRule();
// A profile column's value for the signed-on user (Session().ProfileFlag).
int SignedOnProfileFlag(const QString& column);

// Whether a column of [Employee] or [Employee2] (any case) is one that no profile setting
// hides because it is not personal: the id and names every page shows, the payroll's keys,
// the self-service sign-on columns the program never reads, the holiday profile and the
// user-defined fields, which their Screen Designer controls govern. Every other column
// belongs to a page of HiddenEmployeeColumns: a new column goes on one or the other.
bool IsNotPersonalEmployeeColumn(const QString& column);

// ---- Restriction ------------------------------------------------------------------------

// What decides whether the signed-on user may see more than an employee's Main page.
struct EmpAccessFacts {
    bool unrestrictedAdmin = false; // ADMIN without a profile
    bool accessReadable = false;    // the user's profile and access rows were read
    std::vector<CAccessRow> rows;   // the user's department/location rows
    int totalFlag = 0;              // the profile's [Total]
    int userSecLevel = 0;
    QString empDept;
    QString empLoc;
    int empSecLevel = 0;
    bool empSecLevelNull = false; // the employee's [SecLevel] is NULL
};

// Restricted unless a row covers the employee's department and location; restricted again
// when [Total] is 1 or the employee's level is below the user's non-zero level. Access that
// could not be read restricts (it fails closed), and so does an employee without a level, as
// the users' lists leave one out; ADMIN without a profile is never restricted.
bool IsEmployeeRestricted(const EmpAccessFacts& facts);

// The facts for the signed-on user (their profile, rows and level) and an employee's
// department, location and level; nobody signed on, or rows that cannot be read, leave
// the facts restricting.
EmpAccessFacts SignedOnUserAccessFacts(const QString& empDept, const QString& empLoc, int empSecLevel, bool empSecLevelNull);

// ---- Commands ---------------------------------------------------------------------------

enum : int { ID_FIRST_EMPLOYEE = 32790, ID_LAST_EMPLOYEE = 32793 };

struct EmpCommandFacts {
    bool loaded = true; // the employee was read: a window that could not read it only closes
    bool isNew = false;
    bool restricted = false;
    bool atFirst = true;
    bool atLast = true;
    bool wizardOnLastPage = false;
    bool diaryWindowOpen = false; // a window titled as command 32806 is open
    // Whether the area that carries out Holiday Card, Attendance and Diary is there.
    bool holidayCardAvailable = false;
    bool attendanceAvailable = false;
    bool diaryAvailable = false;
    std::function<int(const QString& column)> profileFlag;
};

// Whether the employee window enables one of its commands; nothing for a command the
// window leaves to the main frame (the reports, and every other).
std::optional<bool> EmpCommandEnabled(int nID, const EmpCommandFacts& facts);

// ---- Caption ----------------------------------------------------------------------------

// "Employee Maintenance - %d - %s,%s" with " - [LEFT]" for a leaver; the short form
// "%d - %s,%s" has no leaver mark.
QString EmployeeCaption(long id, const QString& surname, const QString& firstname, bool left, bool shortForm);

// Whether the signed-on user's profile hides who has left (the Leaver page's flag): such a
// user sees no one marked or counted a leaver, in the tree, a caption or a card.
bool SignedOnHidesWhoHasLeft();

// ---- The open-window map ----------------------------------------------------------------

// One entry per open existing employee, keyed by the whole employee id. A window only
// ever removes or moves its own entry, so a window that closes after another has opened
// for the same employee leaves that one's entry alone.
class COpenEmployeeMap {
public:
    void Add(long id, CEmpDoc* document) { m_map.insert(id, document); }
    CEmpDoc* Find(long id) const { return m_map.value(id, nullptr); }
    bool Contains(long id) const { return m_map.contains(id); }
    int Count() const { return static_cast<int>(m_map.size()); }
    // Removes the entry of the id; with a document, only when the entry is that document's.
    void Forget(long id, const CEmpDoc* document = nullptr);
    // Removes every entry of the document.
    void ForgetDocument(const CEmpDoc* document);
    // The document's window moved from one employee to another.
    void Rekey(long oldId, long newId, CEmpDoc* document);

private:
    QHash<long, CEmpDoc*> m_map;
};

// ---- Dropped documents ------------------------------------------------------------------

// The effect a drag over the view shows: none outside the view's area; link with Ctrl and
// Shift, copy with Ctrl alone, move otherwise.
EDropEffect DropEffectFor(bool insideArea, bool ctrl, bool shift);

// A name "as written" with ".LNK" in it is a shortcut (the lower-case extension is not).
bool IsShortcutName(const QString& fileName);

// What may be done with dropped data.
struct DropCapability {
    bool canLink = false;
    bool canEmbed = false;
};
// The message for what the data does not allow (empty when it allows both), and whether
// the drop is refused (it allows neither).
struct DropCheck {
    QString message;
    bool refuse = false;
};
DropCheck CheckDropCapability(const DropCapability& capability);

inline const QString kCannotLinkOrEmbedMessage = QStringLiteral("You cannot link or embed this type of document.");
inline const QString kCannotLinkMessage = QStringLiteral("You cannot link this type of document.");
inline const QString kCannotEmbedMessage = QStringLiteral("You cannot embed this type of document.");
inline const QString kUnableToLinkEmbedMessage = QStringLiteral("Unable to link/embed this document.");

// ---- Stored documents -------------------------------------------------------------------

// The largest document stored in the database or read back from its working copy.
inline constexpr qint64 kMaxStoredDocumentBytes = 64 * 1024 * 1024;

// The type of a document by its file name: a readable name for [ClassType], and whether the
// type is on the list of document types the desktop may open. Nothing else is ever opened:
// programs, scripts, launchers, web pages and macro-enabled office files stay closed.
struct StoredDocumentType {
    QString typeName;
    bool openable = false;
};
StoredDocumentType StoredDocumentTypeOf(const QString& fileName);

// The name a stored document's working copy gets: the base name of the stored file name
// with separators, control characters and leading dots taken out, at most 100 characters
// and 200 bytes in the file system's encoding, with its extension kept; "document" when
// nothing is left.
QString WorkingCopyName(const QString& storedName);

inline const QString kDocumentTypeNotOpenedMessage =
    QStringLiteral("Documents of this type are not opened by Kestro Personnel. Save a copy and open it yourself.");
inline const QString kDocumentNotFoundMessage = QStringLiteral("The document could not be found.");
inline const QString kDocumentNotOpenedMessage = QStringLiteral("The document could not be opened.");
