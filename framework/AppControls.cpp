/*
 * Implements a stepper for a number field and a list with check boxes, with two small layout
 * helpers. The stepper sends its arrow buttons and the field's Up and Down keys through Step,
 * which rewrites the field's text. The list keeps each item's check state and its enabled mark as
 * item data; mouse and Space go through Cycle, which leaves disabled items alone, and a delegate
 * both greys those items and tells where a box is drawn.
 */
#include "AppControls.h"

#include "platform/ui/BesideField.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kEnabledRole = Qt::UserRole + 40;

// Qt numbers its partial state 1 and its checked state 2, the reverse of this list, so a plain
// cast would swap them. Numbers other than 1 and 2 become unchecked.
Qt::CheckState ToQt(int state)
{
    return state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked;
}

int FromQt(const QVariant& value)
{
    const auto state = static_cast<Qt::CheckState>(value.toInt());
    return state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
}

// Draws a disabled item's text and box greyed while the item stays selectable.
class CCheckListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option is filled from the item first, because the style places the box by what the item
    // holds, such as its check state and text.
    QRect CheckRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawing state changes; the item's own flags still let it be selected.
        if (!index.data(kEnabledRole).toBool())
            option->state &= ~QStyle::State_Enabled;
    }
};

} // namespace

QWidget* NewNoteText(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

void ShowLinesAtOnce(QAbstractScrollArea* box, int lines)
{
    // The frame and the text's margin inside it, above and below.
    constexpr int kMargins = 8;
    // With a line spacing of 16, three lines and a frame of 1, the limit is 48 + 2 + 8 = 58
    // pixels, unless the box's least height is more.
    box->setMaximumHeight(
        std::max(box->minimumSizeHint().height(), box->fontMetrics().lineSpacing() * lines + 2 * box->frameWidth() + kMargins));
}

// ---- CUpDownCtrl ---------------------------------------------------------------------

CUpDownCtrl::CUpDownCtrl(QWidget* parent) : QWidget(parent)
{
    // Its arrows belong to the number before it: they stand beside it on its row.
    setProperty(kBesideFieldProperty, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    // Holding the arrow down repeats its clicked signal, so the number keeps stepping.
    up->setAutoRepeat(true);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

// The field is not owned. The filter comes off the previous field before the new one gets it, and
// a null buddy leaves the arrows without effect.
void CUpDownCtrl::SetBuddy(QLineEdit* buddy)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (!m_buddy)
        return;
    m_buddy->installEventFilter(this);
    // The two arrows together as high as the number's field, so that they fit its row.
    const int height = m_buddy->sizeHint().height();
    for (QToolButton* arrow : findChildren<QToolButton*>()) {
        // Half the height is rounded up, so a field 25 high gets two arrows of 13.
        arrow->setFixedSize(height, (height + 1) / 2);
        arrow->setIconSize(QSize(height / 2, height / 2 - 2));
    }
}

// The number already in the field stays as it is until the next step brings it into the range.
// `lower` must not be above `upper`, as qBound requires.
void CUpDownCtrl::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
}

void CUpDownCtrl::Step(int delta)
{
    if (!m_buddy || !isEnabled())
        return;
    // Text that is no whole number counts as 0, so with the range 0 to 100 an empty field steps up
    // to 1. A typed 150 goes to 100 in either direction.
    const int value = qBound(m_lower, m_buddy->text().trimmed().toInt() + delta, m_upper);
    m_buddy->setText(QString::number(value));
}

bool CUpDownCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // The key is used up here even when the number is already at its limit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- CCheckListBox -------------------------------------------------------------------

CCheckListBox::CCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CCheckListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CCheckListBox::AddString(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    // The box is changed here, not by the view, so that the state cycles as this list wants.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(Qt::CheckStateRole, Qt::Unchecked);
    // The mark must be set for each new item, since a missing one reads as false and would disable
    // it.
    item->setData(kEnabledRole, true);
    return count() - 1;
}

// An index outside the list gives 0, the same answer as an unchecked item.
int CCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? FromQt(it->data(Qt::CheckStateRole)) : 0;
}

// With two states any number but 0 checks the item, so 2 is stored as 1. Disabled items can be set
// from here too; only Cycle looks at the mark.
void CCheckListBox::SetCheck(int index, int state)
{
    if (QListWidgetItem* it = item(index))
        it->setData(Qt::CheckStateRole, ToQt(m_threeState ? state : (state ? 1 : 0)));
}

void CCheckListBox::Enable(int index, bool enable)
{
    if (QListWidgetItem* it = item(index))
        it->setData(kEnabledRole, enable);
}

bool CCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->data(kEnabledRole).toBool();
}

QRect CCheckListBox::CheckRect(int index) const
{
    const QListWidgetItem* it = item(index);
    if (!it)
        return QRect();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex modelIndex = indexFromItem(it);
    option.rect = visualRect(modelIndex);
    // The cast relies on the delegate set in the constructor; a delegate of another type must not
    // replace it.
    return static_cast<CCheckListDelegate*>(itemDelegate())->CheckRect(option, modelIndex);
}

void CCheckListBox::Cycle(int index)
{
    if (!IsEnabled(index))
        return;
    // With three states 2 goes to (2 + 1) % 3 = 0; with two, 1 goes to (1 + 1) % 2 = 0.
    SetCheck(index, (GetCheck(index) + 1) % (m_threeState ? 3 : 2));
}

void CCheckListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && CheckRect(index.row()).contains(event->position().toPoint()))
            Cycle(index.row());
    }
    QListWidget::mousePressEvent(event);
}

void CCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A fast second click on a box is a second click, not an edit.
    const QModelIndex index = indexAt(event->position().toPoint());
    // Qt sends the second press of a quick pair as this event in place of a mouse press, so the
    // box has to be cycled here as well.
    if (event->button() == Qt::LeftButton && index.isValid() && CheckRect(index.row()).contains(event->position().toPoint())) {
        Cycle(index.row());
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CCheckListBox::keyPressEvent(QKeyEvent* event)
{
    // The row is -1 when no item is current, and Space then goes to the base class.
    if (event->key() == Qt::Key_Space && currentRow() >= 0) {
        Cycle(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

#include "moc_AppControls.cpp"
