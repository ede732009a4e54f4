/*
 * Turns rows of join, operator and value into condition text for one column, and builds lists of
 * ready-made conditions from a column's values. The dialog sets its fields out as a table, and OK
 * stores them in m_rows with each value already in literal form. CriteriaFromRows takes rows of
 * that shape and treats the first empty value as the end of the condition.
 */
#include "AddCriteriaDlg.h"

#include "platform/ui/MessageBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

namespace quillo {

// Type 1 values are quoted with inner quotes doubled, so O'Brien gives 'O''Brien'; type 2 values
// go between # signs; other types pass unchanged. A value that already has its delimiters at both
// ends is returned as typed.
QString CriteriaValue(const QString& typed, int type)
{
    if (type == 1) {
        // A lone quote both starts and ends the string, so the length test keeps it from passing
        // as already quoted.
        if (typed.size() >= 2 && typed.startsWith(u'\'') && typed.endsWith(u'\''))
            return typed;
        QString quoted = typed;
        quoted.replace(u'\'', QStringLiteral("''"));
        return u'\'' + quoted + u'\'';
    }
    if (type == 2) {
        if (typed.size() >= 2 && typed.startsWith(u'#') && typed.endsWith(u'#'))
            return typed;
        return u'#' + typed + u'#';
    }
    return typed;
}

// The first row adds no column name, so the text has to follow one. With table T and column C, the
// rows ">= 5" and "AND < 9" give ">= 5 AND T.C< 9".
QString CriteriaFromRows(const std::vector<CCriteriaRow>& rows, const CDictEntry& entry)
{
    QString text;
    for (size_t k = 0; k < rows.size() && !rows[k].value.isEmpty(); ++k) {
        if (k > 0)
            text += u' ' + rows[k].join + u' ' + entry.m_strTable + u'.' + entry.m_strColumn;
        if (rows[k].value == entry.m_strTrueText)
            text += rows[k].op + QStringLiteral(" TRUE");
        else if (rows[k].value == entry.m_strFalseText)
            text += rows[k].op + QStringLiteral(" FALSE");
        else
            text += rows[k].op + u' ' + rows[k].value;
    }
    return text;
}

QStringList CriteriaChoices(const QStringList& values, const CDictEntry& entry)
{
    // A long result offers its first distinct values only, and is read once: a list search
    // for each row would take minutes over a large staff.
    QStringList choices;
    QSet<QString> seen;
    for (const QString& value : values) {
        if (choices.size() >= kMostCriteriaChoices)
            break;
        if (value.isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        choices << value;
    }
    // Prefixes go on after the distinct raw values are picked and before kOtherCriteria is added,
    // so that last entry stays bare and the list can hold kMostCriteriaChoices + 1 entries.
    for (QString& value : choices) {
        if (entry.m_nType == 1) {
            value = u'=' + CriteriaValue(value, 1);
        } else if (entry.m_nType == 2) {
            value = QStringLiteral("=#") + value + u'#';
        } else if (value == entry.m_strTrueText) {
            value = QStringLiteral("= TRUE");
        } else if (value == entry.m_strFalseText) {
            value = QStringLiteral("= FALSE");
        } else {
            value = QStringLiteral("= ") + value;
        }
    }
    choices << kOtherCriteria;
    return choices;
}

CAddCriteriaDlg::CAddCriteriaDlg(int type, QWidget* parent) : CDialog(parent), m_nType(type)
{
    setWindowTitle(QStringLiteral("Add Criteria"));
    std::vector<CControlSpec> controls{
        {0, ControlKind::Static,
         QStringLiteral("Add query criteria by using the operators ('=' etc.), \njoins (AND etc.) your own customized values")}};
    for (int k = 0; k < kRows; ++k) {
        if (k > 0)
            controls.push_back({kJoinIds[size_t(k)], ControlKind::ComboEdit, {}, ControlOptions{.sort = true}});
        controls.push_back({kOperatorIds[size_t(k)], ControlKind::ComboEdit, {}, ControlOptions{.sort = true}});
        controls.push_back({kValueIds[size_t(k)], ControlKind::Edit});
    }
    controls.push_back({IDOK, ControlKind::DefButton, QStringLiteral("OK")});
    controls.push_back({IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")});
    AddControls(controls);
    for (int k = 0; k < kRows; ++k) {
        if (auto* op = Item<QComboBox>(kOperatorIds[size_t(k)]))
            op->addItems({QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("="),
                          QStringLiteral(">"), QStringLiteral(">=")});
        if (k > 0)
            if (auto* join = Item<QComboBox>(kJoinIds[size_t(k)]))
                join->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    }
    LayOutRows();
}

void CAddCriteriaDlg::LayOutRows()
{
    // The rows stand as a table under the three column headings (row 0 has no join): the
    // fields are taken out of the window's own layout and put into the table's cells.
    auto* built = findChild<QGridLayout*>();
    auto* outer = qobject_cast<QBoxLayout*>(layout());
    if (!built || !outer)
        return;
    auto* table = new QGridLayout;
    const std::array<const std::array<int, kRows>*, 3> columns{&kJoinIds, &kOperatorIds, &kValueIds};
    const QString headings[] = {QStringLiteral("Join"), QStringLiteral("Operator"), QStringLiteral("Query String")};
    for (int c = 0; c < 3; ++c) {
        auto* heading = new QLabel(headings[c], this);
        table->addWidget(heading, 0, c);
        for (int k = 0; k < kRows; ++k) {
            // An id of 0 means that the row has no field in this column, so its cell stays blank.
            QWidget* field = (*columns[size_t(c)])[size_t(k)] ? GetDlgItem((*columns[size_t(c)])[size_t(k)]) : nullptr;
            if (!field)
                continue;
            // Only the layout lets go of the field; it remains a child of the dialog.
            built->removeWidget(field);
            table->addWidget(field, k + 1, c);
            // Each field is named by its column's heading; the heading's buddy is the
            // column's first field.
            field->setAccessibleName(headings[c]);
            if (!heading->buddy())
                heading->setBuddy(field);
        }
    }
    table->setColumnStretch(2, 1);
    // The table goes directly after the layout that gave up the fields.
    outer->insertLayout(outer->indexOf(built) + 1, table);
}

void CAddCriteriaDlg::OnOK()
{
    m_rows.clear();
    for (int k = 0; k < kRows; ++k) {
        CCriteriaRow row;
        row.op = Item<QComboBox>(kOperatorIds[size_t(k)])->currentText();
        const QString value = Item<QLineEdit>(kValueIds[size_t(k)])->text();
        // An empty value must stay empty: CriteriaValue would make it '' for type 1 or ## for type
        // 2, and CriteriaFromRows would no longer stop there.
        if (!value.isEmpty()) {
            row.value = CriteriaValue(value, m_nType);
            if (k > 0)
                row.join = Item<QComboBox>(kJoinIds[size_t(k)])->currentText();
        }
        // Empty rows are stored too, so the indexes in m_rows match the rows on screen.
        m_rows.push_back(row);
    }
    CDialog::OnOK();
}

} // namespace quillo
