#include "Dialog.h"
#include "SaveExchange.h"

#include "BesideField.h"
#include "DataExchange.h"
#include "DialogSize.h"
#include "FirstField.h"
#include "MessageBox.h"
#include "WindowTitle.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <deque>

namespace {

// A caption just before a field labels it; buttons and groups carry their own captions.
bool IsLabelled(QWidget* w)
{
    return !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w);
}

// The field in the field column of the row above `row` (one beside its caption, or a further
// line of one), if that row holds one.
QWidget* FieldAbove(QGridLayout* grid, int row)
{
    if (row <= 0)
        return nullptr;
    QLayoutItem* item = grid->itemAtPosition(row - 1, 1);
    QWidget* w = item ? item->widget() : nullptr;
    if (!w)
        return nullptr;
    int r = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(w), &r, &column, &rows, &columns);
    return column == 1 && columns == 1 ? w : nullptr;
}

} // namespace

// ---- CControlHost --------------------------------------------------------------

QString CControlHost::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (!w)
        return QString();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() ? l->currentItem()->text() : QString();
    return w->property("text").toString();
}

void CControlHost::SetDlgItemText(int id, const QString& text)
{
    QWidget* w = GetDlgItem(id);
    if (!w)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else
        w->setProperty("text", text);
}

int CControlHost::IsDlgButtonChecked(int id) const
{
    if (auto* c = Item<QCheckBox>(id))
        return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* b = Item<QAbstractButton>(id))
        return b->isChecked() ? 1 : 0;
    return 0;
}

void CControlHost::CheckDlgButton(int id, int state)
{
    if (auto* c = Item<QCheckBox>(id))
        c->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
    else if (auto* b = Item<QAbstractButton>(id))
        b->setChecked(state != 0);
}

void CControlHost::EnableItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CControlHost::ShowItem(int id, bool show)
{
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

void CControlHost::DoDataExchange(CDataExchange*)
{
}

namespace {

// The windows a save's scope marks, innermost last.
using MarkedWindows = std::vector<const CControlHost*>;

MarkedWindows& HeldExchanges()
{
    static MarkedWindows held;
    return held;
}

MarkedWindows& CheckPasses()
{
    static MarkedWindows passes;
    return passes;
}

void Unmark(MarkedWindows& marked, const CControlHost* window)
{
    if (const auto it = std::find(marked.rbegin(), marked.rend(), window); it != marked.rend())
        marked.erase(std::next(it).base());
}

bool IsMarked(const MarkedWindows& marked, const CControlHost* window)
{
    return std::find(marked.begin(), marked.end(), window) != marked.end();
}

} // namespace

CHeldSaveExchange::CHeldSaveExchange(const CControlHost& window) : m_window(window)
{
    HeldExchanges().push_back(&m_window);
}

CHeldSaveExchange::~CHeldSaveExchange()
{
    Unmark(HeldExchanges(), &m_window);
}

bool CHeldSaveExchange::IsHeld(const CControlHost& window)
{
    return IsMarked(HeldExchanges(), &window);
}

CSaveCheckPass::CSaveCheckPass(const CControlHost& window) : m_window(window)
{
    CheckPasses().push_back(&m_window);
}

CSaveCheckPass::~CSaveCheckPass()
{
    Unmark(CheckPasses(), &m_window);
}

bool CSaveCheckPass::IsRunning(const CControlHost& window)
{
    return IsMarked(CheckPasses(), &window);
}

bool CControlHost::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate && CHeldSaveExchange::IsHeld(*this))
        return true;
    CDataExchange dx(this, bSaveAndValidate);
    m_failedControl = -1;
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        m_failedControl = dx.m_idLastControl;
        return false;
    }
    return true;
}

// ---- CControlTable -------------------------------------------------------------

CControlTable::CControlTable(QWidget* owner) : m_owner(owner)
{
}

CControlTable::CControlTable(QWidget* owner, QWidget* host) : m_owner(owner), m_host(host)
{
}

