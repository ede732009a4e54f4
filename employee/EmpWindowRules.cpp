/*
 * Decides what a user may see and do with an employee: which pages, columns, tables of records and
 * commands, and under which conditions. The rules run on constant tables that tie a page to its
 * profile setting and a database table to the page listing it. Most of them take the profile as a
 * function from setting name to flag, so they need no session; the functions named for the
 * signed-on user pass in SignedOnProfileFlag. Sets derived from EmployeeFields are built at first
 * use and kept. The last part holds small helpers for captions, the map of open employees, drops
 * and stored file names.
 */
#include "EmpWindowRules.h"

#include "employee/EmpSet.h"
#include "employee/EmployeeFields.h"
#include "framework/CommandTable.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <ostream>

namespace {

using P = EEmpPage;

// The tab order of the window; the new-employee wizard uses the same order.
// One row a line, each laid out by hand as its neighbours (the formatter would lay out the
// whole table anew around a new row); a member left out keeps its default.
// clang-format off
constexpr std::array<EmpPageSpec, kEmpPageCount> kPages = {{
    {.page = P::Main, .pageClass = "CMainPage", .title = "Main", .forExisting = true, .forNew = true, .designerDialog = 132},
    {.page = P::Address, .pageClass = "CAddressPage", .title = "Address", .forExisting = true, .forNew = true, .profileColumn = "Address", .designerDialog = 133},
    {.page = P::NextOfKin, .pageClass = "CNextOfKinPage", .title = "Next Of Kin", .forExisting = true, .forNew = true, .profileColumn = "NOK", .designerDialog = 134},
    {.page = P::Medical, .pageClass = "CMedicalPage", .title = "Medical Details", .forExisting = true, .forNew = true, .profileColumn = "Medical", .designerDialog = 327},
    {.page = P::Picture, .pageClass = "CPicturePage", .title = "Picture", .forExisting = true, .forNew = true, .profileColumn = "Picture", .designerDialog = 219},
    {.page = P::Bank, .pageClass = "CBankPage", .title = "Bank", .forExisting = true, .forNew = true, .profileColumn = "Bank", .designerDialog = 164},
    {.page = P::Notes, .pageClass = "CNotesPage", .title = "Notes", .forExisting = true, .forNew = false, .profileColumn = "Note", .readOnlyByView = true},
    {.page = P::Documents, .pageClass = "CDocumentsPage", .title = "Documents", .forExisting = true, .forNew = false, .profileColumn = "Document", .readOnlyByView = true},
    {.page = P::Blank, .pageClass = "CEmpPageBlank", .title = "Blank Page", .forExisting = true, .forNew = true, .profileColumn = "BlankPage1", .designerDialog = 274},
    {.page = P::InitialJob, .pageClass = "CEmpPageInitialJob", .title = "Initial Job", .forExisting = false, .forNew = true},
    {.page = P::Work, .pageClass = "CWorkPage", .title = "Work", .forExisting = true, .forNew = true, .profileColumn = "Work", .designerDialog = 147},
    {.page = P::InitialHoliday, .pageClass = "CEmpPageInitialHoliday", .title = "Initial Holiday Details", .forExisting = false, .forNew = true},
    {.page = P::Work2, .pageClass = "CWork2Page", .title = "Work 2", .forExisting = true, .forNew = true, .profileColumn = "Work", .designerDialog = 329},
    {.page = P::JobHistory, .pageClass = "CJobHistoryPage", .title = "Job History", .forExisting = true, .forNew = false, .profileColumn = "Job", .readOnlyByView = true},
    {.page = P::SalaryHistory, .pageClass = "CSalaryHistoryPage", .title = "Salary History", .forExisting = true, .forNew = false, .profileColumn = "SalaryHistory", .readOnlyByView = true},
    {.page = P::Leaver, .pageClass = "CLeaverPage", .title = "Leaver", .forExisting = true, .forNew = false, .profileColumn = "Leaver", .designerDialog = 157},
    {.page = P::Benefits, .pageClass = "CBenefitsPage", .title = "Benefits", .forExisting = true, .forNew = true, .profileColumn = "Benefit", .designerDialog = 146},
    {.page = P::Benefit2, .pageClass = "CBenefitHistoryPage", .title = "Benefit 2", .forExisting = true, .forNew = false, .profileColumn = "Benefit2", .readOnlyByView = true},
    {.page = P::CarHistory, .pageClass = "CCarHistoryPage", .title = "Car History", .forExisting = true, .forNew = false, .profileColumn = "Car", .readOnlyByView = true},
    {.page = P::Absence, .pageClass = "CAbsencePage", .title = "Absence", .forExisting = true, .forNew = false, .profileColumn = "Absence", .readOnlyByView = true},
    {.page = P::Holidays, .pageClass = "CHolidaysPage", .title = "Holidays", .forExisting = true, .forNew = false, .profileColumn = "Holiday"},
    {.page = P::HolidayProfiles, .pageClass = "CHolidayProfilesPage", .title = "Holiday Profiles", .forExisting = true, .forNew = false, .profileColumn = "Holiday", .readOnlyByView = true},
    {.page = P::Disciplinary, .pageClass = "CDisciplinaryPage", .title = "Disciplinary", .forExisting = true, .forNew = false, .profileColumn = "Disciplinary", .readOnlyByView = true},
    {.page = P::Grievances, .pageClass = "CGrievancesPage", .title = "Grievances", .forExisting = true, .forNew = false, .profileColumn = "Grievance", .readOnlyByView = true},
    {.page = P::Appraisal, .pageClass = "CAppraisalPage", .title = "Appraisal", .forExisting = true, .forNew = false, .profileColumn = "Appraisal", .readOnlyByView = true},
    {.page = P::Qualifications, .pageClass = "CQualificationsPage", .title = "Qualifications", .forExisting = true, .forNew = false, .profileColumn = "Qualifications", .readOnlyByView = true},
    {.page = P::TrainingNeeds, .pageClass = "CEmpPageTrainingNeeds", .title = "Training Needs", .forExisting = true, .forNew = false, .profileColumn = "TrainingNeeds", .readOnlyByView = true},
    {.page = P::TrainingProfiles, .pageClass = "CEmpPageTrainingProfiles", .title = "Training Profiles", .forExisting = true, .forNew = false, .profileColumn = "TrainingProfiles", .readOnlyByView = true},
    {.page = P::Training, .pageClass = "CEmpPageTrainingTABS", .title = "Training", .forExisting = true, .forNew = false, .profileColumn = "TrainingTABS", .readOnlyByView = true},
}};
// clang-format on

// clang-format off
constexpr std::array<EEmpPage, 11> kDesignerPages = {
    P::Main, P::Address, P::NextOfKin, P::Work, P::Work2, P::Benefits, P::Leaver, P::Bank, P::Picture, P::Medical, P::Blank,
};
// clang-format on

// The document types the desktop may open for the user, by lower-case extension. Only
// plain documents and pictures: nothing that runs code when it is opened.
struct DocumentType {
    // Lower case and without the dot, since StoredDocumentTypeOf lowers the file's extension and
    // then compares exactly.
    const char* extension;
    // Shown to the user as the kind of document; two extensions may share one name, as jpg and
    // jpeg do.
    const char* name;
};
// A type missing here still gets a name made from its extension, but StoredDocumentTypeOf marks it
// false, so adding a row widens what may be opened.
constexpr DocumentType kOpenableTypes[] = {
    {"pdf", "PDF Document"},
    {"odt", "OpenDocument Text"},
    {"ods", "OpenDocument Spreadsheet"},
    {"odp", "OpenDocument Presentation"},
    {"odg", "OpenDocument Drawing"},
    {"doc", "Microsoft Word Document"},
    {"docx", "Microsoft Word Document"},
    {"xls", "Microsoft Excel Worksheet"},
    {"xlsx", "Microsoft Excel Worksheet"},
    {"ppt", "Microsoft PowerPoint Presentation"},
    {"pptx", "Microsoft PowerPoint Presentation"},
    {"rtf", "Rich Text Document"},
    {"txt", "Text Document"},
    {"csv", "Comma-Separated Values"},
    {"png", "PNG Image"},
    {"jpg", "JPEG Image"},
    {"jpeg", "JPEG Image"},
    {"gif", "GIF Image"},
    {"bmp", "Bitmap Image"},
    {"tif", "TIFF Image"},
    {"tiff", "TIFF Image"},
};

} // namespace

