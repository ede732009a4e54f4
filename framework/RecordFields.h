#pragma once

#include "framework/BaseSet.h"
#include "platform/ui/Dialog.h"

#include <QVariant>

#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

class CDataExchange;
class CControlHost;

// One declaration per field of a record window. From it come the columns the record set
// binds, the window's controls (id, kind, caption, length, options), the checks a save runs
// with their messages, and the copy between the controls and the row. A window keeps its
// own rules in code: its DoDataExchange calls the declared exchange and then checks what
// is its own.
//
//   static const RecordFields<CCarHisSet> fields{
//       {.column = u"[Make]"_s, .member = &CCarHisSet::m_Make, .id = IDC_MAKE, .caption = u"&Make:"_s,
//        .length = 25, .required = kMakeRequiredMessage, .trimmed = true, .place = {24, 110}},
//       ...
//   };

// How a field is typed and shown.
enum class FieldInput {
    Text,    // one line (an edit); `length` limits it
    Memo,    // several lines (a multi-line edit); bound as a long text
    Date,    // a masked dd/mm/yyyy edit, held as "yyyy-mm-dd"; `pickerId` is its "..." button
    Code,    // a sorted drop-down of codes (the window fills it); the code before any backslash
    Integer, // a whole number; `min`/`max` its range
    Number,  // a number with decimals; `min`/`max` its range
    Amount,  // money in a currency edit (two decimals, the locale's separators); `min`/`max` its range
    Check,   // a check box; its caption is its own text
    Employee // no control: the employee the record belongs to, written from the window's on each save
};

// Where a field stands in a dialog laid out in dialog units (the history record dialogs):
// its row, its width and height. The caption's column and its gap are the dialog's, unless
// the control has a column of its own `x` (a check box beside another row's field).
struct FieldPlace {
    int y = -1;
    int width = 0;
    int height = 12;
    int x = -1;
};

// What a field is, apart from the record set's member that holds its value.
struct CFieldRule {
    QString column;
    std::optional<FieldKind> bind;
    int id = 0;
    QString caption;
    FieldInput input = FieldInput::Text;
    int length = 0;
    ControlOptions options;
    CControlSpec::Factory factory;
    int pickerId = 0;
    QString required;
    bool trimmed = false;
    double min = 0;
    double max = 0;
    bool key = false;
    FieldPlace place;
    bool blankEntry = false;

    bool HasControl() const { return id != 0 && input != FieldInput::Employee; }
    bool HasRange() const { return min < max; }
    // The control's kind and the factory that makes it (dates and codes have their own).
    ControlKind Kind() const;
    CControlSpec::Factory Factory() const;
    // The control as a window's table of controls takes it (the caption goes before it).
    CControlSpec Control() const;
};

template <class Set>
using FieldMember = std::variant<QString Set::*, long Set::*, int Set::*, double Set::*, bool Set::*>;

// One field: the column and the member of `Set` that holds it, then its control and checks.
template <class Set>
struct RecordField {
    QString column;                // the bound column ("[Make]"); empty: the set binds it itself
    FieldMember<Set> member;       // where the row holds the value
    std::optional<FieldKind> bind; // how the column is bound, when not the input's usual way
    int id = 0;                    // the control; 0: a column no window shows
    QString caption;               // shown before the control (a check box's own text)
    FieldInput input = FieldInput::Text;
    int length = 0;                // the most characters typed and saved (0: no limit)
    ControlOptions options;        // beyond the length
    CControlSpec::Factory factory; // a control of the field's own instead of the input's usual one
    int pickerId = 0;              // the "..." button beside the edit (the window runs its picker)
    QString required;              // said when the field is left empty (a date's also when invalid)
    bool trimmed = false;          // required: leading blanks count as empty, and the box says only OK
    double min = 0;                // numbers: the range a save accepts (min < max)
    double max = 0;
    bool key = false;        // part of the row's identity: locked once stored, never written back
    FieldPlace place;        // dialogs in dialog units: where the control stands
    bool blankEntry = false; // codes: the list's one-blank entry, when chosen, is stored as that single blank

    CFieldRule Rule() const
    {
        return {column,   bind,     id,      caption, input, length, options, factory,
                pickerId, required, trimmed, min,     max,   key,    place,   blankEntry};
    }
};

template <class Set>
using RecordFields = std::vector<RecordField<Set>>;

// The exchange of one field's control with its value; the declared checks run on save,
// each refusal showing its message with the focus on the control.
void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, QString& value);
void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, long& value);
void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, int& value);
void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, double& value);
void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, bool& value);

// The binding of one column in the way its input keeps it (`bind`: when not the input's usual
// way). Nothing of the field is copied: sets bind every time they open.
void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, QString& value);
void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, long& value);
void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, int& value);
void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, double& value);
void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, bool& value);

