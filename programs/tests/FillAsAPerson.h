#pragma once

// What a person types into a window or dialog left as it opened: a day in the open holiday
// year in every date, the first entry of every list, 1 in every other edit left empty or at
// nought, a word in every empty text box.
#include "framework/ListCtrlEX.h"
#include "framework/MaskEdit.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

inline void FillAsAPersonWould(QWidget& window)
{
    using namespace Qt::StringLiterals;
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
        } else if (auto* date = qobject_cast<CMaskEdit*>(w)) {
            if (!date->isReadOnly())
                date->SetData(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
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