// The span views a constant of static storage, so a caller may keep it, and pointers to its rows,
// for the life of the program.
std::span<const EmpPageSpec> EmpPageTable()
{
    return kPages;
}

// The enumerator's value is the row number in kPages. The rows must therefore stand in the order
// of EEmpPage, and a page moved in one must be moved in the other. There is no range check: the
// value must be below kEmpPageCount.
const EmpPageSpec& EmpPageSpecOf(EEmpPage page)
{
    return kPages[static_cast<size_t>(page)];
}

// Searches the rows for the exact class name, case included; a name that no row carries gives
// nullopt.
std::optional<EEmpPage> FindEmpPage(QAnyStringView pageClass)
{
    for (const EmpPageSpec& spec : kPages) {
        if (QAnyStringView::equal(pageClass, QLatin1StringView(spec.pageClass)))
            return spec.page;
    }
    return std::nullopt;
}

// These are the pages that carry a designerDialog in kPages, but in an order of their own, not the
// tab order. A page gaining or losing its dialog has to be changed in both tables.
std::span<const EEmpPage> EmpDesignerPages()
{
    return kDesignerPages;
}

// Gives one decision for each row of kPages, in tab order and with hidden pages included, so the
// result lines up with the table. For an existing employee, flag 1 hides a page and flag 2 makes
// it read-only where the row has readOnlyByView: Notes with 2 is shown read-only, with 1 it is
// gone. For a new employee the profile is not asked at all. Total is not read here;
// IsEmployeeRestricted takes it into account.
std::vector<EmpPageDecision> DecideEmpPages(bool existing, bool restricted, bool blankHasControls,
                                            const std::function<int(const QString& column)>& profileFlag)
{
    std::vector<EmpPageDecision> decisions;
    decisions.reserve(kPages.size());
    for (const EmpPageSpec& spec : kPages) {
        EmpPageDecision d{spec.page};
        // A new employee, a page without a setting or an empty profileFlag all give 0, which
        // neither hides the page nor makes it read-only. The tests come first because calling an
        // empty std::function throws.
        const int flag = existing && spec.profileColumn && profileFlag ? profileFlag(QLatin1StringView(spec.profileColumn)) : 0;
        if (existing) {
            // A restricted employee shows the Main page alone; the Main page reduces itself.
            if (restricted)
                d.show = spec.page == P::Main;
            else
                d.show = spec.forExisting && flag != 1;
            // A page that is not shown is not marked read-only either, so readOnly implies show.
            d.readOnly = d.show && spec.readOnlyByView && flag == 2;
            // Hiding salary amounts prevents amendments to the salary history too.
            if (d.show && spec.page == P::SalaryHistory && profileFlag && profileFlag(QStringLiteral("Salary")) != 0)
                d.readOnly = true;
        } else {
            // In the wizard the blank page appears only if somebody has put controls on it;
            // otherwise the user would step through an empty page.
            d.show = spec.forNew && (spec.page != P::Blank || blankHasControls);
        }
        decisions.push_back(d);
    }
    return decisions;
}