QWidget* CControlTable::Build(const CControlSpec& spec)
{
    QWidget* parent = m_host ? m_host : m_owner;
    QWidget* w = nullptr;
    switch (spec.kind) {
    case ControlKind::Static:
        w = new QLabel(spec.caption, parent);
        break;
    case ControlKind::Edit: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(spec.options.maxLength);
        e->setReadOnly(spec.options.readOnly);
        if (spec.options.password)
            e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    case ControlKind::MultiEdit: {
        auto* e = new QPlainTextEdit(parent);
        e->setReadOnly(spec.options.readOnly);
        e->setTabChangesFocus(true);
        w = e;
        break;
    }
    case ControlKind::Check: {
        auto* c = new QCheckBox(spec.caption, parent);
        c->setTristate(spec.options.threeState);
        w = c;
        break;
    }
    case ControlKind::Radio:
        w = new QRadioButton(spec.caption, parent);
        break;
    case ControlKind::Button:
    case ControlKind::DefButton: {
        auto* b = new QPushButton(spec.caption, parent);
        b->setAutoDefault(false);
        b->setDefault(spec.kind == ControlKind::DefButton);
        w = b;
        break;
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
        auto* c = new QComboBox(parent);
        c->setEditable(spec.kind == ControlKind::ComboEdit);
        if (spec.options.sort)
            c->setInsertPolicy(QComboBox::InsertAlphabetically);
        w = c;
        break;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        l->setSortingEnabled(spec.options.sort);
        if (spec.options.multiSelect)
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        w = l;
        break;
    }
    case ControlKind::Group:
        w = new QGroupBox(spec.caption, parent);
        break;
    case ControlKind::Custom:
        w = spec.factory ? spec.factory(parent) : new QWidget(parent);
        if (!spec.caption.isEmpty() && w->property("text").isValid())
            w->setProperty("text", spec.caption);
        break;
    }
    if (spec.options.disabled)
        w->setEnabled(false);
    if (spec.options.hidden)
        w->setVisible(false);
    return w;
}

void CControlTable::NextRow(QWidget* field)
{
    ++m_row;
    m_fieldAbove = field;
}

void CControlTable::Place(const CControlSpec& spec, QWidget* w)
{
    // A host that places its controls itself gets no layouts; the rows are still followed,
    // so that its captions and "..." buttons tie to their fields as in a laid-out table.
    if (!m_grid && !m_host) {
        auto* outer = new QVBoxLayout(m_owner);
        m_grid = new QGridLayout;
        m_buttons = new QHBoxLayout;
        m_buttons->addStretch();
        outer->addLayout(m_grid);
        outer->addStretch();
        outer->addLayout(m_buttons);
    }
    // The field in the field column of the row above, if that row holds one.
    const auto fieldAbove = [this]() -> QWidget* { return m_grid ? FieldAbove(m_grid, m_row) : m_fieldAbove.data(); };
    const bool picker = spec.kind == ControlKind::Button && spec.caption == QStringLiteral("...");
    if ((picker || w->property(kBesideFieldProperty).toBool()) && !m_pendingLabel) {
        // A "..." straight after a field picks that field's value: it stands beside it,
        // not among the window's buttons.
        if (fieldAbove()) {
            if (picker)
                w->setMaximumWidth(w->fontMetrics().horizontalAdvance(spec.caption) + 2 * w->fontMetrics().height());
            if (m_grid)
                m_grid->addWidget(w, m_row - 1, 2);
            return;
        }
    }
    if (spec.kind == ControlKind::Button || spec.kind == ControlKind::DefButton || w->property(kButtonRowProperty).toBool()) {
        if (m_buttons)
            m_buttons->addWidget(w);
        return;
    }
    if (spec.kind == ControlKind::Group) {
        // A group's caption stands over the controls that follow it, up to the next group:
        // they are laid out inside its frame.
        if (!m_host) {
            auto* outer = qobject_cast<QVBoxLayout*>(m_owner->layout());
            outer->insertWidget(outer->count() - 2, w);
            m_grid = new QGridLayout(w);
        }
        m_row = 0;
        m_fieldAbove = nullptr;
        m_pendingLabel = nullptr;
        return;
    }
    if (spec.kind == ControlKind::Static) {
        // A caption takes a row of its own until a field arrives to stand beside it.
        if (m_pendingLabel)
            NextRow(nullptr);
        if (m_grid)
            m_grid->addWidget(w, m_row, 0, 1, 2);
        m_pendingLabel = w;
        return;
    }
    if (m_pendingLabel && IsLabelled(w)) {
        if (m_grid) {
            m_grid->removeWidget(m_pendingLabel);
            m_grid->addWidget(m_pendingLabel, m_row, 0);
            m_grid->addWidget(w, m_row, 1);
        }
        NextRow(w);
        if (auto* label = qobject_cast<QLabel*>(m_pendingLabel))
            label->setBuddy(w);
        m_pendingLabel = nullptr;
        return;
    }
    if (m_pendingLabel) {
        NextRow(nullptr);
        m_pendingLabel = nullptr;
    }
    // A field of the same kind straight after a captioned one, without a caption of its own,
    // is a further line of it (an address's second line): it stands under it, and the
    // caption names both.
    if (QWidget* above = fieldAbove(); above && IsLabelled(w) && above->metaObject() == w->metaObject()) {
        if (m_grid)
            m_grid->addWidget(w, m_row, 1);
        NextRow(w);
        return;
    }
    // A control without a caption of its own beside it takes the whole row.
    if (m_grid)
        m_grid->addWidget(w, m_row, 0, 1, 2);
    NextRow(nullptr);
}

