#pragma once

#include "employee/EmpWindowTypes.h"
#include "framework/RecordFields.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

class CDataExchange;
class CEmpPageTemplate;
class CEmpSet;
class CEmpSet2;

// The columns of the employee's two rows, [Employee] then [Employee2], each table in its
// order, declared once: the member that holds the column, how the set binds it and, for a
// column an employee page shows, its control (id, caption, input, length, place). The sets
// bind from it (order and count), and a page that declares its fields gets from it its
// controls, their exchange and length checks, the copy to and from the rows, the value a
// page gives while it is being entered and the change marking.
//
//   {.column = u"[homepost]"_s, .member = &CEmpSet::m_homepost, .page = EEmpPage::Address,
//    .id = CAddressPage::IDC_POSTCODE, .caption = u"Postcode:"_s, .length = 10, .upper = true, .place = {12, 88, 58, 60}},

// Where a field stands on its page, in dialog units: its caption at (x, y + 2), the control
// `gap` units to its right on the row y (a field without a caption stands there too).
struct EmpFieldPlace {
    int x = 0;
    int y = 0;
    int gap = 0;
    int width = 0;
    int height = 12;
};

// The member of one of the two rows that holds a column; the user-defined columns are held
// in arrays, so a column of theirs names the array and its place in it (`index`).
using EmpMember = std::variant<QString CEmpSet::*, long CEmpSet::*, int CEmpSet::*, double CEmpSet::*, bool CEmpSet::*,
                               QString CEmpSet2::*, long CEmpSet2::*, double CEmpSet2::*, QString (CEmpSet::*)[10],
                               double (CEmpSet::*)[5], QString (CEmpSet2::*)[10], double (CEmpSet2::*)[5]>;

// Where a column's value is held in a given pair of rows.
using EmpValueRef = std::variant<QString*, long*, int*, double*, bool*>;

struct EmployeeField {
    QString column;                // "[homepost]"
    EmpMember member;              // where the row holds it
    int index = 0;                 // a user-defined column: its place in its member's array
    std::optional<FieldKind> bind; // when not bound the input's usual way
    std::optional<EEmpPage> page;  // the page it belongs to (none: a column no page declares)
    // Hidden with its page for a profile that hides the page (HiddenEmployeeColumns); false for
    // what the page shows every user who may open the employee (the id and the names).
    bool personal = true;
    int id = 0;        // the control on that page
    QString caption;   // before the control (a check box's own text)
    int captionId = 0; // the caption's own id, when something refers to it (0: none)
    FieldInput input = FieldInput::Text;
    // A code field's list, "[v-title]": a table of codes alone ([keyfield]) or of codes and
    // their descriptions (its key column); the page fills the control from it when it opens
    // (FillCodeCombo). The list's in-use checks must find a code in this column
    // (CodeHoldTest.EveryEmployeeCodeFieldsListFindsItsCodesInTheFieldsColumn names a list
    // that would let a code in use be deleted).
    QString codes;
    int length = 0;        // the most characters typed and saved (0: no limit)
    bool capitals = false; // each word starts with a capital as it is typed
    bool upper = false;    // typed in capitals
    unsigned mask = 0;     // a masked edit: its mask's string id (kept with its literals, one blank when empty)
    bool currency = false; // an amount in a currency edit, which marks the employee changed itself
    double min = 0;        // a number's range, checked on save (min < max)
    double max = 0;
    // The page exchanges the control itself, where its check depends on what the page is
    // doing (a date required only going on, a date taken only while its box is ticked).
    bool ownExchange = false;
    ControlOptions options;             // beyond the length
    std::optional<ControlKind> control; // a plain control instead of the input's usual one (a list of fixed choices)
    CControlSpec::Factory factory;      // a control of the field's own instead of the input's usual one
    EmpFieldPlace place;