// Main has a setting for its columns though the tab itself has no profile setting in kPages: its
// personal columns can be hidden while the tab stays. For a page without a profile column the
// result may be null, which HeldColumns tests for.
const char* EmpPageColumnsSetting(EEmpPage page)
{
    return page == P::Main ? "Main" : EmpPageSpecOf(page).profileColumn;
}

namespace {

// Columns a page holds besides its own: the Work page counts the service up to the
// Leaver page's leaving date.
struct PageColumns {
    // The setting as EmpPageColumnsSetting would give it, so that these columns join those of the
    // page's own fields under one name.
    const char* profileColumn;
    // Lower case and without brackets, the form HeldColumns uses for the fields, because these
    // names are copied into it unchanged.
    std::initializer_list<const char*> columns;
};
// Effect of the row: "left" and "dateleft" stay visible as long as Work is visible, even if
// another page that holds them is hidden.
const PageColumns kAlsoHeld[] = {
    {"Work", {"left", "dateleft"}},
};

// The profile setting and the column (lower case, no brackets) of each column a page holds.
const std::vector<std::pair<QString, QString>>& HeldColumns()
{
    // Built once, at the first call, from the field list. Later calls return the same vector, so
    // references into it stay valid.
    static const std::vector<std::pair<QString, QString>> held = [] {
        std::vector<std::pair<QString, QString>> out;
        // Only personal fields that belong to a page are taken; the others are not hidden through
        // these settings. The column arrives in brackets, so "[DateLeft]" becomes "dateleft"; a
        // name shorter than two characters would break sliced and chopped.
        for (const EmployeeField& f : EmployeeFields())
            if (f.page && f.personal)
                if (const char* setting = EmpPageColumnsSetting(*f.page))
                    out.emplace_back(QLatin1StringView(setting), f.column.sliced(1).chopped(1).toLower());
        // Added beside the fields' own pairs, not in place of them: a column can then have several
        // settings, and hiding it needs all of them.
        for (const PageColumns& page : kAlsoHeld)
            for (const char* column : page.columns)
                out.emplace_back(QLatin1StringView(page.profileColumn), QLatin1StringView(column));
        return out;
    }();
    return held;
}

// The profile settings of the pages that hold each column of HeldColumns, each once: a
// column's question is answered by its own few settings instead of building the whole set.
const QHash<QString, std::vector<QString>>& HoldingSettings()
{
    // Turns the pairs of HeldColumns round: the column becomes the key, and the settings of its
    // pages the value.
    static const QHash<QString, std::vector<QString>> holding = [] {
        QHash<QString, std::vector<QString>> out;
        for (const auto& [setting, column] : HeldColumns()) {
            std::vector<QString>& settings = out[column];
            // Several fields may give the same pair, and a repeated setting would only cost a
            // second look at the same flag.
            if (std::find(settings.begin(), settings.end(), setting) == settings.end())
                settings.push_back(setting);
        }
        return out;
    }();
    return holding;
}

// The settings of HeldColumns, each once: every page of an employee window asks which columns
// are hidden, and most profiles hide none, which these alone tell.
const std::vector<QString>& HoldingSettingNames()
{
    // Keeps the order in which the settings first appear in HeldColumns. The linear search is
    // enough, as there are no more settings than pages.
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (const auto& [setting, column] : HeldColumns())
            if (std::find(out.begin(), out.end(), setting) == out.end())
                out.push_back(setting);
        return out;
    }();
    return names;
}