void CControlTable::Connect(int id, QWidget* w)
{
    auto send = [this, id](int code) {
        if (onCommand)
            onCommand(id, code);
    };
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QObject::connect(b, &QAbstractButton::clicked, w, [send] { send(BN_CLICKED); });
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        QObject::connect(e, &QLineEdit::textChanged, w, [send] { send(EN_CHANGE); });
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(e, &QPlainTextEdit::textChanged, w, [send] { send(EN_CHANGE); });
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QObject::connect(c, &QComboBox::currentIndexChanged, w, [send] { send(CBN_SELCHANGE); });
        if (c->isEditable())
            QObject::connect(c, &QComboBox::editTextChanged, w, [send] { send(CBN_EDITCHANGE); });
    } else if (auto* l = qobject_cast<QListWidget*>(w))
        QObject::connect(l, &QListWidget::itemDoubleClicked, w, [send] { send(LBN_DBLCLK); });
}

QWidget* CControlTable::Add(const CControlSpec& spec)
{
    Q_ASSERT_X(spec.id < 0 || !m_items.contains(spec.id), "CControlTable::Add", "control ids must be unique");
    QWidget* w = Build(spec);
    if (spec.id >= 0) {
        w->setObjectName(QStringLiteral("ctl_%1").arg(spec.id));
        m_items.insert(spec.id, w);
        Connect(spec.id, w);
    }
    if (spec.kind == ControlKind::Radio) {
        // Radio buttons exclude each other within a group; the group option starts a new one.
        static const char* kGroup = "kestroRadioGroup";
        QButtonGroup* group = nullptr;
        if (!spec.options.group)
            group = m_owner->property(kGroup).value<QButtonGroup*>();
        if (!group) {
            group = new QButtonGroup(m_owner);
            m_owner->setProperty(kGroup, QVariant::fromValue(group));
        }
        group->addButton(qobject_cast<QAbstractButton*>(w));
    }
    Place(spec, w);
    return w;
}

// ---- CDialog -------------------------------------------------------------------

CDialog::CDialog(QWidget* parent) : QDialog(parent), m_table(this)
{
    m_table.onCommand = [this](int id, int code) {
        if (OnCommand(id, code))
            return;
        if (code == BN_CLICKED && id == IDOK)
            OnOK();
        else if (code == BN_CLICKED && id == IDCANCEL)
            OnCancel();
    };
}

CDialog::CDialog(const QString& caption, std::initializer_list<CControlSpec> controls, QWidget* parent) : CDialog(parent)
{
    setWindowTitle(caption);
    for (const CControlSpec& spec : controls)
        m_table.Add(spec);
}

