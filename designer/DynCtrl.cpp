/*
 * Builds the windows of run-time controls from their descriptors. MakeDynCtrl picks the class for
 * a kind, and CreateCtrl then makes the widget: for a dropped control it first fills the
 * descriptor, then PlaceWindow sets the geometry from it, and Adopt gives the widget its id and
 * font and stores it hidden. The order matters, because each step reads what the one before it
 * wrote. The descriptor stays the source of caption, mask and items.
 */
#include "DynCtrl.h"

#include "framework/MaskEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr int kTextLimit = 255;

// A mask without its trailing blanks, which would otherwise stand as literals.
QString ChoppedMask(QString mask)
{
    while (mask.endsWith(u' '))
        mask.chop(1);
    return mask;
}

// The size of a control just dropped, by kind.
struct DropSize {
    int width;
    int height;
};
DropSize DroppedSize(int kind)
{
    switch (kind) {
    case CDynCtrlData::Edit:
        return {88, 21};
    case CDynCtrlData::Label:
        return {30, 15};
    default:
        return {110, 34};
    }
}

// Turns the drop point into the descriptor's rectangle: an edit dropped at (10, 20) gets right 98
// and bottom 41, which PlaceWindow reads back as 88 by 21.
void PrepareNew(CDynCtrlData& d, int kind, const QPoint& point)
{
    const DropSize size = DroppedSize(kind);
    d.SetKind(kind);
    d.SetLeft(point.x());
    d.SetTop(point.y());
    d.SetRight(point.x() + size.width);
    d.SetBottom(point.y() + size.height);
    if (kind == CDynCtrlData::ComboBox)
        d.SetHeight(50);
    if (kind == CDynCtrlData::Label || kind == CDynCtrlData::GroupBox)
        d.SetCaption(QStringLiteral("Label"));
}

// A multi-line edit keeps to the same text limit as a one-line one.
class CDynMultiEdit : public QPlainTextEdit {
public:
    explicit CDynMultiEdit(QWidget* parent) : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = toPlainText();
            if (text.size() > kTextLimit) {
                // Setting the text emits textChanged again, so signals are blocked to keep this
                // handler from running inside itself. A text of 300 characters keeps its first
                // 255, and the cursor, which setPlainText puts at the start, goes back to the end.
                const QSignalBlocker block(this);
                setPlainText(text.left(kTextLimit));
                moveCursor(QTextCursor::End);
            }
        });
    }
};

} // namespace

CDynCtrlBase::~CDynCtrlBase()
{
    DestroyWindow();
}

void CDynCtrlBase::DestroyWindow()
{
    // The pointer is already null if the parent destroyed the widget first, so nothing is deleted
    // twice.
    if (m_pWnd) {
        m_pWnd->hide();
        delete m_pWnd.data();
    }
    m_pWnd = nullptr;
}

void CDynCtrlBase::PlaceWindow(QWidget* w, int height) const
{
    // Width and height are at least 1, so a descriptor with equal or reversed edges still gives a
    // valid size.
    w->setGeometry(m_data.Left(), m_data.Top(), qMax(1, m_data.Right() - m_data.Left()), qMax(1, height));
}

void CDynCtrlBase::Adopt(QWidget* w, QWidget* parent, const QFont& font, int* nextId)
{
    // The counter is shared with the caller: at 500 this control takes 500 and the next one gets
    // 501.
    m_nId = (*nextId)++;
    w->setObjectName(QStringLiteral("ctl_%1").arg(m_nId));
    w->setFont(font);
    w->hide();
    m_pWnd = w;
    // Repaints the area the control occupies; the geometry must already be set by PlaceWindow.
    parent->update(w->geometry());
}

void CDynCtrl<QLineEdit>::CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew)
{
    if (isNew && point)
        PrepareNew(m_data, CDynCtrlData::Edit, *point);
    QWidget* w = nullptr;
    if (m_data.MultiLine()) {
        w = new CDynMultiEdit(parent);
    } else {
        auto* edit = new CMaskEdit(parent);
        edit->setMaxLength(kTextLimit);
        // A user-defined mask takes nothing more once its value is full.
        edit->SetTypeOverWhenFull(false);
        edit->SetMask(ChoppedMask(m_data.Mask()));
        w = edit;
    }
    PlaceWindow(w, m_data.Bottom() - m_data.Top());
    Adopt(w, parent, font, nextId);
}

CMaskEdit* CDynCtrl<QLineEdit>::MaskEdit() const
{
    // The cast gives null for a multi-line edit, so ApplyMask does nothing there.
    return qobject_cast<CMaskEdit*>(m_pWnd.data());
}

void CDynCtrl<QLineEdit>::ApplyMask()
{
    if (CMaskEdit* edit = MaskEdit())
        edit->SetMask(ChoppedMask(m_data.Mask()));
}

void CDynCtrl<QLabel>::CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew)
{
    // Filled before the label is built, so a dropped label already shows its default caption.
    if (isNew && point)
        PrepareNew(m_data, CDynCtrlData::Label, *point);
    auto* label = new QLabel(m_data.Caption(), parent);
    PlaceWindow(label, m_data.Bottom() - m_data.Top());
    Adopt(label, parent, font, nextId);
}

void CDynCtrl<QComboBox>::CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew)
{
    if (isNew && point)
        PrepareNew(m_data, CDynCtrlData::ComboBox, *point);
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    // Set here although Adopt sets it again, because the size hint and line height below are
    // measured with it.
    combo->setFont(font);
    // The descriptor's height is the box with its list dropped down; the box itself keeps
    // its own height and the list shows as many entries as that height held.
    const int boxHeight = combo->sizeHint().height();
    // With a height of 50, a box of 20 and lines of 15 pixels, (50 - 20) / 15 gives 2 entries; a
    // height below the box still gives 1.
    combo->setMaxVisibleItems(qMax(1, (m_data.Height() - boxHeight) / qMax(1, combo->fontMetrics().height())));
    PlaceWindow(combo, boxHeight);
    Adopt(combo, parent, font, nextId);
    // Refill works on the stored window, so it has to follow Adopt. A newly dropped combo box
    // starts empty.
    if (!isNew)
        Refill();
}

void CDynCtrl<QComboBox>::Refill()
{
    auto* combo = qobject_cast<QComboBox*>(m_pWnd.data());
    if (!combo)
        return;
    combo->clear();
    combo->addItems(SplitComboItems(m_data.Items()));
}

void CDynCtrl<QGroupBox>::CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew)
{
    if (isNew && point)
        PrepareNew(m_data, CDynCtrlData::GroupBox, *point);
    auto* group = new QGroupBox(m_data.Caption(), parent);
    PlaceWindow(group, m_data.Bottom() - m_data.Top());
    Adopt(group, parent, font, nextId);
}

std::unique_ptr<CDynCtrlBase> MakeDynCtrl(int kind, const CDynCtrlData& data)
{
    // The kind argument alone picks the class; the kind inside the data is not consulted.
    switch (kind) {
    case CDynCtrlData::Edit:
        return std::make_unique<CDynCtrl<QLineEdit>>(data);
    case CDynCtrlData::Label:
        return std::make_unique<CDynCtrl<QLabel>>(data);
    case CDynCtrlData::ComboBox:
        return std::make_unique<CDynCtrl<QComboBox>>(data);
    case CDynCtrlData::GroupBox:
        return std::make_unique<CDynCtrl<QGroupBox>>(data);
    default:
        return nullptr;
    }
}

void SetControlCaption(QWidget* w, const QString& caption)
{
    // The casts accept null, and a widget of another type, such as an edit, is left unchanged.
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(caption);
}
