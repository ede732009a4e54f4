#include "FieldView.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"
#include "quillo/QuilloLogging.h"
#include "quillo/QuilloTexts.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quillo {

namespace {

// A table window's size: its template's 100 by 94 dialog units at the dialog font, a
// little wider so that a caption like "Personal Details" shows whole; 2 pixels apart in a row.
const QSize kTableWindowSize(158, 152);

// The list of a table window asks for no more room than the window gives it: it scrolls.
class CTableFieldList : public QListWidget {
public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override { return QSize(120, 100); }
};
// The cascade: windows 160 pixels apart in a row, rows 40 pixels apart.
constexpr int kCascadeX = 160;
constexpr int kCascadeY = 40;

} // namespace

// ---- CTableWnd -------------------------------------------------------------------------

CTableWnd::CTableWnd(CFieldView* view, const QString& groupKey, const QString& caption)
    : QMdiSubWindow(nullptr), m_strGroupKey(groupKey), m_pFieldView(view), m_pList(new CTableFieldList(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A caption and a close box, no icon, minimise or maximise: the title gets the room.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    // A table's picture rather than the toolkit's own.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_pList->setObjectName(QStringLiteral("1000"));
    m_pList->setSortingEnabled(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    setWidget(m_pList);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnDblClkField(); });
    m_pList->installEventFilter(this);
    resize(kTableWindowSize);
}

bool CTableWnd::FillList(const CDictEntry& entry)
{
    const int at = m_aFields.InsertOrdered(entry);
    if (at < 0)
        return false;
    m_pList->insertItem(at, entry.m_strCaption);
    return true;
}

void CTableWnd::OnDblClkField()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return;
    const QString text = m_pList->item(row)->text();
    const int slot = m_aFields.FindCaption(text);
    if (slot < 0)
        return;
    CMainFrame* frame = m_pFieldView ? m_pFieldView->m_pFrame : nullptr;
    if (!frame || !frame->GetGridView())
        return;
    // A query with no room for another column keeps the field here.
    if (!frame->GetGridView()->Grid()->AddColumn(m_aFields.At(slot)))
        return;
    delete m_pList->takeItem(row);
    m_aFields.RemoveAt(slot);
}

bool CTableWnd::OnClose()
{
    CInsertTablesDlg* store = m_pFieldView ? m_pFieldView->m_pInsertTablesDlg : nullptr;
    if (!store)
        return false;
    while (m_aFields.Count() > 0) {
        if (!store->AddEntry(m_aFields.At(0))) {
            AfxMessageBox(kStoreFullMessage, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        m_aFields.RemoveAt(0);
        delete m_pList->takeItem(0);
    }
    m_strGroupKey.clear();
    return true;
}

bool CTableWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress && m_pFieldView) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && m_pFieldView->TabFrom(this, key == Qt::Key_Tab))
            return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void CTableWnd::closeEvent(QCloseEvent* event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// ---- CInsertTablesDlg ------------------------------------------------------------------

CInsertTablesDlg::CInsertTablesDlg(CFieldView* view) : CDialog(view), m_pFieldView(view)
{
    setWindowTitle(QStringLiteral("Insert Tables"));
    // A modal frame without a close box: Finish or Escape ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    AddControls({
        {IDC_TABLES, ControlKind::ListBox},
        {IDC_FINISH, ControlKind::DefButton, QStringLiteral("&Finish")},
    });
    if (auto* list = Item<QListWidget>(IDC_TABLES)) {
        list->setMinimumSize(200, 160);
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { m_bPicked = row >= 0; });
    }
}

bool CInsertTablesDlg::AddEntry(const CDictEntry& entry)
{
    return m_aEntries.Add(entry);
}

