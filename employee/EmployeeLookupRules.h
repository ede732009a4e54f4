#pragma once

#include "platform/ui/PropertySheet.h"

#include <QString>
#include <QVariantList>

// The rules of the employee lookup window, apart from its widgets: how the tree names and
// groups employees, the statement it is filled from, who may open a holiday card, and the
// wizard buttons and caption of a sheet shown in a view.

// ---- the tree ---------------------------------------------------------------------------

// The texts of the tree's three roots, in their order.
inline const QString kTreeRootSurname = QStringLiteral("Surname");
inline const QString kTreeRootForename = QStringLiteral("Forename");
inline const QString kTreeRootEmployeeId = QStringLiteral("Employee ID");
// Appended to every item of an employee who has left.
inline const QString kTreeLeftSuffix = QStringLiteral(" - [LEFT]");
// The group of names that do not start with a letter from A to Z.
inline const QString kTreeOtherGroup = QStringLiteral("!");

// The letter group a name goes under: its first character upper-cased when that is A to Z,
// "!" otherwise (a digit, a quote, an accented letter, an empty name).
QString TreeGroupOf(QStringView name);

// The item texts of one employee. Blanks are kept as stored: without middle names the
// first name is followed by a blank.
QString SurnameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left);
QString ForenameTreeText(QStringView surname, QStringView firstname, QStringView middleNames, bool left);
QString EmployeeIdTreeText(long empId, QStringView surname, QStringView firstname, QStringView middleNames, bool left);

// The order of items among their siblings: case-insensitive. The key is compared with
// operator<, and items with equal keys keep the order they arrived in.
QString TreeSortKey(const QString& text);
// The key of an employee's item in the surname or the forename list, TreeSortKey of the
// item's text, written into `key` (its buffer reused): the tree compares keys of hundreds of
// thousands of items, and a name of plain ASCII, by far the common case, then costs no text
// of its own.
void SurnameTreeSortKey(QStringView surname, QStringView firstname, QStringView middleNames, bool left, QString& key);
void ForenameTreeSortKey(QStringView surname, QStringView firstname, QStringView middleNames, bool left, QString& key);

// The two counters under the tree.
QString CurrentEmployeesText(int count);
QString EmployeesLeftText(int count);

// A statement and the values bound to its "?" placeholders, in order.
struct CSqlStatement {
    QString sql;
    QVariantList params;
};

// What the tree is filled from: every employee the access filter lets through (the
// condition and values of CSession::AccessFilter), id, names and leaver flag, in
// id order, which is the order of the "Employee ID" list. One statement for the whole tree.
// What the signed-on user's profile withholds from the tree. With `leaver` (a profile hiding
// who has left) the flag is not read: every employee is still listed, none marked a leaver nor
// counted as one. With `middleNames` every middle name reads as empty: the tree neither shows
// them nor sorts by them.
struct CTreeWithheld {
    bool leaver = false;
    bool middleNames = false;
};
CSqlStatement BuildTreeFillStatement(const QString& accessFilter, const QVariantList& accessParams, CTreeWithheld withheld = {});

// ---- opening an employee --------------------------------------------------------------------

// The modes a lookup window is opened in, as its commands name them.
inline constexpr const char* kLookupModeOpenName = "OPEN";
inline constexpr const char* kLookupModeHolidayName = "HOLIDAY";
inline const QString kLookupModeOpen = QString::fromLatin1(kLookupModeOpenName);
inline const QString kLookupModeHoliday = QString::fromLatin1(kLookupModeHolidayName);

// Whether the signed-on user is refused an employee's holiday card: the employee's
// security level is below the user's, the user's profile sets the holiday card right to 1,
// or none of the user's department/location rows covers the employee.
bool HolidayCardRestricted(int employeeSecLevel, int userSecLevel, int holidayRight, bool deptLocRestricted);

// ---- a sheet of pages shown in a view -------------------------------------------------------

// The wizard buttons a sheet shows for its active page (PSWIZB_..., platform/ui/PropertySheet.h).
// A single page gets Finish; the last page (not also the first) Back and Finish; the first
// page Next; any other Back and Next.
unsigned WizardButtonsFor(int pageCount, int activeIndex);
// "%s - Page %d of %d" with the document's title, the active index plus 1 and the count.
QString WizardPageCaption(const QString& documentTitle, int activeIndex, int pageCount);