// A column is hidden when every page that holds it is hidden: a page the user sees shows it.
bool HiddenByEveryHolder(const std::vector<QString>& settings, const std::function<bool(const QString& setting)>& hides)
{
    // all_of is true for an empty list, which would hide the column; HoldingSettings avoids that,
    // as a key is made only together with its first setting.
    return std::all_of(settings.begin(), settings.end(), hides);
}

} // namespace

// Reads each setting's flag once, then hides the columns whose holding pages are all hidden. With
// Work at 1 and a second holder at 0 the column stays visible; with both at 1 it goes. Total at 1
// counts as every setting hidden. Only the value 1 hides; 2 does not. The function must be
// callable, as it is called without a test. ProfileHidesColumn answers the same question for one
// column and must be kept in step.
QSet<QString> HiddenEmployeeColumns(const std::function<int(const QString& column)>& profileFlag)
{
    const bool total = profileFlag(QStringLiteral("Total")) == 1;
    QHash<QString, bool> hides;
    bool any = false;
    for (const QString& setting : HoldingSettingNames()) {
        const bool hidden = total || profileFlag(setting) == 1;
        hides.insert(setting, hidden);
        any = any || hidden;
    }
    QSet<QString> hidden;
    // With no setting hidden no column can be, so the walk over all the columns is saved.
    if (!any)
        return hidden;
    // Each setting looked up here is in the hash, because HoldingSettings and HoldingSettingNames
    // come from the same HeldColumns.
    const auto hiding = [&hides](const QString& setting) { return hides.value(setting); };
    for (auto it = HoldingSettings().cbegin(); it != HoldingSettings().cend(); ++it)
        if (HiddenByEveryHolder(*it, hiding))
            hidden.insert(it.key());
    return hidden;
}

// The columns to withhold for a restricted employee: the user-defined columns of both employee
// tables and the listed fields, less the identity columns. Names are lower case without brackets.
const QSet<QString>& RestrictedEmployeeColumns()
{
    static const QSet<QString> columns = [] {
        const auto plain = [](const QString& column) { return column.sliced(1).chopped(1).toLower(); };
        QSet<QString> out;
        for (const QStringList* list : {&EmployeeUserFieldColumns(), &Employee2UserFieldColumns()})
            for (const QString& column : *list)
                out.insert(plain(column));
        for (const EmployeeField& f : EmployeeFields())
            out.insert(plain(f.column));
        // The identity columns come off last, after both sources are in, so a column added by
        // either cannot bring one of them back.
        return out.subtract(EmployeeIdentityColumns());
    }();
    return columns;
}

// The fields of the Main page that are not marked personal, in lower case without brackets.
// RestrictedEmployeeColumns leaves them out, so marking a Main field personal also withholds it
// for a restricted employee.
const QSet<QString>& EmployeeIdentityColumns()
{
    static const QSet<QString> columns = [] {
        QSet<QString> out;
        for (const EmployeeField& f : EmployeeFields())
            if (f.page == EEmpPage::Main && !f.personal)
                out.insert(f.column.sliced(1).chopped(1).toLower());
        return out;
    }();
    return columns;
}

