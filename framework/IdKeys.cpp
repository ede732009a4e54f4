/*
 * Expands one macro list twice, so that the accessors and the list of all keys cannot drift apart.
 * The first expansion defines an accessor per entry, which builds its allocator on first use and
 * keeps it; the second calls those accessors and collects their addresses. IdKeyOf searches that
 * collection by table and column. A new key needs a line in the macro list and a matching
 * declaration in the header, as a qualified definition without one does not compile.
 */
#include "IdKeys.h"

#include "platform/db/DbException.h"

namespace {

// The one list: name, table, key column, the first key of an empty table, a column of
// another table whose ids the key stays above (empty when none), and what a person calls
// one of its records.
#define KESTRO_ID_KEYS(X)                                                                                                        \
    X(DiariedCourse, "[DiariedCourse]", "[DiariedCourseID]", 1, "", "", "course")                                                \
    X(CourseCost, "[DiariedCourse_Cost]", "[CourseCostID]", 0, "", "", "course cost")                                            \
    X(DelegateCost, "[DelegatePlace_Cost]", "[DelegateCostID]", 0, "", "", "delegate cost")                                      \
    X(CourseAction, "[DiariedCourse_CourseAction]", "[DiariedCourseActionID]", 0, "", "", "course action")                       \
    X(DelegateAction, "[DelegatePlace_DelegateAction]", "[DelegateActionID]", 0, "", "", "delegate action")                      \
    X(StandardCourseAction, "[StandardCourse_CourseAction]", "[StandardCourseActionID]", 1, "", "", "standard course action")    \
    X(StandardDelegateAction, "[StandardCourse_DelegateAction]", "[StandardDelegateActionID]", 1, "", "",                        \
      "standard delegate action")                                                                                                \
    X(Employee, "[Employee]", "[empid]", 1, "[PIEmployee]", "[empid]", "employee")                                               \
    X(Note, "[e-Notes]", "[NoteID]", 1, "", "", "note")                                                                          \
    X(DiaryAction, "[Action_Diary_Personnel]", "[ActionID]", 1, "", "", "diary action")                                          \
    X(Applicant, "[Applicant]", "[ApplicantID]", 1, "", "", "applicant")                                                         \
    X(ApplicantAction, "[Applicant_Action]", "[ID]", 1, "", "", "applicant action")                                              \
    X(ApplicantCost, "[Applicant_Cost]", "[CostID]", 1, "", "", "applicant cost")                                                \
    X(VacancyCost, "[Vacancy_Cost]", "[CostID]", 1, "", "", "vacancy cost")                                                      \
    X(VacancyAdvert, "[Vacancy_Advert]", "[AdvertID]", 1, "", "", "vacancy advert")

// Turns one list entry into an allocator. The record name is set for every key, the second table
// only where the entry has one: Employee also stays above [empid] of [PIEmployee], while Note
// looks at its own table alone.
CNextNumber MakeIdKey(const char* table, const char* column, long start, const char* aboveTable, const char* aboveColumn,
                      const char* record)
{
    CNextNumber key(QString::fromLatin1(table), QString::fromLatin1(column), start);
    key.Called(QString::fromLatin1(record));
    // Tests the first character, so an entry without a second table must give an empty string, not
    // a null pointer.
    if (*aboveTable)
        key.Above(QString::fromLatin1(aboveTable), QString::fromLatin1(aboveColumn));
    return key;
}

} // namespace

// The local static is built once, on the first call, even when threads race for it. It lives until
// the program ends, so the references and pointers handed out stay valid, and no allocator depends
// on the initialisation order of other files' globals.
#define KESTRO_ID_KEY_ACCESSOR(Name, table, column, start, aboveTable, aboveColumn, record)                                      \
    const CNextNumber& IdKey::Name()                                                                                             \
    {                                                                                                                            \
        static const CNextNumber key = MakeIdKey(table, column, start, aboveTable, aboveColumn, record);                         \
        return key;                                                                                                              \
    }
KESTRO_ID_KEYS(KESTRO_ID_KEY_ACCESSOR)
#undef KESTRO_ID_KEY_ACCESSOR

std::vector<const CNextNumber*> EveryIdKey()
{
// Only the name is used; the variadic part swallows the other columns. Each entry leaves a comma
// after it, which a braced list allows at its end.
#define KESTRO_ID_KEY_ENTRY(Name, ...) &IdKey::Name(),
    return {KESTRO_ID_KEYS(KESTRO_ID_KEY_ENTRY)};
#undef KESTRO_ID_KEY_ENTRY
}

// Finds a key by its names without regard to case: "note" fails on the table, while "e-notes" and
// "noteid" become "[e-notes]" and "[noteid]" and match the Note entry. Both names must match,
// since a column such as [CostID] belongs to more than one table.
const CNextNumber& IdKeyOf(const QString& table, const QString& column)
{
    // A name that already starts with a bracket is taken as it stands, so it must carry its
    // closing one too.
    const auto bracketed = [](const QString& name) { return name.startsWith(u'[') ? name : u'[' + name + u']'; };
    for (const CNextNumber* key : EveryIdKey())
        if (key->Table().compare(bracketed(table), Qt::CaseInsensitive) == 0
            && key->Column().compare(bracketed(column), Qt::CaseInsensitive) == 0)
            return *key;
    throw CDBException(QStringLiteral("No new keys are given in %1.%2.").arg(table, column));
}

#undef KESTRO_ID_KEYS
