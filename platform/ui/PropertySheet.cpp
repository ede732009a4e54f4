#include "PropertySheet.h"

#include "FirstField.h"
#include "MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

// ---- CPropertyPage -------------------------------------------------------------

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_table(this), m_caption(caption)
{
    m_table.onCommand = [this](int id, int code) { OnCommand(id, code); };
}

CPropertyPage::~CPropertyPage()
{
    if (m_sheet)
        m_sheet->ForgetPage(this);
}

void CPropertyPage::AddControls(const std::vector<CControlSpec>& controls)
{
    for (const CControlSpec& spec : controls)
        m_table.Add(spec);
}

void CPropertyPage::SetTitle(const QString& caption)
{
    m_caption = caption;
    if (m_sheet)
        m_sheet->findChild<QTabWidget*>()->setTabText(m_sheet->findChild<QTabWidget*>()->indexOf(this), caption);
}

void CPropertyPage::EnsureCreated()
{
    if (m_created)
        return;
    m_created = true;
    OnInitDialog();
    // What the page put into its controls on creation (a longer caption, a filled list) may
    // need more room than the sheet, sized before, has: a sheet of its own grows to hold it.
    if (m_sheet && m_sheet->isWindow() && m_sheet->isVisible())
        m_sheet->resize(m_sheet->size().expandedTo(m_sheet->minimumSizeHint()));
}

bool CPropertyPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CPropertyPage::OnCommand(int, int)
{
    return false;
}

void CPropertyPage::Click(int id)
{
    if (auto* b = Item<QAbstractButton>(id); b && b->isEnabled())
        b->click();
}

// ---- CPropertySheet ------------------------------------------------------------

namespace {

bool HasVisibleDefaultButton(const QWidget* sheet)
{
    const QList<QPushButton*> buttons = sheet->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* b) { return b->isDefault() && b->isVisible(); });
}

// A click on another tab asks the page being left first, before the tab moves, so that a
// refusal's message stands over the page it is about.
class CTabClickFilter : public QObject {
public:
    CTabClickFilter(CPropertySheet* sheet, QTabBar* bar) : QObject(bar), m_sheet(sheet), m_bar(bar) { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = m_bar->tabAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index >= 0 && index != m_sheet->GetActiveIndex()) {
                m_sheet->SetActivePage(index);
                return true;
            }
        }
        return false;
    }

private:
    CPropertySheet* m_sheet;
    QTabBar* m_bar;
};

// Enter in an embedded sheet belongs to the window around it when the sheet shows no
// default button of its own (a dialog would swallow it): it goes on to the parent.
class CEmbeddedEnterFilter : public QObject {
public:
    explicit CEmbeddedEnterFilter(QWidget* sheet) : QObject(sheet), m_sheet(sheet) { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_sheet && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !HasVisibleDefaultButton(m_sheet)) {
                key->ignore();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_sheet;
};

// Alt and the marked letter of a wizard's Back, Next or Finish presses that button while the
// keyboard is in the wizard, before the menu bar of the window around it (whose "&File" takes
// the same Alt+F) sees it as its own.
class CWizardMnemonicFilter : public QObject {
public:
    CWizardMnemonicFilter(QWidget* area, std::function<QList<QAbstractButton*>()> buttons)
        : QObject(area), m_area(area), m_buttons(std::move(buttons))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->modifiers() != Qt::AltModifier || !widget || !m_area->isAncestorOf(widget))
            return false;
        QAbstractButton* button = ButtonFor(key->key());
        if (!button)
            return false;
        // A button shown but not yet available (Finish before the last page) still keeps its
        // letter from the menu bar: the key does nothing then.
        key->accept();
        if (event->type() == QEvent::KeyPress && button->isEnabled())
            button->click();
        return true;
    }

private:
    QAbstractButton* ButtonFor(int key) const
    {
        for (QAbstractButton* button : m_buttons()) {
            if (button && button->isVisible()
                && QKeySequence::mnemonic(button->text()) == QKeySequence(Qt::AltModifier | Qt::Key(key)))
                return button;
        }
        return nullptr;
    }
    QWidget* m_area;
    std::function<QList<QAbstractButton*>()> m_buttons;
};

} // namespace

void InstallWizardMnemonics(QWidget* area, std::function<QList<QAbstractButton*>()> buttons)
{
    new CWizardMnemonicFilter(area, std::move(buttons));
}

