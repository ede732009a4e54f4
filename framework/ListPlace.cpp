#include "ListPlace.h"

#include "framework/ListCtrlEX.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QStyle>

#include <utility>

namespace {

// Measures lists that are not built yet: one list, given each one's shape in turn.
CListCtrlEX& MeasuringList()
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

// What the measuring list measured, by the kind of list and its font. A measure holds while
// the measuring list has the style and resolution it was taken with.
struct KnownMeasures {
    QPointer<QStyle> style;
    int dpiX = 0;
    int dpiY = 0;
    QHash<QString, std::pair<QSize, QSize>> byKind; // hint and minimum
};

KnownMeasures& KnownFor(const CListCtrlEX& measuring)
{
    static KnownMeasures known;
    if (known.style != measuring.style() || known.dpiX != measuring.logicalDpiX() || known.dpiY != measuring.logicalDpiY())
        known = KnownMeasures{measuring.style(), measuring.logicalDpiX(), measuring.logicalDpiY(), {}};
    return known;
}

} // namespace

CListPlace::CListPlace(QWidget* parent, const QString& kind, std::function<void(CListCtrlEX&)> shape)
    : QWidget(parent), m_kind(kind), m_shape(std::move(shape))
{
    setSizePolicy(MeasuringList().sizePolicy());
}

CListPlace::CListPlace(QWidget* parent, const QString& header)
    : CListPlace(parent, header, [header](CListCtrlEX& list) { list.SetColumns(header); })
{
}

CListCtrlEX* CListPlace::List()
{
    if (m_list)
        return m_list;
    m_list = new CListCtrlEX(this);
    if (m_shape)
        m_shape(*m_list);
    m_list->setGeometry(rect());
    // A widget built after its window joins the end of the window's tab order: the list goes
    // straight after its place, where it stood when built with the page. Only a widget that
    // takes the focus can be placed in that order, the place for that moment too.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, m_list);
    setFocusPolicy(policy);
    setFocusProxy(m_list);
    if (isVisible())
        m_list->show();
    updateGeometry();
    for (const auto& then : std::exchange(m_whenBuilt, {}))
        then(*m_list);
    return m_list;
}

void CListPlace::WhenBuilt(std::function<void(CListCtrlEX&)> then)
{
    if (m_list)
        then(*m_list);
    else
        m_whenBuilt.push_back(std::move(then));
}

QSize CListPlace::sizeHint() const
{
    return m_list ? m_list->sizeHint() : Measured().hint;
}

QSize CListPlace::minimumSizeHint() const
{
    return m_list ? m_list->minimumSizeHint() : Measured().minimum;
}

void CListPlace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    List();
}

void CListPlace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_list)
        m_list->setGeometry(rect());
}

void CListPlace::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_measured.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

const CListPlace::CMeasure& CListPlace::Measured() const
{
    if (m_measured)
        return *m_measured;
    CListCtrlEX& measuring = MeasuringList();
    // The measuring list stands for this one only where it would look the same: the same
    // style, the same font at the same resolution. Anywhere else the list itself is built.
    if (style() != measuring.style() || QApplication::font(&measuring) != QApplication::font()
        || logicalDpiX() != measuring.logicalDpiX() || logicalDpiY() != measuring.logicalDpiY()) {
        const CListCtrlEX* list = const_cast<CListPlace*>(this)->List();
        return *(m_measured = CMeasure{list->sizeHint(), list->minimumSizeHint()});
    }
    KnownMeasures& known = KnownFor(measuring);
    const QString key = m_kind.isEmpty() ? QString() : m_kind + u'\n' + font().key();
    if (!key.isEmpty()) {
        if (const auto found = known.byKind.constFind(key); found != known.byKind.constEnd())
            return *(m_measured = CMeasure{found->first, found->second});
    }
    measuring.setFont(font());
    if (m_shape)
        m_shape(measuring);
    m_measured = CMeasure{measuring.sizeHint(), measuring.minimumSizeHint()};
    if (!key.isEmpty())
        known.byKind.insert(key, {m_measured->hint, m_measured->minimum});
    return *m_measured;
}