void CDialog::AddControls(const std::vector<CControlSpec>& controls)
{
    for (const CControlSpec& spec : controls)
        m_table.Add(spec);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // True: the dialog leaves the keyboard to the first field. False: it placed the keyboard
    // itself, and keeps it where that is a field.
    const bool firstField = OnInitDialog();
    if (!isWindow())
        return;
    if (const QWidget* focus = focusWidget(); firstField || !focus || !focus->isVisibleTo(this) || !TakesInput(focus))
        FocusFirstField(this);
}

namespace {

CDialog::HelpRequest& InstalledHelpRequest()
{
    static CDialog::HelpRequest request;
    return request;
}

} // namespace

CDialog::HelpRequest CDialog::SetHelpRequest(HelpRequest request)
{
    return std::exchange(InstalledHelpRequest(), std::move(request));
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    // A dialog inside a window leaves F1 to that window.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && isWindow() && InstalledHelpRequest()) {
        InstalledHelpRequest()(*this);
        event->accept();
        return;
    }
    if (!isWindow() && event->matches(QKeySequence::Cancel)) {
        // A dialog inside another leaves Escape to the outer one; the outermost answers it.
        for (const QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (qobject_cast<const CDialog*>(w)) {
                event->ignore();
                return;
            }
        }
        OnEmbeddedEscape();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int, int)
{
    return false;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // Whether the keyboard was this dialog's, read before it hides.
    const bool hadKeyboard = isWindow() && windowHandle() && QGuiApplication::focusWindow() == windowHandle();
    if (m_inExec)
        QDialog::done(result);
    else
        hide();
    // The window it was opened from takes the keyboard back at once, as a dialog's owner does
    // on Windows. Qt leaves the hidden dialog the window with the keyboard until the window
    // manager says otherwise (and without one, for good): a window its OK opens (a chart after
    // its options) showed with nothing active, and F1 or typing there did nothing.
    if (hadKeyboard && QGuiApplication::focusWindow() == windowHandle()) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner && owner->isVisible() && owner->windowHandle())
            owner->windowHandle()->requestActivate();
    }
}

void CDialog::Click(int id)
{
    if (auto* b = Item<QAbstractButton>(id)) {
        if (b->isEnabled())
            b->click();
        return;
    }
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::reject()
{
    // Escape and the window's close box act as Cancel.
    OnCancel();
}

void CDialog::accept()
{
    OnOK();
}

int CDialog::DoModal()
{
    m_ended = false;
    m_result = 0;
    m_initialised = false;
    Initialise();
    if (m_ended)
        return m_result;
    OpenAtContentSize(this);
    if (CModalDriver::HasScript()) {
        CModalDriver::Script script = CModalDriver::Pop();
        script(*this);
        if (!m_ended)
            EndDialog(IDCANCEL);
        return m_result;
    }
    if (CModalDriver::HandleUnexpected(*this)) {
        if (!m_ended)
            EndDialog(IDCANCEL);
        return m_result;
    }
    KeepTitleWhole(this);
    m_inExec = true;
    const int result = exec();
    m_inExec = false;
    return m_ended ? m_result : result;
}

// ---- CModalDriver --------------------------------------------------------------

namespace {
std::deque<CModalDriver::Script>& Scripts()
{
    static std::deque<CModalDriver::Script> scripts;
    return scripts;
}
std::function<void(CDialog&)>& UnexpectedHandler()
{
    static std::function<void(CDialog&)> handler;
    return handler;
}
} // namespace

void CModalDriver::Push(Script script)
{
    Scripts().push_back(std::move(script));
}

bool CModalDriver::HasScript()
{
    return !Scripts().empty();
}

CModalDriver::Script CModalDriver::Pop()
{
    Script script = std::move(Scripts().front());
    Scripts().pop_front();
    return script;
}

void CModalDriver::SetUnexpected(std::function<void(CDialog&)> handler)
{
    UnexpectedHandler() = std::move(handler);
}

bool CModalDriver::HandleUnexpected(CDialog& dialog)
{
    if (!UnexpectedHandler())
        return false;
    UnexpectedHandler()(dialog);
    return true;
}

void CModalDriver::Clear()
{
    Scripts().clear();
}

#include "moc_Dialog.cpp"