namespace {

// The next (step 1) or previous (-1) tab of the sheet to the front, from the last round to the
// first; the keyboard then stays on the row of tabs, where the next turn or a Tab into the
// page starts.
void TurnPage(CPropertySheet* sheet, int step)
{
    auto* tabs = sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const int count = sheet->GetPageCount();
    if (!tabs || sheet->IsWizard() || count < 2 || tabs->tabBar()->isHidden())
        return;
    const int current = sheet->GetActiveIndex();
    int index = current;
    for (int tried = 0; tried < count; ++tried) {
        index = ((index + step) % count + count) % count;
        if (tabs->isTabEnabled(index) && tabs->isTabVisible(index))
            break;
    }
    if (index == current || !sheet->SetActivePage(index))
        return;
    if (tabs->tabBar()->focusPolicy() != Qt::NoFocus)
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
}

// Turns the innermost sheet around the widget that has the keyboard.
void TurnSheetOfFocus(int step)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* sheet = qobject_cast<CPropertySheet*>(w)) {
            TurnPage(sheet, step);
            return;
        }
    }
}

} // namespace

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : CDialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    AddControl({-1, ControlKind::Custom, QString(), {}, [this](QWidget*) { return m_tabs; }});
    AddControl({IDOK, ControlKind::DefButton, QStringLiteral("OK")});
    AddControl({IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")});
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::PageChanging);
    m_tabs->tabBar()->installEventFilter(new CTabClickFilter(this, m_tabs->tabBar()));
    // Ctrl+Page Down and Ctrl+Page Up bring the next and the previous tab to the front while
    // the keyboard is anywhere in the sheet, before the field that has it (a list would take
    // them as its own page keys). Ctrl+Tab stays the main window's, which goes to the next window.
    for (const auto& [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ControlModifier | key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // A sheet inside another's page shares the keys: the innermost around the keyboard turns.
        const auto turn = [step] { TurnSheetOfFocus(step); };
        connect(shortcut, &QShortcut::activated, this, turn);
        connect(shortcut, &QShortcut::activatedAmbiguously, this, turn);
    }
}

CPropertySheet::~CPropertySheet()
{
    // The pages still in the tabs are deleted with them after this point; by then they must
    // not call back into this sheet, nor the tabs into it when their current page goes.
    disconnect(m_tabs, nullptr, this, nullptr);
    for (CPropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    page->m_sheet = this;
    m_pages.push_back(page);
    m_switching = true;
    m_tabs->addTab(page, page->GetTitle());
    m_switching = false;
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it != m_pages.end())
        RemovePage(static_cast<int>(it - m_pages.begin()));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[index];
    const bool wasActive = TakePage(index);
    page->hide();
    // The page that now stands at its place (or the last one) takes over, as if just reached.
    if (wasActive && !m_pages.empty())
        PageChanging(std::min(index, GetPageCount() - 1));
}

void CPropertySheet::ForgetPage(CPropertyPage* page)
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it != m_pages.end())
        TakePage(static_cast<int>(it - m_pages.begin()));
}

bool CPropertySheet::TakePage(int index)
{
    CPropertyPage* page = m_pages[index];
    m_pages.erase(m_pages.begin() + index);
    m_switching = true;
    m_tabs->removeTab(m_tabs->indexOf(page));
    m_switching = false;
    page->m_sheet = nullptr;
    if (index == m_current) {
        m_current = -1;
        return true;
    }
    if (index < m_current)
        --m_current;
    return false;
}

int CPropertySheet::GetActiveIndex() const
{
    return m_current;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return m_current >= 0 && m_current < GetPageCount() ? m_pages[m_current] : nullptr;
}

bool CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    // The page being left is checked while it still shows; the next page shows only once
    // it has passed, so a refusal's message stands over the page it is about.
    PageChanging(index);
    return m_current == index;
}

void CPropertySheet::PageChanging(int index)
{
    if (m_switching || index == m_current || index < 0)
        return;
    // Leaving a page validates it; a refusal keeps the user on it.
    if (CPropertyPage* old = GetActivePage(); old && !old->OnKillActive()) {
        m_switching = true;
        m_tabs->setCurrentIndex(m_current);
        m_switching = false;
        return;
    }
    m_current = index;
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    CPropertyPage* page = m_pages[index];
    page->EnsureCreated();
    page->OnSetActive();
    // Next and Back of a wizard take the keyboard on to the new page's first field, as the
    // page's opening would, so that what is typed next lands there, not on a button.
    if (m_wizard && isVisible()) {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || isAncestorOf(focus))
            FocusFirstField(page);
    }
}

bool CPropertySheet::OnInitDialog()
{
    // Every tab in sight: the sheet is at least as wide as its row of tabs, unless that row is
    // wider than most of the screen; then the row scrolls rather than pushing the window off it.
    if (!m_tabs->tabBar()->isHidden()) {
        int width = m_tabs->tabBar()->sizeHint().width() + 2 * m_tabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap);
        if (const QScreen* screen = m_tabs->screen())
            width = std::min(width, screen->availableGeometry().width() * 3 / 4);
        m_tabs->setUsesScrollButtons(true);
        m_tabs->setMinimumWidth(width);
    }
    m_current = -1;
    if (!m_pages.empty())
        PageChanging(qBound(0, m_firstPage, GetPageCount() - 1));
    return true;
}