namespace {

// The employee's history tables and the tab that lists each: what the tab hides, every
// command of every menu withholds (the reports, the files, the bulk updates, the planner, the
// query tool), whatever area declares it.
struct ListedTable {
    // Written without brackets; EmpPageListing strips them from the name asked for and ignores
    // case.
    const char* table;
    // The page whose profile setting governs the table's rows; several tables may name the same
    // page.
    EEmpPage page;
};
// clang-format off
constexpr ListedTable kListedTables[] = {
    {"e-jobs", P::JobHistory},
    {"e-payhist", P::SalaryHistory},
    {"e-notes", P::Notes},
    {"EmployeeDocuments", P::Documents},
    {"e-qualifications", P::Qualifications},
    {"e-absence", P::Absence},
    {"e-appraisal", P::Appraisal},
    {"e-benefit", P::Benefit2},
    {"e-carhistory", P::CarHistory},
    {"e-discipline", P::Disciplinary},
    {"e-griev", P::Grievances},
    {"e-holyear", P::HolidayProfiles},
    {"e-hols", P::Holidays},
    {"e-training", P::Training},
    // The Training tab lists the employee's course bookings beside the courses attended, and
    // a booking's costs and actions are the booking's. A course's list of delegates is those
    // same bookings seen from the course: each line says that this employee is booked on that
    // course, with the booking's status, which is what the tab hides. So the delegate lists,
    // cost details and action diaries of the training administration name no booking of a
    // profile that hides the tab. What counts a course's places or adds up a budget's spend
    // without naming anyone (the course diary's and the booking report's places, the training
    // budget report) is the course's or the budget's own figure.
    {"DelegatePlace", P::Training},
    {"DelegatePlace_Cost", P::Training},
    {"DelegatePlace_DelegateAction", P::Training},
    {"Employee_TrainingNeed", P::TrainingNeeds},
    {"Employee_TNAProfile", P::TrainingProfiles},
};
// clang-format on

// The tables that name an employee but whose rows no tab lists, and why.
struct UnlistedTable {
    // Without brackets and compared without regard to case, as in kListedTables. A table belongs
    // in one of the two lists, not both.
    const char* table;
    // Returned as it stands by EmpUnlistedTableReason.
    const char* reason;
};
// clang-format off
constexpr UnlistedTable kUnlistedTables[] = {
    {"Employee", "the employee's own row: each column is hidden with the page that shows it (EmployeeFields)"},
    {"Employee2", "the employee's second row: each column is hidden with the page that shows it (EmployeeFields)"},
    {"PIEmployee",
     "the last payroll export's copy of [Employee], read by the export alone, which hides its columns as the "
     "table it copies"},
    {"PIEmployee2", "the last payroll export's copy of [Employee2], hidden as the table it copies"},
    {"PIE-Jobs", "the last payroll export's copy of [e-jobs], hidden as the table it copies"},
    {"PIE-PayHist", "the last payroll export's copy of [e-payhist], hidden as the table it copies"},
    {"Action_Diary_Personnel",
     "the personnel action diary: its actions are the diary user's, which the diary access "
     "rights govern, and no tab of the employee window shows them"},
    {"Applicant", "the applicant's own record in recruitment: [EmpID] only names the employee the applicant became"},
};
// clang-format on

// A table's name as a statement may write it, spaced or bracketed, without either.
QStringView BareTableName(QStringView table)
{
    // Spaces go first, or " [e-hols] " would not be seen to start with a bracket; it becomes
    // "e-hols". One bracket alone is left in place. The result is a view of the caller's text and
    // must not outlive it.
    table = table.trimmed();
    if (table.startsWith(u'[') && table.endsWith(u']'))
        table = table.sliced(1).chopped(1);
    return table;
}

} // namespace

// Gives nullopt both for a table that is deliberately unlisted and for one unknown to either list;
// EmpUnlistedTableReason tells the two apart.
std::optional<EEmpPage> EmpPageListing(QStringView table)
{
    table = BareTableName(table);
    for (const ListedTable& t : kListedTables)
        if (table.compare(QLatin1StringView(t.table), Qt::CaseInsensitive) == 0)
            return t.page;
    return std::nullopt;
}

// A null result means that the table has no row in kUnlistedTables: it is either listed by a tab
// or known to neither list.
const char* EmpUnlistedTableReason(QStringView table)
{
    table = BareTableName(table);
    for (const UnlistedTable& t : kUnlistedTables)
        if (table.compare(QLatin1StringView(t.table), Qt::CaseInsensitive) == 0)
            return t.reason;
    return nullptr;
}

// Each page once, in the order of its first table: Training stands in four rows of kListedTables
// and comes out once.
std::vector<EEmpPage> EmpListingPages()
{
    std::vector<EEmpPage> pages;
    for (const ListedTable& t : kListedTables)
        if (std::find(pages.begin(), pages.end(), t.page) == pages.end())
            pages.push_back(t.page);
    return pages;
}

// Only the value 1 hides; a page made read-only by 2 still counts as seen. Pages that share a
// setting go together: "Holiday" at 1 hides both Holidays and Holiday Profiles. A page without a
// setting is hidden by Total alone.
bool ProfileHidesEmpPage(EEmpPage page, const std::function<int(const QString& column)>& profileFlag)
{
    const char* column = EmpPageSpecOf(page).profileColumn;
    return profileFlag(QStringLiteral("Total")) == 1 || (column && profileFlag(QLatin1StringView(column)) == 1);
}

// Collects the fields of one window that must not be shown. The result points to the rows of
// EmpShownFields and copies nothing, so an entry is good only as long as that table.
std::vector<const EmpShownField*> HiddenShownFields(unsigned window, const std::function<int(const QString& column)>& profileFlag,
                                                    bool salaryHidden)
{
    std::vector<const EmpShownField*> hidden;
    for (const EmpShownField& f : EmpShownFields()) {
        if (f.window != window)
            continue;
        const QString table = QString::fromLatin1(f.table);
        // With salaryHidden false neither withSalary nor the column's name matters; with it true
        // either is enough.
        const bool salary = salaryHidden && (f.withSalary || IsSalaryColumn(table, QString::fromLatin1(f.column)));
        const std::optional<EEmpPage> listing = EmpPageListing(table);
        const auto hides = [&](EEmpPage p) { return ProfileHidesEmpPage(p, profileFlag); };
        // One reason is enough here: a hidden salary, a hidden tab for the field's table, or a
        // single hidden page in alsoWith. This is the reverse of HiddenEmployeeColumns, where one
        // visible page keeps the column.
        if (salary || (listing && hides(*listing)) || std::any_of(f.alsoWith.begin(), f.alsoWith.end(), hides))
            hidden.push_back(&f);
    }
    return hidden;
}

