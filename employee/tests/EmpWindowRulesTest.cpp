/*
 * Checks the rules behind the employee window without opening one: which pages and commands it
 * offers, who is restricted, how open windows are tracked by employee id, and how dropped and
 * stored documents are handled. Most tests are tables of cases, where a row's facts go into a rule
 * function and the answer is compared with the row's expectation. Page decisions are first turned
 * into sets, and the expected sets are largely derived from the page table itself. The working
 * copy tests use real files under a temporary directory. The last test holds a hand-kept list of
 * dated tables against the schema.
 */
#include "employee/EmpItemStorage.h"
#include "employee/EmpWindowRules.h"
#include "framework/CommandTable.h"
#include "framework/RecordExchange.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using P = EEmpPage;

// Turning the decisions into a set drops their order, so a comparison says which pages are shown
// but nothing about the sequence they come in.
std::set<P> Shown(const std::vector<EmpPageDecision>& decisions)
{
    std::set<P> shown;
    for (const EmpPageDecision& d : decisions)
        if (d.show)
            shown.insert(d.page);
    return shown;
}

// The show flag is deliberately not looked at. A page that is hidden yet still marked read-only
// lands in this set, which is how the case with both Salary and SalaryHistory set to 1 can demand
// an empty read-only set.
std::set<P> ReadOnly(const std::vector<EmpPageDecision>& decisions)
{
    std::set<P> pages;
    for (const EmpPageDecision& d : decisions)
        if (d.readOnly)
            pages.insert(d.page);
    return pages;
}

// The first set is taken by value, so the shared constants passed in stay unchanged. Erasing a
// page that is not in the set does nothing, so a mistaken exclusion in a case goes unnoticed here.
std::set<P> AllBut(std::set<P> all, const std::set<P>& less)
{
    for (P p : less)
        all.erase(p);
    return all;
}

// Works on its own copy as well, and adding a page that is already there leaves the set as it was.
std::set<P> Plus(std::set<P> all, P page)
{
    all.insert(page);
    return all;
}

// The pages of the table that an existing employee's sheet, or the new-employee wizard, holds.
std::set<P> PagesWhere(bool EmpPageSpec::*member)
{
    std::set<P> pages;
    for (const EmpPageSpec& spec : EmpPageTable())
        if (spec.*member)
            pages.insert(spec.page);
    return pages;
}
// Both constants are filled during static initialisation, before any test runs, so EmpPageTable()
// has to be usable that early. They follow the table: a page newly marked forExisting or forNew is
// expected in the cases below without an edit here.
const std::set<P> kExistingPages = PagesWhere(&EmpPageSpec::forExisting);
// The user-defined tab joins the wizard only once it has controls.
const std::set<P> kWizardPages = AllBut(PagesWhere(&EmpPageSpec::forNew), {P::Blank});

} // namespace

TEST(EmpPageTable, HoldsEveryPageInTabOrderWithTheirTitles)
{
    // This has to stop the test when it fails, because the loop below indexes the table up to
    // kEmpPageCount and would read past the end of a shorter one.
    ASSERT_EQ(EmpPageTable().size(), size_t(kEmpPageCount));
    // A page's enum value must equal its index in the table. Inserting a page in the enum without
    // moving its table row breaks this from that position onwards.
    for (int i = 0; i < kEmpPageCount; ++i)
        EXPECT_EQ(int(EmpPageTable()[size_t(i)].page), i);
    EXPECT_STREQ(EmpPageSpecOf(P::NextOfKin).title, "Next Of Kin");
    EXPECT_STREQ(EmpPageSpecOf(P::InitialHoliday).title, "Initial Holiday Details");
    // Pages are also found by a class name given as text. A name that the table does not hold
    // gives an empty optional rather than some default page.
    EXPECT_EQ(FindEmpPage(u"CWork2Page"), P::Work2);
    EXPECT_EQ(FindEmpPage(u"CEmpPageTrainingTABS"), P::Training);
    EXPECT_FALSE(FindEmpPage(u"CEmpPage99").has_value());
    // The wizard's own pages are not an existing employee's, the list pages not the wizard's.
    EXPECT_TRUE(EmpPageSpecOf(P::InitialJob).forNew && !EmpPageSpecOf(P::InitialJob).forExisting);
    EXPECT_TRUE(EmpPageSpecOf(P::Notes).forExisting && !EmpPageSpecOf(P::Notes).forNew);
    EXPECT_TRUE(EmpPageSpecOf(P::Main).forExisting && EmpPageSpecOf(P::Main).forNew);
    // The designable pages, in their own order, with their layout keys.
    const std::vector<P> designer(EmpDesignerPages().begin(), EmpDesignerPages().end());
    EXPECT_EQ(designer,
              (std::vector<P>{P::Main, P::Address, P::NextOfKin, P::Work, P::Work2, P::Benefits, P::Leaver, P::Bank, P::Picture,
                              P::Medical, P::Blank}));
    EXPECT_EQ(EmpPageSpecOf(P::Benefits).designerDialog, 146u);
    EXPECT_EQ(EmpPageSpecOf(P::Medical).designerDialog, 327u);
}