    // Whether the column is in [Employee2].
    bool InSecondRow() const;
    bool HasControl() const { return page.has_value() && id != 0; }
    // The field as the shared exchange and binding take it.
    CFieldRule Rule() const;
    // The value's place in the rows given (null when the column's row is not among them).
    EmpValueRef Ref(CEmpSet* set, CEmpSet2* set2) const;
    // The notification by which the control tells that the user changed it.
    int ChangeCode() const;
};

// Every bound column of the two rows, [Employee]'s first, each table's in its order.
const std::vector<EmployeeField>& EmployeeFields();
// The fields with a control a page declares, in the declaration's order.
std::vector<const EmployeeField*> EmployeePageFields(EEmpPage page);

// Binds a row's declared columns, in order (the sets' DoFieldExchange), and their count.
void BindEmployeeFields(CFieldExchange* pFX, CEmpSet& set);
void BindEmployeeFields(CFieldExchange* pFX, CEmpSet2& set);
int EmployeeFieldCount(bool secondRow);

// A value a page or record dialog of the employee window shows, read-only, from another of
// the employee's tables than the one it edits: the Work page's current post, pay and band from
// the job and pay history, a pay row's post from the jobs, a job's pay from the pay history.
// Whoever may not see that table's rows may not see it: it is hidden with the page that lists
// the table (EmpPageListing), with the pages of `alsoWith` and, when its column is a salary
// column (SalaryColumns) or goes with one (`withSalary`: the pay period beside the pay), with
// the salary amounts.
struct EmpShownField {
    unsigned window;   // the page's or dialog's resource id (IDD)
    int id;            // its control
    int captionId;     // its own caption (0: none)
    const char* table; // where the value is read, as the schema names it
    const char* column;
    std::initializer_list<EEmpPage> alsoWith = {};
    bool withSalary = false;
};
std::span<const EmpShownField> EmpShownFields();

// Adds a page's declared fields to its template, each in its place, in reading order among
// the page's own controls (frames, buttons): by frame, by row, then left to right.
void AddEmployeeFields(CEmpPageTemplate& t, EEmpPage page);

// A page's declared fields and the values its controls show: the page's own copy of the two
// rows, so that leaving a page or a refused save never touches the document's.
class CEmpPageFieldValues {
public:
    explicit CEmpPageFieldValues(EEmpPage page);
    ~CEmpPageFieldValues();
    CEmpPageFieldValues(const CEmpPageFieldValues&) = delete;
    CEmpPageFieldValues& operator=(const CEmpPageFieldValues&) = delete;

    // The fields with a control on the page.
    const std::vector<const EmployeeField*>& Fields() const { return m_fields; }
    CEmpSet& Row() { return *m_row; }
    const CEmpSet& Row() const { return *m_row; }
    CEmpSet2& Row2() { return *m_row2; }
    const CEmpSet2& Row2() const { return *m_row2; }

    // Controls and values, both ways; on save each field's length is checked.
    void Exchange(CDataExchange* pDX);
    // The document's rows into the page's copy, and back.
    void Load(const CEmpSet& set, const CEmpSet2& set2);
    void Store(CEmpSet& set, CEmpSet2& set2) const;
    // True when `code` from control `id` is the user changing a declared field.
    bool IsUserChange(int id, int code) const;
    // The value of a column ("homeadd1", no brackets) the page declares, as entered; none
    // for a field withheld.
    std::optional<QVariant> Value(QStringView column) const;

    // The fields, by column (lower case, no brackets), that the user may not see of the
    // employee loaded next: never read from the document's rows (their values here are
    // emptied), so their controls show nothing, and never written back.
    void Withhold(const QSet<QString>& columns);
    bool IsWithheld(const EmployeeField* field) const;
    // The controls and captions of the fields withheld.
    std::vector<int> WithheldIds() const;

private:
    std::vector<const EmployeeField*> m_fields;
    // Every field of the page: those with a control and those it keeps without one (the
    // picture's file), which are loaded and stored too.
    std::vector<const EmployeeField*> m_held;
    std::vector<const EmployeeField*> m_withheld;
    std::unique_ptr<CEmpSet> m_row;
    std::unique_ptr<CEmpSet2> m_row2;
};