// Has the shape of the profileFlag parameter, so it can be handed to the rules above. The session
// is asked at each call and nothing is kept here, so an answer follows the profile then in force.
int SignedOnProfileFlag(const QString& column)
{
    return Session().ProfileFlag(column);
}

// A table that no tab lists gives false, so its rows are not withheld by this rule;
// EmpUnlistedTableReason gives the grounds for the known ones.
bool SignedOnProfileHidesRowsOf(QStringView table)
{
    const std::optional<EEmpPage> listing = EmpPageListing(table);
    return listing && ProfileHidesEmpPage(*listing, SignedOnProfileFlag);
}

// Each kind of booking follows the tab that lists its table: "e-absence" the Absence tab, "e-hols"
// the Holidays tab and "DelegatePlace" the Training tab.
bool SignedOnSeesBookings(BookingKind kind)
{
    switch (kind) {
    case BookingKind::Absence:
        return !SignedOnProfileHidesRowsOf(u"e-absence");
    case BookingKind::Holiday:
        return !SignedOnProfileHidesRowsOf(u"e-hols");
    case BookingKind::Training:
        // Training is answered after the switch, so that the function returns a value on every
        // path while the compiler can still warn of an enumerator without a case.
        break;
    }
    return !SignedOnProfileHidesRowsOf(u"DelegatePlace");
}

// For the two employee tables the answer depends on the column; for other tables the listing tab
// decides for the whole row and the column is not looked at. The column must come without
// brackets, as only its case is changed before the lookup.
bool ProfileHidesColumn(QStringView table, const QString& column, const std::function<int(const QString& column)>& profileFlag)
{
    table = BareTableName(table);
    if (table.compare(u"Employee", Qt::CaseInsensitive) == 0 || table.compare(u"Employee2", Qt::CaseInsensitive) == 0) {
        // As HiddenEmployeeColumns decides, from this column's own few pages.
        const auto held = HoldingSettings().constFind(column.toLower());
        // Asked before Total on purpose: a column that no page holds as personal stays visible
        // even with Total at 1, just as it never enters the set of HiddenEmployeeColumns.
        if (held == HoldingSettings().cend())
            return false;
        if (profileFlag(QStringLiteral("Total")) == 1)
            return true;
        // Stops at the first page that is not hidden, so often a single flag is read.
        return HiddenByEveryHolder(*held, [&profileFlag](const QString& setting) { return profileFlag(setting) == 1; });
    }
    const std::optional<EEmpPage> listing = EmpPageListing(table);
    return listing && ProfileHidesEmpPage(*listing, profileFlag);
}

// The registered function looks up the signed-on user's flags each time it is asked, not now, so
// it need not be registered again when the user changes.
void RegisterHiddenColumnRule()
{
    SetHiddenColumnRule(
        [](const QString& table, const QString& column) { return ProfileHidesColumn(table, column, SignedOnProfileFlag); });
}

// A column not known here gives false and so counts as personal: a new column stays protected
// until its field is listed as not personal. The name must come without brackets; case does not
// matter.
bool IsNotPersonalEmployeeColumn(const QString& column)
{
    static const QSet<QString> notPersonal = [] {
        QSet<QString> out = {
            QStringLiteral("holprofile"), QStringLiteral("payrollno"),          QStringLiteral("payrollsystem"),
            QStringLiteral("password"),   QStringLiteral("passwordexpirydate"), QStringLiteral("passwordexpiryattempts"),
            QStringLiteral("initials"),
        };
        // Besides these, what a page shows every user who may open the employee.
        for (const EmployeeField& f : EmployeeFields())
            if (f.page && !f.personal)
                out.insert(f.column.sliced(1).chopped(1).toLower());
        return out;
    }();
    // The user-defined columns are matched by prefix, so "UserDefChar1" and any later number pass
    // without being listed.
    const QString name = column.toLower();
    return notPersonal.contains(name) || name.startsWith(QLatin1StringView("userdefchar"))
        || name.startsWith(QLatin1StringView("userdefnumber"));
}

// The checks run from the widest to the narrowest, and whatever cannot be established restricts.
// An unrestricted administrator passes before anything else is looked at, so the other facts need
// not be filled in for one.
bool IsEmployeeRestricted(const EmpAccessFacts& facts)
{
    if (facts.unrestrictedAdmin)
        return false;
    // Must come before the rows are used: after a failed read they say nothing about the user's
    // access.
    if (!facts.accessReadable)
        return true;
    if (!AccessRowsCover(facts.rows, facts.empDept, facts.empLoc))
        return true;
    // An employee without a security level is restricted even for a user of level 0, whom the
    // comparison below would let through.
    if (facts.totalFlag == 1 || facts.empSecLevelNull)
        return true;
    // Level 0 of the user switches the comparison off. Otherwise the employee's level must reach
    // the user's: with user level 5, an employee at 3 is restricted and one at 5 is not.
    return facts.userSecLevel != 0 && facts.empSecLevel < facts.userSecLevel;
}