// A profile value of 1 hides a page and 2 makes it read-only, but only for an existing employee.
// Restriction outweighs the rest and leaves the Main page alone, and the wizard takes no notice of
// the profile.
TEST(EmpPageTable, PageSetFollowsKindRestrictionAndProfile)
{
    struct Case {
        const char* name;
        bool existing;
        bool restricted;
        bool blankHasControls;
        QHash<QString, int> flags;
        std::set<P> shown;
        std::set<P> readOnly;
    };
    // One profile column can govern more than one page: Work at 1 removes both Work and Work2.
    // Salary at 1 works differently, leaving SalaryHistory shown but read-only, unless
    // SalaryHistory is itself at 1, when the page goes and no read-only mark remains.
    const Case cases[] = {
        {"new employee: the wizard's pages, no user tab without controls", false, false, false, {}, kWizardPages, {}},
        {"new employee: the user tab once it has controls", false, false, true, {}, Plus(kWizardPages, P::Blank), {}},
        {"new employee: the profile does not hide wizard pages",
         false,
         false,
         false,
         {{u"Address"_s, 1}, {u"Work"_s, 1}},
         kWizardPages,
         {}},
        {"existing, full access", true, false, false, {}, kExistingPages, {}},
        {"existing, restricted: the Main page alone", true, true, false, {}, {P::Main}, {}},
        {"existing, hidden and read-only pages",
         true,
         false,
         false,
         {{u"Note"_s, 1}, {u"Document"_s, 2}, {u"Address"_s, 2}, {u"BlankPage1"_s, 1}, {u"Work"_s, 1}, {u"Holiday"_s, 2}},
         AllBut(kExistingPages, {P::Notes, P::Blank, P::Work, P::Work2}),
         // The personal pages (Address) and the Holidays page make themselves read-only.
         {P::Documents, P::HolidayProfiles}},
        {"existing, the training pages by their own columns",
         true,
         false,
         false,
         {{u"TrainingNeeds"_s, 1}, {u"TrainingProfiles"_s, 2}, {u"TrainingTABS"_s, 2}},
         AllBut(kExistingPages, {P::TrainingNeeds}),
         {P::TrainingProfiles, P::Training}},
        // Hiding salary amounts prevents amendments to the salary history as well.
        {"existing, salary amounts hidden", true, false, false, {{u"Salary"_s, 1}}, kExistingPages, {P::SalaryHistory}},
        {"existing, salary amounts hidden and the page hidden",
         true,
         false,
         false,
         {{u"Salary"_s, 1}, {u"SalaryHistory"_s, 1}},
         AllBut(kExistingPages, {P::SalaryHistory}),
         {}},
        {"new employee: no salary history page to make read-only", false, false, false, {{u"Salary"_s, 1}}, kWizardPages, {}},
    };
    for (const Case& c : cases) {
        // A column missing from the case's hash reads as 0, full access, so a row names just the
        // columns it is about.
        const auto flag = [&c](const QString& column) { return c.flags.value(column, 0); };
        const std::vector<EmpPageDecision> decisions = DecideEmpPages(c.existing, c.restricted, c.blankHasControls, flag);
        EXPECT_EQ(Shown(decisions), c.shown) << c.name;
        EXPECT_EQ(ReadOnly(decisions), c.readOnly) << c.name;
    }
}

