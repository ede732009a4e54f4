#include "PropertySheet.h"

#include "MessageBox.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QVBoxLayout>

// ---- CPropertyPage -------------------------------------------------------------

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), m_table(this), m_caption(caption)
{
    m_table.onCommand = [this](int id, int code) { OnCommand(id, code); };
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

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : CDialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage)
{
    setWindowTitle(caption);
    AddControl({-1, ControlKind::Custom, QString(), QString(), [this](QWidget*) { return m_tabs; }});
    AddControl({IDOK, ControlKind::DefButton, QStringLiteral("OK")});
    AddControl({IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")});
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPropertySheet::PageChanging);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    page->m_sheet = this;
    m_pages.push_back(page);
    m_switching = true;
    m_tabs->addTab(page, page->GetTitle());
    m_switching = false;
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
    const bool tabMoves = m_tabs->currentIndex() != index;
    m_tabs->setCurrentIndex(index); // runs PageChanging through the tab's signal
    // The tab already showing this page sends no signal (the sheet's first activation).
    if (!tabMoves && m_current != index)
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
}

bool CPropertySheet::OnInitDialog()
{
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
    ShowItem(IDCANCEL, false);
    Initialise();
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
