/*
 * Turns employee names into the tree's group letters, item texts and sort keys, and builds the
 * statement that fills the tree, besides small rules for holiday cards and wizard sheets. Nothing
 * here keeps state between calls. A name list's text and its sort key come from the same ordered
 * parts (SurnameParts or ForenameParts), so a change of layout reaches both. Joined writes the
 * text; FoldedInto writes the key and falls back on Joined when a character is not ASCII.
 */
#include "EmployeeLookupRules.h"

#include <array>
#include <span>

QString TreeGroupOf(QStringView name)
{
    if (name.isEmpty())
        return kTreeOtherGroup;
    const QChar c = name.at(0).toUpper();
    if (c >= u'A' && c <= u'Z')
        return QString(c);
    return kTreeOtherGroup;
}

namespace {

// The parts of the name lists' texts, before the leaver's suffix.
std::array<QStringView, 5> SurnameParts(QStringView surname, QStringView firstname, QStringView middleNames)
{
    // The array holds views, not copies, so the strings passed in must live until the parts are
    // joined. Smith, Ann and no middle name give "Smith, Ann " with the closing blank.
    return {surname, u", ", firstname, u" ", middleNames};
}

std::array<QStringView, 5> ForenameParts(QStringView surname, QStringView firstname, QStringView middleNames)
{
    return {firstname, u" ", middleNames, u", ", surname};
}

// The parts one after another, and the leaver's suffix.
QString Joined(std::span<const QStringView> parts, bool left)
{
    qsizetype size = left ? kTreeLeftSuffix.size() : 0;
    for (QStringView part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (QStringView part : parts)
        text += part;
    if (left)
        text += kTreeLeftSuffix;
    return text;
}

// TreeSortKey of the joined parts, into `key`. Case folding leaves ASCII as it is but for
// the capitals; any other character takes the general folding of the whole text.
void FoldedInto(std::span<const QStringView> parts, bool left, QString& key)
{
    qsizetype size = left ? kTreeLeftSuffix.size() : 0;
    for (QStringView part : parts)
        size += part.size();
    // The resize comes before data() is taken, since growing may move the buffer that `out` writes
    // through.
    key.resize(size);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    auto fold = [&out](QStringView part) {
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            if (u >= 0x80)
                return false;
            *out++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
        }
        return true;
    };
    bool ascii = true;
    for (QStringView part : parts)
        ascii = ascii && fold(part);
    if (ascii && left)
        ascii = fold(kTreeLeftSuffix);
    // A fold that stopped early leaves the key half written, so the folded whole text replaces it.
    if (!ascii)
        key = TreeSortKey(Joined(parts, left));
}

} // namespace

QString SurnameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    return Joined(SurnameParts(surname, firstname, middleNames), left);
}

QString ForenameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    return Joined(ForenameParts(surname, firstname, middleNames), left);
}

QString EmployeeIdTreeText(long empId, QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    // Kept in a named string because `parts` only views the digits: a temporary would be gone
    // before Joined reads them.
    const QString id = QString::number(empId);
    const QStringView parts[] = {id, u" - ", surname, u", ", firstname, u" ", middleNames};
    return Joined(parts, left);
}

QString TreeSortKey(const QString& text)
{
    return text.toCaseFolded();
}

void SurnameTreeSortKey(QStringView surname, QStringView firstname, QStringView middleNames, bool left, QString& key)
{
    FoldedInto(SurnameParts(surname, firstname, middleNames), left, key);
}

void ForenameTreeSortKey(QStringView surname, QStringView firstname, QStringView middleNames, bool left, QString& key)
{
    FoldedInto(ForenameParts(surname, firstname, middleNames), left, key);
}

QString CurrentEmployeesText(int count)
{
    return QStringLiteral("Current Employees: %1").arg(count);
}

QString EmployeesLeftText(int count)
{
    return QStringLiteral("Employees Left: %1").arg(count);
}

CSqlStatement BuildTreeFillStatement(const QString& accessFilter, const QVariantList& accessParams, CTreeWithheld withheld)
{
    CSqlStatement s;
    // Withheld columns become constants instead of being dropped, so a row keeps its five columns
    // in the same order.
    s.sql = QStringLiteral("SELECT [empid], [Surname], [Firstname], ")
        + (withheld.middleNames ? QStringLiteral("''") : QStringLiteral("[Middle Names]"))
        + (withheld.leaver ? QStringLiteral(", 0 AS [left]") : QStringLiteral(", [left]")) + QStringLiteral(" FROM [Employee]");
    // The values go in only together with their condition: without it the statement has no
    // placeholders to bind them to.
    if (!accessFilter.isEmpty()) {
        s.sql += QStringLiteral(" WHERE ") + accessFilter;
        s.params = accessParams;
    }
    s.sql += QStringLiteral(" ORDER BY [empid]");
    return s;
}

bool HolidayCardRestricted(int employeeSecLevel, int userSecLevel, int holidayRight, bool deptLocRestricted)
{
    return employeeSecLevel < userSecLevel || holidayRight == 1 || deptLocRestricted;
}

unsigned WizardButtonsFor(int pageCount, int activeIndex)
{
    // Tested first because a single page is also the last one and would get Back. Of three pages,
    // index 0 gets Next, 1 Back and Next, 2 Back and Finish.
    if (pageCount <= 1)
        return PSWIZB_FINISH;
    if (activeIndex == pageCount - 1)
        return PSWIZB_BACK | PSWIZB_FINISH;
    if (activeIndex == 0)
        return PSWIZB_NEXT;
    return PSWIZB_BACK | PSWIZB_NEXT;
}

QString WizardPageCaption(const QString& documentTitle, int activeIndex, int pageCount)
{
    // A single arg call fills the three markers in one pass, so a "%2" inside the title stays as
    // it is.
    return QStringLiteral("%1 - Page %2 of %3").arg(documentTitle, QString::number(activeIndex + 1), QString::number(pageCount));
}