// Whether a profile hides one column of the employee's own tables is what the whole hidden set
// says of it, for every profile setting of a page alone, every setting but one (a column a shown
// page holds too stays shown), [Total], and none, whatever case and brackets the column and
// table are named in.
TEST(EmpHiddenColumns, OneColumnAnswersAsTheWholeSet)
{
    // Gathers the distinct profile settings that govern a page's columns. A page without a setting
    // gives a null pointer and is passed over, and a setting shared by several pages is taken
    // once.
    QStringList settings;
    for (const EmpPageSpec& spec : EmpPageTable())
        if (const char* setting = EmpPageColumnsSetting(spec.page); setting && !settings.contains(QLatin1StringView(setting)))
            settings << QString::fromLatin1(setting);
    // With no settings the profiles below would shrink to two, and the interesting combinations
    // would silently go untested.
    ASSERT_FALSE(settings.isEmpty());
    // Each profile pairs a name for failure messages with the settings that are at 1. Every
    // setting adds two more, itself alone and all the others, so 3 settings would give 2 + 2 * 3 =
    // 8 profiles.
    std::vector<std::pair<QString, QSet<QString>>> profiles{{u"nothing hidden"_s, {}}, {u"Total"_s, {u"Total"_s}}};
    for (const QString& setting : settings) {
        profiles.emplace_back(setting, QSet<QString>{setting});
        QSet<QString> allBut(settings.begin(), settings.end());
        allBut.remove(setting);
        profiles.emplace_back(u"all but "_s + setting, allBut);
    }
    // Starts with two columns named by hand and one made-up name, so that an unknown column is
    // asked about too. The real columns of both employee tables follow.
    QStringList columns{u"left"_s, u"dateleft"_s, u"no such column"_s};
    for (const QString& table : {u"Employee"_s, u"Employee2"_s})
        for (const SchemaColumnDefinition& column : KestroSchemaDefinition().Table(table)->columns)
            columns << column.name;
    // Counts the hidden answers over all profiles. Two functions that both always said "not
    // hidden" would agree everywhere, and the check after the loops is what catches that.
    int hiddenSomewhere = 0;
    for (const auto& [name, ones] : profiles) {
        const auto flag = [&ones](const QString& column) { return ones.contains(column) ? 1 : 0; };
        // The whole set is worked out once per profile and then serves as the reference for the
        // single-column answers. It is searched in lower case, so its entries have to be lower
        // case.
        const QSet<QString> hidden = HiddenEmployeeColumns(flag);
        for (const QString& column : columns) {
            const bool expected = hidden.contains(column.toLower());
            hiddenSomewhere += expected ? 1 : 0;
            EXPECT_EQ(ProfileHidesColumn(u"Employee", column, flag), expected)
                << name.toStdString() << ": " << column.toStdString();
            // Asks again with the other table's name in capitals, brackets and surrounding blanks,
            // and the column in capitals. Since the one column list is put to both tables, the
            // answer may not depend on which of the two is named.
            EXPECT_EQ(ProfileHidesColumn(u" [EMPLOYEE2] ", column.toUpper(), flag), expected)
                << name.toStdString() << ": " << column.toStdString();
        }
    }
    EXPECT_GT(hiddenSomewhere, 0);
}

