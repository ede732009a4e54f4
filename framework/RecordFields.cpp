/*
 * Turns field rules into a window's controls, its checked exchange and its column bindings.
 * TakeColumnLengths settles the rule lengths from the schema first, since both the controls and
 * the length check on exchange use them. The ExchangeField and BindColumn overloads are picked by
 * the C++ type of the member that holds the value. TransferFields joins the parts: a load goes
 * from row to window copy to controls, a save goes the other way and stops before the row when a
 * value is refused.
 */
#include "RecordFields.h"

#include "framework/CommonTexts.h"
#include "framework/CurrencyEdit.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "platform/ui/DataExchange.h"
#include "schema/Schema.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

// ---- controls ------------------------------------------------------------------

ControlKind CFieldRule::Kind() const
{
    // A factory given in the rule outranks the input, here and in Factory alike. The two must stay
    // in step: each input that answers Custom below needs a factory there.
    if (factory)
        return ControlKind::Custom;
    switch (input) {
    case FieldInput::Memo:
        return ControlKind::MultiEdit;
    case FieldInput::Date:
    case FieldInput::Code:
    case FieldInput::Amount:
        return ControlKind::Custom;
    case FieldInput::Check:
        return ControlKind::Check;
    default:
        return ControlKind::Edit;
    }
}

CControlSpec::Factory CFieldRule::Factory() const
{
    if (factory)
        return factory;
    if (input == FieldInput::Date) {
        return [](QWidget* parent) {
            auto* edit = new CMaskEdit(parent);
            edit->SetMask(kDateMask);
            return edit;
        };
    }
    if (input == FieldInput::Code) {
        return [](QWidget* parent) {
            auto* combo = new CLookupCombo(parent);
            combo->SetSorted(true);
            return combo;
        };
    }
    if (input == FieldInput::Amount)
        return [](QWidget* parent) { return new CCurrencyEdit(parent); };
    // The remaining inputs use standard control kinds, so the factory stays empty for them.
    return {};
}

CControlSpec CFieldRule::Control() const
{
    ControlOptions o = options;
    // A positive length replaces any maxLength set in the options; zero leaves the one in the
    // options standing.
    if (length > 0)
        o.maxLength = length;
    return CControlSpec(id, Kind(), input == FieldInput::Check ? caption : QString(), o, Factory());
}

int ColumnLengthOf(const CFieldRule& rule, const QString& table)
{
    // Only one-line texts follow the schema. Memos, codes and fields without a column keep the
    // length they declare, which may be 0 for no limit.
    if (rule.input != FieldInput::Text || rule.column.isEmpty())
        return rule.length;
    const int column = DeclaredTextLength(table, rule.column);
    if (column <= 0)
        return rule.length;
    // With a TEXT(25) column, a rule of 40 becomes 25, a rule of 10 stays 10 and a rule of 0
    // becomes 25.
    return rule.length > 0 ? std::min(rule.length, column) : column;
}

void TakeColumnLengths(std::vector<CFieldRule>& rules, const QString& from)
{
    // A bracketed name is cut after its bracket, as it may hold blanks: "[e-jobs] WHERE ..." gives
    // "[e-jobs]". A plain name ends at the first blank.
    const QString table = from.startsWith(u'[') ? from.left(from.indexOf(u']') + 1) : from.section(u' ', 0, 0);
    for (CFieldRule& rule : rules)
        rule.length = ColumnLengthOf(rule, table);
}

std::vector<CControlSpec> CRecordFields::ControlSpecs() const
{
    std::vector<CControlSpec> out;
    for (const CFieldRule& r : m_rules) {
        if (!r.HasControl())
            continue;
        // A check box carries its caption itself, so a static text before it would show the
        // caption twice.
        if (!r.caption.isEmpty() && r.input != FieldInput::Check)
            out.emplace_back(-1, ControlKind::Static, r.caption);
        out.push_back(r.Control());
        if (r.pickerId)
            out.emplace_back(r.pickerId, ControlKind::Button, QStringLiteral("..."));
    }
    return out;
}

void CRecordFields::LockKeys(CControlHost& window) const
{
    for (const CFieldRule& r : m_rules) {
        if (!r.key || !r.HasControl())
            continue;
        // An edit stays readable and copyable; a list or a box cannot be read-only.
        if (auto* edit = window.Item<QLineEdit>(r.id))
            edit->setReadOnly(true);
        else
            window.EnableItem(r.id, false);
        if (r.pickerId)
            window.EnableItem(r.pickerId, false);
    }
}

int CRecordFields::FirstAfterKeys() const
{
    // Fields declared before the first key do not count: for the order A, key B, C the answer is
    // C, not A.
    bool keys = false;
    for (const CFieldRule& r : m_rules) {
        if (!r.HasControl())
            continue;
        if (r.key)
            keys = true;
        else if (keys)
            return r.id;
    }
    return 0;
}

