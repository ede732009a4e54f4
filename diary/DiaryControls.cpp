/*
 * Builds the small button and the masked date field for the diary pages, and joins two controls in
 * one grid cell. The builders return factories that run once the parent widget is known, while
 * PlaceBesideInCell needs controls that already exist.
 */
#include "DiaryControls.h"

#include "framework/MaskEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

CControlSpec::Factory DiarySmallButton()
{
    return [](QWidget* parent) {
        auto* button = new QPushButton(QStringLiteral("..."), parent);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        return button;
    };
}

CControlSpec::Factory DiaryDateEdit()
{
    return [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(QStringLiteral("##/##/####"));
        edit->setMaxLength(10);
        return edit;
    };
}

void PlaceBesideInCell(QWidget* page, QWidget* first, QWidget* second)
{
    auto* grid = page->findChild<QGridLayout*>();
    // Without a grid, or with `first` outside it, the layout stays untouched.
    if (!grid || grid->indexOf(first) < 0)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    // The position and spans must be read before `first` is removed, as the new cell takes them
    // over.
    grid->getItemPosition(grid->indexOf(first), &row, &column, &rows, &columns);
    grid->removeWidget(first);
    for (auto* box : page->findChildren<QHBoxLayout*>())
        box->removeWidget(second);
    if (grid->indexOf(second) >= 0)
        grid->removeWidget(second);
    auto* cell = new QWidget(page);
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    first->setParent(cell);
    second->setParent(cell);
    box->addWidget(first, 1);
    // A second widget with a Fixed policy gets no stretch; any other shares the width, up to its
    // own maximum.
    box->addWidget(second, second->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? 0 : 1);
    grid->addWidget(cell, row, column, rows, columns);
}