// Several grounds can restrict an employee: no access row covering both department and location,
// Total at 1, a security level below the user's, a NULL level, or access that could not be read.
// One ground is enough.
TEST(EmpAccess, RestrictionByDepartmentLocationTotalAndLevel)
{
    const CAccessRow all{kAllCode, kAllCode};
    struct Case {
        const char* name;
        EmpAccessFacts facts;
        bool restricted;
    };
    // Builds facts for a user whose access was read. The trailing arguments default to 0, so a row
    // that leaves them out tests the department and location alone.
    const auto facts = [](std::vector<CAccessRow> rows, QString dept, QString loc, int total = 0, int userLevel = 0,
                          int empLevel = 0) {
        EmpAccessFacts f;
        f.accessReadable = true;
        f.rows = std::move(rows);
        f.empDept = std::move(dept);
        f.empLoc = std::move(loc);
        f.totalFlag = total;
        f.userSecLevel = userLevel;
        f.empSecLevel = empLevel;
        return f;
    };
    EmpAccessFacts unreadable = facts({all}, u"D1"_s, u"L1"_s);
    unreadable.accessReadable = false;
    // The administrator has no access rows and the employee's level is NULL. Either would restrict
    // another user, so this case shows that unrestrictedAdmin outweighs both.
    EmpAccessFacts admin;
    admin.unrestrictedAdmin = true;
    admin.empSecLevelNull = true;
    // An employee without a level is out of every restricted user's lists, so the window agrees.
    EmpAccessFacts nullLevel = facts({all}, u"D1"_s, u"L1"_s);
    nullLevel.empSecLevelNull = true;
    // Level 5 and level 0 are both tried with a NULL level, because user level 0 otherwise skips
    // the level rule and might be thought to skip this one as well.
    EmpAccessFacts nullLevelForLevel5 = facts({all}, u"D1"_s, u"L1"_s, 0, 5);
    nullLevelForLevel5.empSecLevelNull = true;
    // A user of level 5 may open employees of level 5 and above: 4 is restricted, 5 and 6 are not.
    // User level 0 switches the comparison off, so an employee of level 1 stays open. An access
    // row needs both its codes to match, with kAllCode matching anything and kBlankCode just the
    // empty code.
    const Case cases[] = {
        {"no access rows", facts({}, u"D1"_s, u"L1"_s), true},
        {"<<ALL>> for both covers everybody", facts({all}, u"D1"_s, u"L1"_s), false},
        {"the department with any location", facts({{u"D1"_s, kAllCode}}, u"D1"_s, u"L9"_s), false},
        {"another department", facts({{u"D1"_s, kAllCode}}, u"D2"_s, u"L1"_s), true},
        {"<<BLANK>> covers the empty code", facts({{kBlankCode, kAllCode}}, QString(), u"L1"_s), false},
        {"<<BLANK>> does not cover a code", facts({{kBlankCode, kAllCode}}, u"D1"_s, u"L1"_s), true},
        {"Total 1 restricts even a covered employee", facts({all}, u"D1"_s, u"L1"_s, 1), true},
        {"level 0 is never restricted by level", facts({all}, u"D1"_s, u"L1"_s, 0, 0, 1), false},
        {"level 5 on an employee of level 4", facts({all}, u"D1"_s, u"L1"_s, 0, 5, 4), true},
        {"level 5 on an employee of level 5", facts({all}, u"D1"_s, u"L1"_s, 0, 5, 5), false},
        {"level 5 on an employee of level 6", facts({all}, u"D1"_s, u"L1"_s, 0, 5, 6), false},
        {"access that cannot be read fails closed", unreadable, true},
        {"ADMIN without a profile, even on a NULL level", admin, false},
        {"a NULL level, user of level 0", nullLevel, true},
        {"a NULL level, user of level 5", nullLevelForLevel5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEmployeeRestricted(c.facts), c.restricted) << c.name;
}

TEST(EmpCommands, EnabledByKindRestrictionPositionAndProfile)
{
    // Starts from an existing employee in the middle of the list, with the other areas available
    // and no profile flag set, then applies one change. A disabled command in a row can therefore
    // be put down to that change. Facts not set here keep the struct's own defaults.
    const auto with = [](auto change) {
        EmpCommandFacts f;
        f.isNew = false;
        f.atFirst = false;
        f.atLast = false;
        f.holidayCardAvailable = f.attendanceAvailable = f.diaryAvailable = true;
        f.profileFlag = [](const QString&) { return 0; };
        change(f);
        return f;
    };
    // Makes a change that sets a single profile column to 1. The inner function keeps the bare
    // pointer, so the argument has to outlive the case table, as a string literal does.
    const auto flagged = [](const char* column) {
        return [column](EmpCommandFacts& f) {
            f.profileFlag = [column](const QString& c) { return c == QLatin1StringView(column) ? 1 : 0; };
        };
    };
    struct Case {
        const char* name;
        int id;
        EmpCommandFacts facts;
        bool enabled;
    };
    // Restriction blocks save, delete and the attendance record but not the diary. Cancel still
    // works when the employee was not read, so that the window can be left. The position rules
    // work one way only: at the first employee, first and previous are off while next stays on.
    const Case cases[] = {
        {"save, existing", ID_SAVE, with([](auto&) {}), true},
        {"save, restricted", ID_SAVE, with([](auto& f) { f.restricted = true; }), false},
        {"save, wizard not on its last page", ID_SAVE, with([](auto& f) { f.isNew = true; }), false},
        {"save, wizard on its last page", ID_SAVE, with([](auto& f) { f.isNew = f.wizardOnLastPage = true; }), true},
        {"save, employee not read", ID_SAVE, with([](auto& f) { f.loaded = false; }), false},
        {"cancel, employee not read", ID_CANCEL, with([](auto& f) { f.loaded = false; }), true},
        {"previous at the first", ID_PREVIOUS_EMPLOYEE, with([](auto& f) { f.atFirst = true; }), false},
        {"first at the first", ID_FIRST_EMPLOYEE, with([](auto& f) { f.atFirst = true; }), false},
        {"next at the first", ID_NEXT_EMPLOYEE, with([](auto& f) { f.atFirst = true; }), true},
        {"last at the last", ID_LAST_EMPLOYEE, with([](auto& f) { f.atLast = true; }), false},
        {"next, new employee", ID_NEXT_EMPLOYEE, with([](auto& f) { f.isNew = true; }), false},
        {"delete", ID_DELETE_EMPLOYEE, with([](auto&) {}), true},
        {"delete, restricted", ID_DELETE_EMPLOYEE, with([](auto& f) { f.restricted = true; }), false},
        {"delete, profile flag", ID_DELETE_EMPLOYEE, with(flagged("DeleteEmployee")), false},
        {"delete, new employee", ID_DELETE_EMPLOYEE, with([](auto& f) { f.isNew = true; }), false},
        {"holiday card, profile flag", ID_HOLIDAY_CARD_EMPLOYEE, with(flagged("HolidayCard")), false},
        {"holiday card, no holiday area", ID_HOLIDAY_CARD_EMPLOYEE, with([](auto& f) { f.holidayCardAvailable = false; }), false},
        {"attendance, restricted", ID_EMPLOYEE_ATTENDANCE_RECORD, with([](auto& f) { f.restricted = true; }), false},
        {"diary", ID_PERSONNEL_ACTION_DIARY, with([](auto& f) { f.restricted = true; }), true},
        {"diary, already open", ID_PERSONNEL_ACTION_DIARY, with([](auto& f) { f.diaryWindowOpen = true; }), false},
        {"diary, profile flag", ID_PERSONNEL_ACTION_DIARY, with(flagged("Diary_Personnel")), false},
    };
    // Comparing with an optional rather than a plain bool makes an empty answer fail as well.
    // Empty means the command is not this window's to decide, which differs from disabled.
    for (const Case& c : cases)
        EXPECT_EQ(EmpCommandEnabled(c.id, c.facts), std::optional<bool>(c.enabled)) << c.name;
    // The reports are the main frame's to enable.
    EXPECT_FALSE(EmpCommandEnabled(ID_EMPLOYEE_DETAILS_REPORT, with([](auto&) {})).has_value());
}

TEST(EmpCaption, FullAndShortForms)
{
    // The last two arguments are the leaver mark and the short form. The short form drops the
    // leading title and also the [LEFT] mark, even for a leaver.
    EXPECT_EQ(EmployeeCaption(12, u"Smith"_s, u"Jo"_s, false, false), u"Employee Maintenance - 12 - Smith,Jo"_s);
    EXPECT_EQ(EmployeeCaption(12, u"Smith"_s, u"Jo"_s, true, false), u"Employee Maintenance - 12 - Smith,Jo - [LEFT]"_s);
    EXPECT_EQ(EmployeeCaption(12, u"Smith"_s, u"Jo"_s, true, true), u"12 - Smith,Jo"_s);
}

TEST(OpenEmployeeMap, KeysByTheWholeIdAndEachWindowKeepsToItsOwnEntry)
{
    COpenEmployeeMap map;
    // These addresses belong to no object. The map may store and compare the pointers, but a map
    // that looked into a document would crash this test.
    auto* first = reinterpret_cast<CEmpDoc*>(0x10);
    auto* second = reinterpret_cast<CEmpDoc*>(0x20);
    // Ids that agree in their low 16 bits are different employees.
    map.Add(1, first);
    // 65537 is 65536 + 1, so its low 16 bits are 1, the same as the first id. A key cut to 16 bits
    // would let this entry replace the other.
    map.Add(65537, second);
    EXPECT_EQ(map.Find(1), first);
    EXPECT_EQ(map.Find(65537), second);
    // A closing window forgets only its own entry.
    map.Forget(65537, first);
    // Id 65537 belongs to the second document, so asking to forget it on behalf of the first
    // changed nothing. ForgetDocument then goes by the document instead of the id and removes id
    // 1.
    EXPECT_TRUE(map.Contains(65537));
    map.ForgetDocument(first);
    EXPECT_FALSE(map.Contains(1));
    EXPECT_TRUE(map.Contains(65537));
    // Navigation moves a window's entry.
    map.Rekey(65537, 7, second);
    EXPECT_FALSE(map.Contains(65537));
    EXPECT_EQ(map.Find(7), second);
    // Without a document the entry goes whichever window holds it. The count of 0 afterwards also
    // shows that Rekey left nothing behind under the old id.
    map.Forget(7);
    EXPECT_EQ(map.Count(), 0);
}

TEST(EmpDrop, EffectShortcutAndCapabilityRules)
{
    struct EffectCase {
        bool inside, ctrl, shift;
        EDropEffect effect;
    };
    // clang-format off
    const EffectCase effects[] = {
        {false, true, true, EDropEffect::None},
        {true, true, true, EDropEffect::Link},
        {true, true, false, EDropEffect::Copy},
        {true, false, true, EDropEffect::Move},
        {true, false, false, EDropEffect::Move},
    };
    // clang-format on
    for (const EffectCase& c : effects)
        EXPECT_EQ(DropEffectFor(c.inside, c.ctrl, c.shift), c.effect) << c.inside << c.ctrl << c.shift;

    // The extension is compared with regard to case, so only the capital spelling makes a
    // shortcut.
    EXPECT_TRUE(IsShortcutName(u"Report.LNK"_s));
    EXPECT_FALSE(IsShortcutName(u"report.lnk"_s)) << "the lower-case extension is a plain file";

    struct CapabilityCase {
        bool canLink, canEmbed;
        QString message;
        bool refuse;
    };
    // Lacking one of the two abilities yields a message but lets the drop go on. Only lacking both
    // refuses it, and having both gives an empty message.
    const CapabilityCase capabilities[] = {
        {false, false, kCannotLinkOrEmbedMessage, true},
        {false, true, kCannotLinkMessage, false},
        {true, false, kCannotEmbedMessage, false},
        {true, true, QString(), false},
    };
    for (const CapabilityCase& c : capabilities) {
        const DropCheck check = CheckDropCapability({c.canLink, c.canEmbed});
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.refuse, c.refuse);
    }
}