// Binds the declared columns of `set`, in the order declared (a set's DoFieldExchange).
template <class Set>
void BindFields(CFieldExchange* pFX, const RecordFields<Set>& fields, Set& set)
{
    for (const RecordField<Set>& f : fields)
        if (!f.column.isEmpty())
            std::visit([&](auto member) { BindColumn(pFX, f.column, f.input, f.bind, set.*member); }, f.member);
}

// A window's declared fields and the values its controls show: the window's own copy of
// the row, apart from the record set, so that leaving a page or a refused save never
// touches the row. The frames (CBaseDialog, CMaintPage, CHistoryRecordDlg) run it.
class CRecordFields {
public:
    virtual ~CRecordFields() = default;

    // The controls, in the order declared, with their captions before them and date pickers after.
    std::vector<CControlSpec> ControlSpecs() const;
    const std::vector<CFieldRule>& Rules() const { return m_rules; }

    // Controls and values, both ways; on save the declared checks run, field by field.
    virtual void Exchange(CDataExchange* pDX) = 0;
    // The row's values into the window's copy.
    virtual void Load(CRecordset& row) = 0;
    // The window's values into the row: a stored row keeps its key, a column no control
    // shows keeps its value, and the employee field takes the window's employee.
    virtual void Store(CRecordset& row, ERecordMode mode) = 0;
    // A value by its control's id (null for an unknown id); texts, numbers and flags.
    virtual QVariant Value(int id) const = 0;
    virtual void SetValue(int id, const QVariant& value) = 0;

    // The employee the window's record belongs to (FieldInput::Employee).
    void SetEmployee(long empId) { m_empId = empId; }
    // Key fields made read-only (edits) or disabled (lists, boxes), their pickers with them.
    void LockKeys(CControlHost& window) const;
    // The first control declared after the key fields (0: none), which takes the focus once they are locked.
    int FirstAfterKeys() const;

protected:
    std::vector<CFieldRule> m_rules;
    long m_empId = 0;
};

// A text field takes its length from its column's TEXT(n) in the schema, so that the length is
// declared once: no longer than the column, and the column's own where the field names none.
// A field may still declare a shorter length of its own.
// `from`: the set's table as its default SQL names it first ("[e-jobs]", "[e-jobs] WHERE ...").
void TakeColumnLengths(std::vector<CFieldRule>& rules, const QString& from);
int ColumnLengthOf(const CFieldRule& rule, const QString& table);

// The one copy between a window's controls and a row: loading fills the window's values
// from the row and shows them; saving runs the window's data exchange (the declared
// exchange and checks and the window's own) and, when it passes, writes the values into
// the row. False when there is no row or a value was refused.
bool TransferFields(CControlHost& window, CRecordFields& fields, CRecordset* row, ERecordMode mode, bool save);

template <class Set>
class TRecordFields : public CRecordFields {
public:
    explicit TRecordFields(const RecordFields<Set>& fields) : m_fields(fields)
    {
        for (const RecordField<Set>& f : m_fields)
            m_rules.push_back(f.Rule());
        if constexpr (std::is_base_of_v<CRecordset, Set>)
            TakeColumnLengths(m_rules, m_values.GetDefaultSQL());
    }

    // The values the window shows (a window's own rules read and preset them here).
    Set& Values() { return m_values; }
    const Set& Values() const { return m_values; }

    void Exchange(CDataExchange* pDX) override
    {
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_rules[i].HasControl())
                std::visit([&](auto member) { ExchangeField(pDX, m_rules[i], m_values.*member); }, m_fields[i].member);
    }
    void Load(CRecordset& row) override
    {
        Set& from = static_cast<Set&>(row);
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_rules[i].HasControl())
                std::visit([&](auto member) { m_values.*member = from.*member; }, m_fields[i].member);
    }
    void Store(CRecordset& row, ERecordMode mode) override
    {
        Set& to = static_cast<Set&>(row);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const CFieldRule& r = m_rules[i];
            if (r.input == FieldInput::Employee)
                std::visit([&](auto member) { Assign(to.*member, m_empId); }, m_fields[i].member);
            else if (r.HasControl() && !(r.key && mode == ERecordMode::Update))
                std::visit([&](auto member) { to.*member = m_values.*member; }, m_fields[i].member);
        }
    }
    QVariant Value(int id) const override
    {
        for (const RecordField<Set>& f : m_fields)
            if (f.id == id)
                return std::visit([&](auto member) { return QVariant::fromValue(m_values.*member); }, f.member);
        return QVariant();
    }
    void SetValue(int id, const QVariant& value) override
    {
        for (const RecordField<Set>& f : m_fields)
            if (f.id == id)
                std::visit(
                    [&](auto member) { m_values.*member = value.value<std::remove_reference_t<decltype(m_values.*member)>>(); },
                    f.member);
    }

private:
    template <class T>
    static void Assign(T& to, long empId)
    {
        if constexpr (std::is_arithmetic_v<T>)
            to = static_cast<T>(empId);
    }

    const RecordFields<Set>& m_fields;
    Set m_values;
};
