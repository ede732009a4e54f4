/*
 * Moves values between a dialog's controls and its variables: m_bSaveAndValidate true reads the
 * controls, false fills them. The DDX functions prepare a control and exchange its value; the DDV
 * functions then check that value. A check belongs straight after the exchange of its field,
 * because it acts on the control last prepared. A refused entry shows its message and then throws
 * out of the whole exchange, so variables read before it keep their new values.
 */
#include "DataExchange.h"

#include "Dialog.h"
#include "EditEntry.h"
#include "MessageBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>

QWidget* CDataExchange::PrepareCtrl(int id)
{
    m_idLastControl = id;
    m_pLastControl = m_pDlgWnd->GetDlgItem(id);
    return m_pLastControl;
}

// Does not return, and callers rely on the throw to stop. When saving, the refused field gets the
// focus with its text selected, so that typing replaces it.
void CDataExchange::Fail()
{
    if (m_pLastControl && m_bSaveAndValidate) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(m_pLastControl))
            e->selectAll();
    }
    throw CUserException{};
}

namespace {

template <typename T>
void ExchangeNumber(CDataExchange* pDX, int id, T& value, bool integral)
{
    // A field that holds a number is typed over when entered ("0" and 37.5 typed is 37.5).
    SelectWholeValueOnEntry(qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(id)));
    if (!pDX->m_bSaveAndValidate) {
        // Integers are written without grouping, since toLongLong below would refuse a separator.
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        pDX->m_pDlgWnd->SetDlgItemText(id, integral ? QString::number(value) : QLocale().toString(double(value), 'g', 15));
        return;
    }
    const QString text = pDX->m_pDlgWnd->GetDlgItemText(id).trimmed();
    bool ok = false;
    if (integral) {
        const qlonglong v = text.toLongLong(&ok);
        // Parsed as 64 bits first, so a number too large for T is refused rather than cut:
        // 3000000000 parses, but fails here for a 32-bit int.
        ok = ok && v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
        if (ok)
            value = static_cast<T>(v);
    } else {
        // The default locale is tried first, so 37,5 is read where the comma is the decimal sign;
        // only text it refuses is read again with a decimal point.
        double v = QLocale().toDouble(text, &ok);
        if (!ok)
            v = text.toDouble(&ok);
        if (ok)
            value = static_cast<T>(v);
    }
    // An empty field fails both kinds of parse and is refused too. The variable then keeps its old
    // value.
    if (!ok) {
        AfxMessageBox(integral ? QStringLiteral("Please enter an integer.") : QStringLiteral("Please enter a number."),
                      MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

} // namespace

void DDX_Text(CDataExchange* pDX, int id, QString& value)
{
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(id);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

// clang-format off
void DDX_Text(CDataExchange* pDX, int id, int& value) { ExchangeNumber(pDX, id, value, true); }
void DDX_Text(CDataExchange* pDX, int id, long& value) { ExchangeNumber(pDX, id, value, true); }
void DDX_Text(CDataExchange* pDX, int id, double& value) { ExchangeNumber(pDX, id, value, false); }
// clang-format on

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(id);
    else
        pDX->m_pDlgWnd->CheckDlgButton(id, value);
}

// The value is the button's position in its group's list, not its id, and -1 when none is checked.
// Without a group the value is left alone.
void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    QButtonGroup* group = first ? first->group() : nullptr;
    if (!group)
        return;
    const QList<QAbstractButton*> buttons = group->buttons();
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                value = i;
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so a value of -1 could not
    // clear it otherwise.
    group->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == value);
    group->setExclusive(true);
}

void DDX_CBString(CDataExchange* pDX, int id, QString& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentText();
        return;
    }
    // Selects the first entry that begins with the value; an editable combo shows the value itself.
    int found = -1;
    // An empty value begins every entry and so selects the first. When nothing matches, the
    // selection stays as it was.
    for (int i = 0; i < combo->count() && found < 0; ++i)
        if (combo->itemText(i).startsWith(value, Qt::CaseInsensitive))
            found = i;
    if (found >= 0)
        combo->setCurrentIndex(found);
    // Must follow setCurrentIndex, which puts the whole entry into the edit field: "Nor" may
    // select "North", but "Nor" is what stays shown.
    if (combo->isEditable())
        combo->setEditText(value);
}

void DDX_CBStringExact(CDataExchange* pDX, int id, QString& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentText();
        return;
    }
    // Compares the whole entry, ignoring case: "north" finds "North" but not "Northern".
    const int found = combo->findText(value, Qt::MatchFixedString);
    if (found >= 0)
        combo->setCurrentIndex(found);
    if (combo->isEditable())
        combo->setEditText(value);
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    // An index of -1 stands for no selection in both directions.
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index);
}

void DDX_LBString(CDataExchange* pDX, int id, QString& value)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate) {
        // No current row gives an empty string.
        value = list->currentItem() ? list->currentItem()->text() : QString();
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        // The first entry beginning with the value wins; without one the current row is unchanged.
        if (list->item(i)->text().startsWith(value, Qt::CaseInsensitive)) {
            list->setCurrentRow(i);
            return;
        }
    }
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index)
{
    auto* list = qobject_cast<QListWidget*>(pDX->PrepareCtrl(id));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        index = list->currentRow();
    else
        list->setCurrentRow(index);
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars)
{
    // While filling, the limit goes onto the line edit itself, so longer text cannot be typed. The
    // length check below still covers other controls, which get no such limit.
    if (!pDX->m_bSaveAndValidate) {
        if (auto* e = qobject_cast<QLineEdit*>(pDX->m_pLastControl))
            e->setMaxLength(maxChars);
        return;
    }
    if (value.size() > maxChars) {
        AfxMessageBox(QStringLiteral("Please enter no more than %1 characters.").arg(maxChars), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

namespace {
// A limit as a person writes it: every digit, no grouping, no exponent (9999999, -0.5).
QString PlainNumber(qlonglong value)
{
    return QString::number(value);
}
QString PlainNumber(double value)
{
    // Fixed notation avoids an exponent but pads with zeros: -0.5 becomes -0.500000000000000 and
    // is cut back. The decimal point stops the cutting, so 100 keeps its own zeros.
    QString text = QString::number(value, 'f', 15);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

template <typename T>
void MinMax(CDataExchange* pDX, T value, T minValue, T maxValue, bool integral)
{
    // Both limits are allowed values. A NaN fails both comparisons and is therefore refused.
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue))
        return;
    AfxMessageBox((integral ? QStringLiteral("Please enter an integer between %1 and %2.")
                            : QStringLiteral("Please enter a number between %1 and %2."))
                      .arg(PlainNumber(minValue), PlainNumber(maxValue)),
                  MB_ICONEXCLAMATION);
    pDX->Fail();
}
} // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    // Widened to qlonglong because an int or a long would fit both PlainNumber overloads equally
    // well and not compile.
    MinMax<qlonglong>(pDX, value, minValue, maxValue, true);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue)
{
    MinMax<qlonglong>(pDX, value, minValue, maxValue, true);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue)
{
    MinMax(pDX, value, minValue, maxValue, false);
}
