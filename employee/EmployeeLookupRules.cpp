#include "EmployeeLookupRules.h"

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

// The parts one after another, and the leaver's suffix.
QString Joined(std::initializer_list<QStringView> parts, bool left)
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

} // namespace

QString SurnameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    return Joined({surname, u", ", firstname, u" ", middleNames}, left);
}

QString ForenameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    return Joined({firstname, u" ", middleNames, u", ", surname}, left);
}

QString EmployeeIdTreeText(long empId, QStringView surname, QStringView firstname, QStringView middleNames, bool left)
{
    const QString id = QString::number(empId);
    return Joined({id, u" - ", surname, u", ", firstname, u" ", middleNames}, left);
}

QString TreeSortKey(const QString& text)
{
    return text.toCaseFolded();
}

QString CurrentEmployeesText(int count)
{
    return QStringLiteral("Current Employees: %1").arg(count);
}

QString EmployeesLeftText(int count)
{
    return QStringLiteral("Employees Left: %1").arg(count);
}

CSqlStatement BuildTreeFillStatement(const QString& accessFilter, const QVariantList& accessParams)
{
    CSqlStatement s;
    s.sql = QStringLiteral("SELECT [empid], [Surname], [Firstname], [Middle Names], [left] FROM [Employee]");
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
    return QStringLiteral("%1 - Page %2 of %3").arg(documentTitle, QString::number(activeIndex + 1), QString::number(pageCount));
}
