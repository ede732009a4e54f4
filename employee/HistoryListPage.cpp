#include "HistoryListPage.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "lookups/LookupRules.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Measures lists that are not built yet: one list, given each one's columns in turn.
CListCtrlEX& HistoryMeasuringList()
{
    static CListCtrlEX* list = nullptr;
    if (!list) {
        list = new CListCtrlEX;
        qAddPostRoutine([] {
            delete list;
            list = nullptr;
        });
    }
    return *list;
}

// Where a history tab's list stands: before the list is built, as large as the list will be
// and as willing to grow, so that the page and the window around it take the same size
// either way; once built, the list fills it. Showing it builds the list.
class CHistoryListPlace : public QWidget {
public:
    CHistoryListPlace(QWidget* parent, std::function<CListCtrlEX*()> build, std::function<void(CListCtrlEX&)> shape)
        : QWidget(parent), m_build(std::move(build)), m_shape(std::move(shape))
    {
        setSizePolicy(HistoryMeasuringList().sizePolicy());
    }

    // `follower`: the widget Tab reaches after the list.
    void Hold(CListCtrlEX* list, QWidget* follower)
    {
        m_list = list;
        list->setGeometry(rect());
        setFocusProxy(list);
        // A widget built after the window joins the end of its tab order: the list goes back
        // to where it stood when built with the page, straight before its follower.
        for (QWidget* before = follower ? follower->previousInFocusChain() : nullptr; before && before != follower;
             before = before->previousInFocusChain()) {
            if (before->focusPolicy() != Qt::NoFocus && before != list && !list->isAncestorOf(before)) {
                QWidget::setTabOrder(before, list);
                break;
            }
        }
        if (isVisible())
            list->show();
        updateGeometry();
    }

    QSize sizeHint() const override { return m_list ? m_list->sizeHint() : Measured().hint; }
    QSize minimumSizeHint() const override { return m_list ? m_list->minimumSizeHint() : Measured().minimum; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (!m_list)
            m_build();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (m_list)
            m_list->setGeometry(rect());
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_measured.reset();
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }

private:
    struct CMeasure {
        QSize hint;
        QSize minimum;
    };
    const CMeasure& Measured() const
    {
        if (m_measured)
            return *m_measured;
        CListCtrlEX& measuring = HistoryMeasuringList();
        // The measuring list stands for this one only where it would look the same: the same
        // style, the same font at the same resolution. Anywhere else the list itself is built.
        if (style() != measuring.style() || QApplication::font(&measuring) != QApplication::font()
            || logicalDpiX() != measuring.logicalDpiX() || logicalDpiY() != measuring.logicalDpiY()) {
            const CListCtrlEX* list = m_build();
            return *(m_measured = CMeasure{list->sizeHint(), list->minimumSizeHint()});
        }
        measuring.setFont(font());
        m_shape(measuring);
        return *(m_measured = CMeasure{measuring.sizeHint(), measuring.minimumSizeHint()});
    }

    std::function<CListCtrlEX*()> m_build;
    std::function<void(CListCtrlEX&)> m_shape;
    CListCtrlEX* m_list = nullptr;
    mutable std::optional<CMeasure> m_measured;
};

} // namespace

CHistoryListPage::CHistoryListPage(const QString& caption, const QString& header, std::vector<int> dateColumns, QWidget* parent)
    : CBasePage(caption, parent), m_header(header), m_dateColumns(std::move(dateColumns))
{
    AddControls({
        {IDC_RECORD_LIST, ControlKind::Custom, QString(), {},
         [this](QWidget* p) {
             m_pListPlace = new CHistoryListPlace(
                 p, [this] { return List(); }, [this](CListCtrlEX& list) { ShapeColumns(list); });
             return m_pListPlace;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
}

void CHistoryListPage::ShapeColumns(CListCtrlEX& list) const
{
    list.SetColumns(m_header);
    // Captions narrower than a date would cut it: those columns are widened to show one.
    const int dateWidth = list.fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    for (int column : m_dateColumns)
        list.header()->resizeSection(column, std::max(list.header()->sectionSize(column), dateWidth));
}

CListCtrlEX* CHistoryListPage::List() const
{
    if (m_pList)
        return m_pList;
    auto* self = const_cast<CHistoryListPage*>(this);
    m_pList = new CListCtrlEX(m_pListPlace);
    ShapeColumns(*m_pList);
    self->SetRecordList(m_pList);
    static_cast<CHistoryListPlace*>(m_pListPlace)->Hold(m_pList, GetDlgItem(IDC_ADD));
    return m_pList;
}

bool CHistoryListPage::OnSetActive()
{
    if (!Refill())
        return false;
    m_pList->SelectItem(0);
    return CBasePage::OnSetActive();
}

void CHistoryListPage::OnDesigner()
{
    if (IsDesignerActive() && !m_pDesignDlg)
        m_pDesignDlg = OpenDesignerCopy();
}

void CHistoryListPage::RememberRow(int row, const CRecordset& set)
{
    m_identities.push_back(set.GetRowIdentity());
    m_pList->SetItemData(row, static_cast<std::uint32_t>(m_identities.size()));
}

bool CHistoryListPage::SelectedRow(int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    return true;
}

QString CHistoryListPage::RememberedRowSQL(int row, const QString& table, QVariantList* params) const
{
    const std::uint32_t index = m_pList->GetItemData(row);
    const CDatabase* db = CAppDatabase::Get(false);
    if (index == 0 || index > m_identities.size() || m_identities[index - 1].isNull() || !db)
        return QString();
    *params = {m_identities[index - 1]};
    return table + QStringLiteral(" where ") + table + u'.' + db->Dialect().RowIdColumn() + QStringLiteral(" = ?");
}

bool CHistoryListPage::FindRememberedRow(CRecordset* set, int row)
{
    const std::uint32_t index = m_pList->GetItemData(row);
    const QVariant wanted = index > 0 && index <= m_identities.size() ? m_identities[index - 1] : QVariant();
    for (; !set->IsEOF(); set->MoveNext()) {
        // A row whose identity is not known is taken by its key alone.
        if (wanted.isNull() || set->GetRowIdentity() == wanted)
            return true;
    }
    // Gone since the list was filled: said so, and the list shows what is stored now.
    set->Close();
    AfxMessageBox(kHistoryRowGoneMessage, MB_OK);
    if (Refill())
        m_pList->SelectItem(0);
    return false;
}
