#pragma once

// What a person types into a window or dialog left as it opened: dates that make sense
// together in its date fields, the first entry of every list, 1 in every other edit left empty
// or at nought, a word in every empty text box.
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <algorithm>

// The first date a person types: a Monday (a holiday from it counts working days) on or after
// today, and early enough in the year that the dates after it stay in the open holiday year.
// The employees the walks open started years before it.
inline QDate FirstDayAPersonTypes()
{
    const QDate today = QDate::currentDate();
    QDate day = std::min(today, QDate(today.year(), 12, 1));
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(1);
    return day;
}

// The date fields of `window` a person types into, in the order Tab reaches them: the order
// the window lays them out in, a start before its end.
inline QList<CMaskEdit*> DateFieldsInTabOrder(QWidget& window)
{
    QList<CMaskEdit*> dates;
    const auto typable = [&window](CMaskEdit* edit) {
        return edit && window.isAncestorOf(edit) && edit->isEnabled() && !edit->isReadOnly() && edit->GetMask() == kDateMask;
    };
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (auto* edit = qobject_cast<CMaskEdit*>(w); typable(edit) && !dates.contains(edit))
            dates << edit;
    for (CMaskEdit* edit : window.findChildren<CMaskEdit*>())
        if (typable(edit) && !dates.contains(edit))
            dates << edit;
    return dates;
}

// Each date field one day after the one before it in Tab order, from `firstDay`: a start
// comes before its end, an item is returned after the day it was issued.
inline void FillAsAPersonWould(QWidget& window, QDate firstDay = FirstDayAPersonTypes())
{
    using namespace Qt::StringLiterals;
    QDate day = firstDay;
    for (CMaskEdit* date : DateFieldsInTabOrder(window)) {
        date->SetData(day.toString(u"dd/MM/yyyy"_s));
        day = day.addDays(1);
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isEnabled())
            continue;
        if (auto* list = qobject_cast<CListCtrlEX*>(w)) {
            if (list->GetItemCount() > 0 && list->GetSelectedIndex() < 0)
                list->SelectItem(0);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The employee's own holiday profile where the list offers it.
            if (const int own = combo->findText(u"CAL"_s); own >= 0)
                combo->setCurrentIndex(own);
            else if (combo->count() > 0 && combo->currentText().trimmed().isEmpty())
                combo->setCurrentIndex(combo->count() > 1 && combo->itemText(0).trimmed().isEmpty() ? 1 : 0);
        } else if (auto* masked = qobject_cast<CMaskEdit*>(w)) {
            // Another masked field (a sort code): digits in every place.
            if (!masked->isReadOnly() && masked->GetMask() != kDateMask)
                masked->SetData(firstDay.toString(u"dd/MM/yyyy"_s));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            bool number = false;
            const double value = edit->text().trimmed().toDouble(&number);
            if (!edit->isReadOnly() && !qobject_cast<QComboBox*>(edit->parentWidget())
                && (edit->text().trimmed().isEmpty() || (number && value == 0)))
                edit->setText(u"1"_s);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            if (!text->isReadOnly() && text->toPlainText().isEmpty())
                text->setPlainText(u"x"_s);
        }
    }
}