TEST(StoredDocuments, OnlyPlainDocumentTypesAreOpened)
{
    struct Case {
        QString name;
        bool openable;
        QString type;
    };
    // The last extension decides, whatever its case, so "cv.pdf.exe" counts as EXE. A type that is
    // not openable is described by its extension in capitals, and a name without one is plain
    // "File".
    const Case cases[] = {
        {u"cv.pdf"_s, true, u"PDF Document"_s},
        {u"CONTRACT.DOCX"_s, true, u"Microsoft Word Document"_s},
        {u"/home/hr/letters/offer.odt"_s, true, u"OpenDocument Text"_s},
        {u"photo.jpeg"_s, true, u"JPEG Image"_s},
        {u"setup.exe"_s, false, u"EXE File"_s},
        {u"run.sh"_s, false, u"SH File"_s},
        {u"launcher.desktop"_s, false, u"DESKTOP File"_s},
        {u"page.html"_s, false, u"HTML File"_s},
        {u"macros.docm"_s, false, u"DOCM File"_s},
        {u"cv.pdf.exe"_s, false, u"EXE File"_s},
        {u"README"_s, false, u"File"_s},
    };
    for (const Case& c : cases) {
        const StoredDocumentType type = StoredDocumentTypeOf(c.name);
        EXPECT_EQ(type.openable, c.openable) << c.name.toStdString();
        EXPECT_EQ(type.typeName, c.type) << c.name.toStdString();
    }
}