// Gathers what IsEmployeeRestricted needs and decides nothing itself. With nobody signed on, only
// the employee's own values are filled in and the rest keep the defaults of EmpAccessFacts.
EmpAccessFacts SignedOnUserAccessFacts(const QString& empDept, const QString& empLoc, int empSecLevel, bool empSecLevelNull)
{
    EmpAccessFacts facts;
    facts.empDept = empDept;
    facts.empLoc = empLoc;
    facts.empSecLevel = empSecLevel;
    facts.empSecLevelNull = empSecLevelNull;
    const CSession& session = Session();
    if (session.IsSignedOn()) {
        const CProfileSet& profile = session.Profile();
        facts.unrestrictedAdmin = session.IsUnrestricted();
        // The access rows are read only where they will count: for an administrator
        // IsEmployeeRestricted returns before looking at them, and without a loaded profile
        // accessReadable is left at its default.
        if (!facts.unrestrictedAdmin && profile.IsLoaded())
            facts.accessReadable = CDeptLoc::ReadRows(session.UserInitials(), &facts.rows);
        facts.totalFlag = session.ProfileFlag(QStringLiteral("Total"));
        facts.userSecLevel = session.SecurityLevel();
    }
    return facts;
}

// Gives nullopt for a command this rule does not know, so the caller can tell "not mine" from
// "disabled". It works on the given facts alone and changes nothing.
std::optional<bool> EmpCommandEnabled(int nID, const EmpCommandFacts& f)
{
    // Here any value other than 0 disables, unlike the page settings, where 1 hides and 2 makes
    // read-only. Without a profileFlag function nothing is flagged.
    const auto flagged = [&](const char* column) { return f.profileFlag && f.profileFlag(QLatin1StringView(column)) != 0; };
    // Without a loaded employee the commands that act on one are off, whatever the other facts
    // say. Cancel and the personnel action diary are not in the list and go on to the second
    // switch.
    if (!f.loaded) {
        switch (nID) {
        case ID_SAVE:
        case ID_FIRST_EMPLOYEE:
        case ID_PREVIOUS_EMPLOYEE:
        case ID_NEXT_EMPLOYEE:
        case ID_LAST_EMPLOYEE:
        case ID_DELETE_EMPLOYEE:
        case ID_HOLIDAY_CARD_EMPLOYEE:
        case ID_EMPLOYEE_ATTENDANCE_RECORD:
            return false;
        default:
            break;
        }
    }
    switch (nID) {
    case ID_SAVE:
        // A new employee can be saved only from the wizard's last page, and restricted is not
        // asked; an existing one can be saved unless restricted.
        return f.isNew ? f.wizardOnLastPage : !f.restricted;
    case ID_CANCEL:
        return true;
    case ID_FIRST_EMPLOYEE:
    case ID_PREVIOUS_EMPLOYEE:
        return !f.isNew && !f.atFirst;
    case ID_NEXT_EMPLOYEE:
    case ID_LAST_EMPLOYEE:
        return !f.isNew && !f.atLast;
    case ID_DELETE_EMPLOYEE:
        return !f.isNew && !f.restricted && !flagged("DeleteEmployee");
    case ID_HOLIDAY_CARD_EMPLOYEE:
        return !f.isNew && !f.restricted && !flagged("HolidayCard") && f.holidayCardAvailable;
    case ID_EMPLOYEE_ATTENDANCE_RECORD:
        return !f.isNew && !f.restricted && !flagged("AttendanceRecord") && f.attendanceAvailable;
    case ID_PERSONNEL_ACTION_DIARY:
        // The diary does not depend on the employee, so isNew and restricted are not asked; a
        // diary window already open disables the command.
        return !flagged("Diary_Personnel") && !f.diaryWindowOpen && f.diaryAvailable;
    default:
        return std::nullopt;
    }
}

// With id 12, surname A and first name B the short form is "12 - A,B"; the long one is "Employee
// Maintenance - 12 - A,B", followed by " - [LEFT]" for a leaver. The short form does not show that
// the employee has left.
QString EmployeeCaption(long id, const QString& surname, const QString& firstname, bool left, bool shortForm)
{
    if (shortForm)
        return QStringLiteral("%1 - %2,%3").arg(id).arg(surname, firstname);
    // The names go in through one call of arg, which fills its places in a single pass. With a
    // call for each, a surname containing "%3" would itself be filled in.
    return QStringLiteral("Employee Maintenance - %1 - %2,%3%4")
        .arg(id)
        .arg(surname, firstname, left ? QStringLiteral(" - [LEFT]") : QString());
}

bool SignedOnHidesWhoHasLeft()
{
    return SignedOnHidesColumn(QStringLiteral("Employee"), QStringLiteral("left"));
}