void CPropertySheet::OnOK()
{
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    // A sheet in a window asks its page, which closes the window when it agrees; the sheet
    // itself never ends there (it would leave the window empty).
    if (m_embedded) {
        WizardCancel();
        return;
    }
    if (CPropertyPage* page = GetActivePage(); page && !page->OnQueryCancel())
        return;
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::EmbedIn(QWidget* parent)
{
    m_embedded = true;
    setParent(parent, Qt::Widget);
    ShowItem(IDOK, false);
    // A wizard keeps its Cancel (it closes the window the wizard is shown in).
    ShowItem(IDCANCEL, m_wizard);
    installEventFilter(new CEmbeddedEnterFilter(this));
    Initialise();
}

void CPropertySheet::SetWizardMode()
{
    if (m_wizard)
        return;
    m_wizard = true;
    // Pages follow one another without tabs or the frame around them.
    m_tabs->tabBar()->hide();
    m_tabs->setDocumentMode(true);
    // The pages' own margins are enough: the wizard's row of buttons sits close under them.
    if (QLayout* outer = layout()) {
        outer->setContentsMargins(0, 0, outer->contentsMargins().right(), outer->contentsMargins().bottom() / 2);
        outer->setSpacing(0);
    }
    ShowItem(IDOK, false);
    ShowItem(IDCANCEL, true);
    AddControl({ID_WIZBACK, ControlKind::Button, QStringLiteral("< &Back")});
    AddControl({ID_WIZNEXT, ControlKind::Button, QStringLiteral("&Next >")});
    AddControl({ID_WIZFINISH, ControlKind::Button, QStringLiteral("&Finish")});
    // Cancel stands after the three, as a wizard shows them.
    if (QWidget* cancel = GetDlgItem(IDCANCEL); cancel && cancel->parentWidget() && cancel->parentWidget()->layout()) {
        for (QLayout* row : cancel->parentWidget()->findChildren<QLayout*>()) {
            if (auto* box = qobject_cast<QBoxLayout*>(row); box && box->indexOf(cancel) >= 0) {
                box->removeWidget(cancel);
                box->addWidget(cancel);
            }
        }
    }
    for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
        if (auto* button = Item<QAbstractButton>(id)) {
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (id == ID_WIZBACK)
                    WizardBack();
                else if (id == ID_WIZNEXT)
                    WizardNext();
                else
                    WizardFinish();
            });
        }
    }
    InstallWizardMnemonics(this, [this] {
        return QList<QAbstractButton*>{Item<QAbstractButton>(ID_WIZBACK), Item<QAbstractButton>(ID_WIZNEXT),
                                       Item<QAbstractButton>(ID_WIZFINISH)};
    });
    SetWizardButtons(PSWIZB_NEXT);
}

void CPropertySheet::SetWizardButtonsByPosition()
{
    if (!m_wizard)
        return;
    const int index = GetActiveIndex();
    unsigned buttons = index < GetPageCount() - 1 ? PSWIZB_NEXT : PSWIZB_FINISH;
    if (index > 0)
        buttons |= PSWIZB_BACK;
    SetWizardButtons(buttons);
}

void CPropertySheet::SetWizardButtons(unsigned flags)
{
    m_wizardButtons = flags;
    if (!m_wizard)
        return;
    EnableItem(ID_WIZBACK, flags & PSWIZB_BACK);
    EnableItem(ID_WIZNEXT, flags & PSWIZB_NEXT);
    // Finish takes Next's place on the last page; a disabled Finish shows but cannot be pressed.
    const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    ShowItem(ID_WIZNEXT, !finish);
    ShowItem(ID_WIZFINISH, finish);
    EnableItem(ID_WIZFINISH, flags & PSWIZB_FINISH);
}

void CPropertySheet::WizardBack()
{
    const int index = GetActiveIndex();
    CPropertyPage* page = GetActivePage();
    if (index <= 0 || !page || !(m_wizardButtons & PSWIZB_BACK) || !page->OnWizardBack())
        return;
    // Going back keeps what the page holds without checking it.
    m_current = -1;
    PageChanging(index - 1);
}

void CPropertySheet::WizardNext()
{
    const int index = GetActiveIndex();
    CPropertyPage* page = GetActivePage();
    if (!page || index + 1 >= GetPageCount() || !(m_wizardButtons & PSWIZB_NEXT) || !page->OnWizardNext())
        return;
    SetActivePage(index + 1);
}

void CPropertySheet::WizardFinish()
{
    if (CPropertyPage* page = GetActivePage(); page && (m_wizardButtons & PSWIZB_FINISH))
        page->OnWizardFinish();
}

void CPropertySheet::WizardCancel()
{
    if (CPropertyPage* page = GetActivePage())
        page->OnQueryCancel();
}

// ---- CFormView -----------------------------------------------------------------

CFormView::CFormView(QWidget* parent) : QWidget(parent), m_table(this)
{
    m_table.onCommand = [this](int id, int code) { OnCommand(id, code); };
}

void CFormView::AddControls(const std::vector<CControlSpec>& controls)
{
    for (const CControlSpec& spec : controls)
        m_table.Add(spec);
}

bool CFormView::OnCommand(int, int)
{
    return false;
}

void CFormView::Click(int id)
{
    if (auto* b = Item<QAbstractButton>(id); b && b->isEnabled())
        b->click();
}

#include "moc_PropertySheet.cpp"