TEST(StoredDocuments, WorkingCopyNamesStayInsideTheirDirectory)
{
    const QString longName = QString(150, u'a') + u".pdf"_s;
    struct Case {
        QString stored;
        QString working;
    };
    // Both kinds of slash end a directory part, a leading dot is dropped, and control characters
    // and "|" are taken out. When nothing is left the name becomes "document". The long name
    // shrinks from 154 characters to 96 + 4 = 100, losing its middle and keeping the extension.
    const Case cases[] = {
        {u"cv.pdf"_s, u"cv.pdf"_s},
        {u"../../etc/passwd"_s, u"passwd"_s},
        {u"C:\\Documents\\Offer Letter.doc"_s, u"Offer Letter.doc"_s},
        {u".bashrc"_s, u"bashrc"_s},
        {u"a\nb|c.txt"_s, u"abc.txt"_s},
        {u"/"_s, u"document"_s},
        {QString(), u"document"_s},
        {longName, QString(96, u'a') + u".pdf"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkingCopyName(c.stored), c.working) << c.stored.toStdString();
}

TEST(StoredDocuments, WorkingCopyIsPrivateReadBackAndRemoved)
{
    QTemporaryDir base;
    // This directory does not exist yet, so Create has to make it.
    const QString privateDir = base.path() + u"/private"_s;
    const QByteArray bytes("%PDF-1.4 stored bytes");
    QString path;
    QString directory;
    {
        // The copy lives in this inner block so that its destructor has run before the check that
        // the directory is gone. The path and directory are saved outside for the same reason.
        CDocumentWorkingCopy copy;
        ASSERT_TRUE(copy.Create(privateDir, u"../Offer.pdf"_s, bytes));
        path = copy.Path();
        directory = QFileInfo(path).absolutePath();
        EXPECT_EQ(QFileInfo(path).fileName(), u"Offer.pdf"_s);
        EXPECT_TRUE(path.startsWith(privateDir + u'/'));
        // The mask covers owner, user, group and others, so a permission for group or others would
        // fail. Qt reports the current user's rights apart from the owner's, and here they are the
        // same person, hence both pairs.
        EXPECT_EQ(QFile::permissions(path) & 0x7777,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(copy.ReadBack(), std::optional<QByteArray>(bytes));

        // The user's program saves its changes: they are read back.
        {
            // The file has its own block so that it is closed, and its bytes written out, before
            // ReadBack looks at it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("%PDF-1.4 changed");
        }
        EXPECT_EQ(copy.ReadBack(), std::optional<QByteArray>("%PDF-1.4 changed"));

        // Something put in its place that is not a plain file is not read.
        QFile::remove(path);
        // The link replaces the file under the same path, so ReadBack has to notice what kind of
        // entry it finds instead of following it.
        ASSERT_TRUE(QFile::link(u"/etc/hostname"_s, path));
        EXPECT_FALSE(copy.ReadBack().has_value());
    }
    // Gone on every path, its directory too.
    EXPECT_FALSE(QFileInfo::exists(directory));
    // A private directory that is a link is refused.
    ASSERT_TRUE(QFile::link(base.path(), base.path() + u"/link"_s));
    CDocumentWorkingCopy refused;
    EXPECT_FALSE(refused.Create(base.path() + u"/link"_s, u"cv.pdf"_s, bytes));
}

// A long name in a non-Latin script is cut by what the file system stores, three bytes a
// character here, so that its working copy can still be made.
TEST(StoredDocuments, ALongNonLatinNameStillGetsItsWorkingCopy)
{
    QTemporaryDir base;
    const QByteArray bytes("%PDF-1.4 stored bytes");
    // In UTF-8 this name takes 100 * 3 + 4 = 304 bytes, and the emoji one below 90 * 4 + 4 = 364,
    // both over the 200 checked for. Counting characters would let the first through at 104.
    const QString stored = QString(100, QChar(0x6587)) + u".pdf"_s; // 100 CJK characters
    const std::u32string faces(90, U'\U0001F600');                  // four bytes each
    const QString emoji = QString::fromUcs4(faces.data(), qsizetype(faces.size())) + u".txt"_s;
    for (const QString& name : {stored, emoji}) {
        const QString working = WorkingCopyName(name);
        EXPECT_LE(QFile::encodeName(working).size(), 200) << working.toStdString();
        EXPECT_TRUE(working.endsWith(name.right(4))) << "the extension is kept";
        // An emoji is two UTF-16 units. A cut between them would leave half a pair, which does not
        // survive the trip through UTF-8, so the texts would differ.
        EXPECT_EQ(QString::fromUtf8(working.toUtf8()), working) << "no character is cut in half";
        CDocumentWorkingCopy copy;
        ASSERT_TRUE(copy.Create(base.path() + u"/private"_s, name, bytes)) << name.toStdString();
        EXPECT_EQ(QFileInfo(copy.Path()).fileName(), working);
        EXPECT_EQ(copy.ReadBack(), std::optional<QByteArray>(bytes));
    }
}

namespace {

// Every table an employee tab lists whose rows carry a date is read by the commencement date's
// check of earlier records, but those whose dates may rightly fall before the employee's start.
TEST(CommencementDate, ChecksEveryDatedTableATabLists)
{
    // The names are in lower case because the schema's names are lowered before they are looked up
    // here. A dated table added to a tab has to go either here, with its reason, or into
    // CommencementDatedRecords().
    const std::set<QString> leftOut = {
        u"e-payhist"_s,        // a pay row follows its job, whose date is checked
        u"e-qualifications"_s, // a qualification is often gained before joining
        u"e-holyear"_s,        // a holiday year is the profile's period, not a record of the employee
        // A booking's cost and action dates are the course administration's, and a training
        // need's target date is a plan: none is a record of what the employee did before starting.
        u"delegateplace_cost"_s,
        u"delegateplace_delegateaction"_s,
        u"employee_trainingneed"_s,
    };
    std::set<QString> checked;
    // First direction: whatever the list names must exist in the schema, and its date column must
    // be a date. The two null checks stop the test because the pointers are used right after them.
    for (const DatedRecordTable& record : CommencementDatedRecords()) {
        const QString table = CSchemaDefinition::PlainName(QString::fromLatin1(record.table)).toLower();
        checked.insert(table);
        const SchemaTableDefinition* definition = KestroSchemaDefinition().Table(table);
        ASSERT_NE(definition, nullptr) << record.table;
        const SchemaColumnDefinition* column = definition->Column(QString::fromLatin1(record.dateColumn));
        ASSERT_NE(column, nullptr) << record.table << " " << record.dateColumn;
        EXPECT_TRUE(column->definition.startsWith(u"DATE"_s, Qt::CaseInsensitive)) << record.table << " " << record.dateColumn;
    }
    // Second direction: from the schema back to the list, so that a new dated table cannot be
    // forgotten. Tables that no tab lists are skipped.
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (!EmpPageListing(table.name))
            continue;
        // Goes by the start of the column's definition, so any type beginning with DATE counts, in
        // either case.
        const bool dated = std::any_of(table.columns.begin(), table.columns.end(), [](const SchemaColumnDefinition& c) {
            return c.definition.startsWith(u"DATE"_s, Qt::CaseInsensitive);
        });
        const QString name = table.name.toLower();
        if (dated && !leftOut.contains(name)) {
            EXPECT_TRUE(checked.contains(name))
                << "the dated table " << table.name.toStdString() << " is missing from CommencementDatedRecords()";
        }
    }
}

} // namespace