// With a document given, the entry goes only if it still belongs to that document, so one that
// closes late cannot remove the entry of another opened since under the same id. A null document
// removes the entry whoever holds it. An unknown id does nothing.
void COpenEmployeeMap::Forget(long id, const CEmpDoc* document)
{
    const auto it = m_map.find(id);
    if (it == m_map.end())
        return;
    if (!document || it.value() == document)
        m_map.erase(it);
}

// For a document whose id is not at hand: the whole map is searched and each of its entries
// removed.
void COpenEmployeeMap::ForgetDocument(const CEmpDoc* document)
{
    for (auto it = m_map.begin(); it != m_map.end();) {
        if (it.value() == document)
            it = m_map.erase(it);
        else
            ++it;
    }
}

// For a document that moves to another employee. The old entry goes only if it is this document's,
// and it goes first, so that with both ids equal the new entry survives.
void COpenEmployeeMap::Rekey(long oldId, long newId, CEmpDoc* document)
{
    Forget(oldId, document);
    m_map.insert(newId, document);
}

// Both keys are tested before Ctrl alone, or Ctrl with Shift would give Copy instead of Link.
// Shift alone and no key both give Move.
EDropEffect DropEffectFor(bool insideArea, bool ctrl, bool shift)
{
    if (!insideArea)
        return EDropEffect::None;
    if (ctrl && shift)
        return EDropEffect::Link;
    if (ctrl)
        return EDropEffect::Copy;
    return EDropEffect::Move;
}

bool IsShortcutName(const QString& fileName)
{
    return fileName.contains(QLatin1StringView(".LNK"));
}

// The case where both are lacking comes first, as each single test would also match it and give
// the narrower message. It alone sets the second value to true. With both capabilities present the
// result is empty.
DropCheck CheckDropCapability(const DropCapability& capability)
{
    if (!capability.canLink && !capability.canEmbed)
        return {kCannotLinkOrEmbedMessage, true};
    if (!capability.canLink)
        return {kCannotLinkMessage, false};
    if (!capability.canEmbed)
        return {kCannotEmbedMessage, false};
    return {};
}

// Goes by the last extension only and does not open the file: "report.PDF" gives "PDF Document"
// and true, "a.tar.gz" gives "GZ File" and false.
StoredDocumentType StoredDocumentTypeOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts a hidden file's name, not an extension: ".txt" counts as having
    // none and gives "File", as does a name ending in a dot.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    for (const DocumentType& type : kOpenableTypes) {
        if (extension == QLatin1StringView(type.extension))
            return {QString::fromLatin1(type.name), true};
    }
    if (extension.isEmpty())
        return {QStringLiteral("File"), false};
    return {extension.toUpper() + QStringLiteral(" File"), false};
}

// Makes a stored name fit for a file on disk: the folder goes, then the characters that file
// systems refuse, then leading dots and spaces, and last the length is cut. So "C:\docs\a?b.doc"
// becomes "ab.doc". The order matters, as removing a character can bring a dot to the front.
// Different stored names may give the same result.
QString WorkingCopyName(const QString& storedName)
{
    QString name = storedName;
    // The base name of either kind of path.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (const QChar c : std::as_const(name)) {
        if (c.category() == QChar::Other_Control || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>'
            || c == u'|')
            continue;
        clean += c;
    }
    // Dots and spaces go in one loop because they may alternate: ". .x" becomes "x". This also
    // disposes of "." and "..", which name folders.
    while (clean.startsWith(u'.') || clean.startsWith(u' '))
        clean.remove(0, 1);
    clean = clean.trimmed();
    // At most 100 characters, and at most 200 bytes as the file system stores the name
    // (a file name holds 255 bytes, and the copy is first written under a longer
    // temporary name): 100 characters of a non-Latin script take three bytes each.
    constexpr qsizetype kMaxLength = 100;
    constexpr qsizetype kMaxBytes = 200;
    if (clean.size() > kMaxLength || QFile::encodeName(clean).size() > kMaxBytes) {
        const qsizetype dot = clean.lastIndexOf(u'.');
        // The extension is kept when shortening, so that the copy still opens as its type, but
        // only up to 10 characters with its dot; a longer one is taken for part of the name and
        // cut with it.
        const QString extension = dot > 0 && clean.size() - dot <= 10 ? clean.mid(dot) : QString();
        // Room for the extension is set aside first: 150 characters ending in ".docx" keep 95 of
        // the stem, 100 in all.
        QString stem = clean.left(std::min(clean.size() - extension.size(), kMaxLength - extension.size()));
        // Whole characters come off the end, never half of a pair of surrogates.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        // Then the bytes: 80 characters of three bytes each and ".docx" make 245, so the stem is
        // cut to 65 characters, 195 bytes and 5 for the extension. A surrogate pair goes as a
        // whole, two units at a time.
        while (!stem.isEmpty() && QFile::encodeName(stem + extension).size() > kMaxBytes)
            stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
        clean = stem + extension;
    }
    return clean.isEmpty() ? QStringLiteral("document") : clean;
}
