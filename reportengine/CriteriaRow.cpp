/*
 * Rearranges a built form's grid so that an option, its field and an optional third widget share
 * one row, in columns 0, 1 and 2.
 */
#include "reportengine/CriteriaRow.h"

#include <QGridLayout>
#include <QWidget>

void PutBesideOption(QWidget* form, QWidget* option, QWidget* field, QWidget* after)
{
    if (!option || !field)
        return;
    QGridLayout* grid = nullptr;
    // indexOf finds only a layout's direct items, so this picks the grid that holds the option
    // itself, not one around it.
    for (QGridLayout* g : form->findChildren<QGridLayout*>())
        if (g->indexOf(option) >= 0)
            grid = g;
    if (!grid)
        return;
    QWidget* frame = option->parentWidget();
    // A field may stand in a cell of its own with its "..." button: both leave it.
    QWidget* cell = field->parentWidget() != frame ? field->parentWidget() : nullptr;
    for (QGridLayout* g : form->findChildren<QGridLayout*>())
        for (QWidget* w : {cell, field, after})
            if (w && g->indexOf(w) >= 0)
                g->removeWidget(w);
    int row = 0, column = 0, rows = 0, columns = 0;
    // The row is read while the option is still in the grid; once removed, it has no position.
    grid->getItemPosition(grid->indexOf(option), &row, &column, &rows, &columns);
    grid->removeWidget(option);
    grid->addWidget(option, row, 0);
    for (QWidget* w : {field, after})
        if (w && w->parentWidget() != frame) {
            w->setParent(frame);
            // setParent hides a widget, so it has to be shown again.
            w->show();
        }
    grid->addWidget(field, row, 1);
    if (after)
        grid->addWidget(after, row, 2);
    // Deleted only after the field has moved out, since a widget takes its children with it.
    if (cell)
        cell->deleteLater();
}