// ---- exchange ------------------------------------------------------------------

namespace {

void CheckRequired(CDataExchange* pDX, const CFieldRule& rule)
{
    if (rule.required.isEmpty())
        return;
    if (rule.trimmed)
        DDV_RequiredTrimmed(pDX, rule.id, rule.required);
    else
        DDV_Required(pDX, rule.id, rule.required);
}

} // namespace

void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, QString& value)
{
    switch (rule.input) {
    case FieldInput::Date:
        // One message for a date that is not one and for a required date left empty.
        DDX_Date(pDX, rule.id, value, rule.required.isEmpty() ? kInvalidDateMessage : rule.required, !rule.required.isEmpty(),
                 true);
        // Returns instead of breaking, because DDX_Date was already told whether the date is
        // required; CheckRequired would test the same field again.
        return;
    case FieldInput::Code:
        DDX_CodeCombo(pDX, rule.id, 0, value);
        // A chosen blank entry and an empty box both leave the value empty, so the combo's raw
        // text tells them apart: " " is stored as one blank, "" stays empty. This runs only on
        // save, as a load must not alter the value.
        if (rule.blankEntry && pDX->m_bSaveAndValidate && value.isEmpty())
            if (const auto* combo = pDX->m_pDlgWnd->Item<QComboBox>(rule.id);
                combo && !combo->currentText().isEmpty() && combo->currentText().trimmed().isEmpty())
                value = QStringLiteral(" ");
        break;
    default:
        DDX_Text(pDX, rule.id, value);
        if (rule.length > 0)
            DDV_MaxChars(pDX, value, rule.length);
        break;
    }
    // Texts and codes are tested for being filled only after their value has been exchanged.
    CheckRequired(pDX, rule);
}

namespace {

template <class T>
void ExchangeWhole(CDataExchange* pDX, const CFieldRule& rule, T& value)
{
    DDX_Text(pDX, rule.id, value);
    // The rule keeps its limits as doubles, so decimals are cut for whole numbers: a min of 1.5 is
    // checked as 1. Equal limits, such as the default 0 and 0, mean no range.
    if (rule.HasRange())
        DDV_MinMaxLong(pDX, static_cast<long>(value), static_cast<long>(rule.min), static_cast<long>(rule.max));
}

} // namespace

void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, long& value)
{
    ExchangeWhole(pDX, rule, value);
}

void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, int& value)
{
    ExchangeWhole(pDX, rule, value);
}

void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, double& value)
{
    // Both branches fill the same value, so the range check below serves money and plain numbers
    // alike.
    if (rule.input == FieldInput::Amount)
        DDX_CurrencyEdit(pDX, rule.id, value);
    else
        DDX_Text(pDX, rule.id, value);
    if (rule.HasRange())
        DDV_MinMaxDouble(pDX, value, rule.min, rule.max);
}

void ExchangeField(CDataExchange* pDX, const CFieldRule& rule, bool& value)
{
    DDX_CheckBox(pDX, rule.id, 0, value);
}

// ---- binding -------------------------------------------------------------------

void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput input, std::optional<FieldKind> bind, QString& value)
{
    FieldKind kind = FieldKind::Text;
    if (input == FieldInput::Date)
        kind = FieldKind::Date;
    else if (input == FieldInput::Memo)
        kind = FieldKind::LongText;
    // An explicit bind wins over the kind derived from the input. The overloads below ignore both,
    // since the member's type alone fixes their kind.
    pFX->Bind(column, bind.value_or(kind), &value);
}

void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput, std::optional<FieldKind>, long& value)
{
    pFX->Bind(column, FieldKind::Long, &value);
}

void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput, std::optional<FieldKind>, int& value)
{
    pFX->Bind(column, FieldKind::Int, &value);
}

void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput, std::optional<FieldKind>, double& value)
{
    pFX->Bind(column, FieldKind::Double, &value);
}

void BindColumn(CFieldExchange* pFX, const QString& column, FieldInput, std::optional<FieldKind>, bool& value)
{
    pFX->Bind(column, FieldKind::Bool, &value);
}

// ---- transfer ------------------------------------------------------------------

bool TransferFields(CControlHost& window, CRecordFields& fields, CRecordset* row, ERecordMode mode, bool save)
{
    if (!row)
        return false;
    if (!save) {
        // The window's copy must be filled before UpdateData shows it, or the controls would
        // display the previous values.
        fields.Load(*row);
        window.UpdateData(false);
        return true;
    }
    // This has to come before Store, which reads the window's copy and not the controls. It relies
    // on the window's data exchange running the fields' Exchange.
    if (!window.UpdateData(true))
        return false;
    fields.Store(*row, mode);
    return true;
}