bool CInsertTablesDlg::OnInitDialog()
{
    auto* list = Item<QListWidget>(IDC_TABLES);
    list->clear();
    // Each table once, in the order its first field stands in the store. The whole store
    // is listed, so no table is ever out of reach.
    for (int i = 0; i < m_aEntries.Count(); ++i) {
        const QString caption = m_aEntries.At(i).m_strGroupCaption;
        if (caption.isEmpty())
            break;
        if (list->findItems(caption, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            list->addItem(caption);
    }
    // No table is drawn as chosen until the user picks one: Finish opens only a table picked.
    list->setCurrentRow(-1);
    list->clearSelection();
    m_bPicked = false;
    return true;
}

bool CInsertTablesDlg::OnCommand(int id, int code)
{
    if (id == IDC_TABLES && code == LBN_DBLCLK) {
        OnDblClkTable();
        return true;
    }
    if (id == IDC_FINISH && code == BN_CLICKED) {
        // Finish with a table picked opens it, as a double-click would have.
        auto* list = Item<QListWidget>(IDC_TABLES);
        if (m_bPicked && list && list->currentItem() && list->currentItem()->isSelected())
            OnDblClkTable();
        EndDialog(IDOK);
        return true;
    }
    return false;
}

void CInsertTablesDlg::OnDblClkTable()
{
    auto* list = Item<QListWidget>(IDC_TABLES);
    const int row = list->currentRow();
    if (row < 0 || !m_pFieldView)
        return;
    const QString text = list->item(row)->text();
    bool allMoved = true;
    for (int i = m_aEntries.FindGroupCaption(text); i >= 0; i = m_aEntries.FindGroupCaption(text, i)) {
        // A field its window cannot take stays here; its table stays listed.
        if (!m_pFieldView->OpenTableWindow(m_aEntries.At(i))) {
            allMoved = false;
            break;
        }
        m_aEntries.RemoveAt(i);
    }
    if (allMoved)
        delete list->takeItem(row);
    // The row that takes its place was not picked, and is not drawn as chosen either.
    list->clearSelection();
    m_bPicked = false;
}

// ---- CFieldView ------------------------------------------------------------------------

CFieldView::CFieldView(QWidget* parent) : QMdiArea(parent), m_pInsertTablesDlg(new CInsertTablesDlg(this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

CFieldView::~CFieldView()
{
    // The windows go first, without giving their fields back to a store that is going too.
    for (QPointer<CTableWnd>& wnd : m_aTableWnds) {
        if (wnd) {
            wnd->m_aFields.Clear();
            delete wnd;
        }
    }
}

int CFieldView::WindowsPerRow(int screenWidth)
{
    if (screenWidth < 640)
        return 3;
    if (screenWidth < 800)
        return 4;
    if (screenWidth < 1024)
        return 5;
    if (screenWidth < 1200)
        return 6;
    return 7;
}

int CFieldView::ScreenWidth() const
{
    if (m_nScreenWidth > 0)
        return m_nScreenWidth;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

CTableWnd* CFieldView::FindTableWindow(const QString& groupKey) const
{
    for (const QPointer<CTableWnd>& wnd : m_aTableWnds)
        if (wnd && !wnd->m_strGroupKey.isEmpty() && wnd->m_strGroupKey == groupKey)
            return wnd;
    return nullptr;
}

bool CFieldView::OpenTableWindow(const CDictEntry& entry)
{
    // The table's own window first, wherever it stands: a free slot before it must not
    // give one table two windows.
    if (CTableWnd* open = FindTableWindow(entry.m_strGroupKey)) {
        if (open->FillList(entry))
            return true;
        AfxMessageBox(kTableWindowFullMessage.arg(entry.m_strGroupCaption), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int perRow = WindowsPerRow(ScreenWidth());
    for (int i = 0; i < kWindowSlots; ++i) {
        QPointer<CTableWnd>& wnd = m_aTableWnds[static_cast<size_t>(i)];
        if (wnd && !wnd->m_strGroupKey.isEmpty())
            continue;
        auto* created = new CTableWnd(this, entry.m_strGroupKey, entry.m_strGroupCaption);
        addSubWindow(created);
        created->move(kCascadeX * (i % perRow), kCascadeY * (i / perRow));
        created->show();
        created->raise();
        wnd = created;
        return created->FillList(entry);
    }
    AfxMessageBox(kNoTableWindowMessage, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CFieldView::CloseTableWindows()
{
    for (QPointer<CTableWnd>& wnd : m_aTableWnds) {
        if (wnd && !wnd->m_strGroupKey.isEmpty())
            wnd->close();
    }
}

bool CFieldView::TabFrom(const CTableWnd* from, bool forward)
{
    std::vector<CTableWnd*> open;
    for (const QPointer<CTableWnd>& wnd : m_aTableWnds)
        if (wnd && !wnd->m_strGroupKey.isEmpty())
            open.push_back(wnd);
    if (open.empty())
        return false;
    const auto at = std::find(open.begin(), open.end(), from);
    CTableWnd* next = nullptr;
    if (at == open.end())
        next = forward ? open.front() : open.back();
    else if (forward && at + 1 != open.end())
        next = *(at + 1);
    else if (!forward && at != open.begin())
        next = *(at - 1);
    if (next) {
        setActiveSubWindow(next);
        next->List()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (!m_pFrame || !m_pFrame->GetGridView())
        return false;
    m_pFrame->GetGridView()->Grid()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void CFieldView::ReadDictionary(QIODevice& file)
{
    CDictList noColumns(0);
    const CDictList* columns = &noColumns;
    if (m_pFrame && m_pFrame->GetGridView())
        columns = &m_pFrame->GetGridView()->Grid()->m_aColumns;
    const CDictionaryOverflow overflow = ::ReadDictionary(
        file, *columns, m_aSetAside, [this](const CDictEntry& e) { return m_pInsertTablesDlg->AddEntry(e); },
        [this](const CDictEntry& e) { return m_rights.Hides(e); });
    const int leftOut = overflow.offered + overflow.setAside;
    if (leftOut > 0) {
        qCWarning(lcQuillo) << "The field dictionary had" << leftOut << "fields more than there is room for";
        AfxMessageBox(kDictionaryTooLargeMessage.arg(leftOut), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CFieldView::ReadDictionaryFile(const QString& path)
{
    // The dictionary's path is stored in the settings: it passes the gate as a chosen one does.
    constexpr qint64 kMaxDictionaryBytes = 64 * 1024 * 1024;
    QFile file(path);
    qint64 size = 0;
    if (const ChosenFileRead read = OpenChosenFile(path, kMaxDictionaryBytes, &file, &size); read != ChosenFileRead::Read) {
        if (read == ChosenFileRead::DatabaseFile)
            return;
        const QString why = ChosenFileReadText(read, kMaxDictionaryBytes);
        qCWarning(lcQuillo).noquote() << "The field dictionary could not be opened:" << path << why;
        AfxMessageBox(QStringLiteral("%1 could not be opened: %2").arg(path, why), MB_OK | MB_ICONSTOP);
        return;
    }
    ReadDictionary(file);
}

} // namespace quillo
