/*
 * Keeps a chart's properties as loose values and turns them into a picture on request. The library
 * functions check the handle, reduce the indices to those the property takes and pass the value to
 * the window, which stores it under one packed key. Storing DrawMode, PropertyPages or Background
 * also acts at once; other values wait until the next draw, when Describe gathers them into one
 * description. Drawing itself goes through a function table from the chart module. Without that
 * table the window still keeps its values but shows a blank widget.
 */
#include "GraphWindow.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/ProgramModule.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Packs the property into the upper 32 bits and the two indices into 16 bits each: property 2 with
// indices 1 and 3 gives 0x0000000200010003. Indices are cut to 16 bits, so 65536 would share a key
// with 0.
quint64 GraphKey(EGraphProp property, int first, int second)
{
    return (quint64(quint32(property)) << 32) | (quint64(quint16(first)) << 16) | quint64(quint16(second));
}

// An unset GraphType reads as 0 and so gives bars.
EGraphShape ShapeOf(long graphType)
{
    if (graphType == 1 || graphType == 2)
        return EGraphShape::Pie;
    if (graphType == 6)
        return EGraphShape::Lines;
    return EGraphShape::Bars;
}

QFont TitleFont(long percent, long style)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A percent of 0, which is also what an unset FontSize reads as, counts as 100. So 150 gives
    // 15 points and an unset size 10 points.
    font.setPointSizeF(10.0 * (percent > 0 ? percent : 100) / 100.0);
    font.setItalic(style & 1);
    font.setBold(style & 2);
    font.setUnderline(style & 4);
    return font;
}

// Graph windows made in the run: a trim asked for as one went is left out once another was
// made meanwhile (the Graph command run again), which takes the memory the last one gave up.
int g_graphsMade = 0;

// Qt Charts' drawing, its module opened by the first chart. A module that cannot be had is
// said once; its charts stay empty.
const CChartDrawing* Drawing()
{
    return ProgramModuleTableOnce<CChartDrawing>(kChartModule, kChartModuleEntry);
}

// The print targets the library knows by number.
QHash<quint32, QPainter*>& PrintTargets()
{
    // Holds the painters without owning them: whoever registers one keeps it alive until it is
    // released.
    static QHash<quint32, QPainter*> targets;
    return targets;
}

// The chart's own pages: its kind, the values on it, and the legend.
class CGraphParametersDlg : public CDialog {
public:
    enum : int { IDC_GRAPH_TYPE = 101, IDC_DATA_LABELS = 102, IDC_LEGEND = 103 };
    CGraphParametersDlg(long graphType, bool dataLabels, bool legend, QWidget* parent)
        : CDialog(QStringLiteral("Chart Parameters"),
                  {
                      CControlSpec(IDC_GRAPH_TYPE, ControlKind::Static, QStringLiteral("Chart &type:")),
                      CControlSpec(IDC_GRAPH_TYPE, ControlKind::ComboList),
                      CControlSpec(IDC_DATA_LABELS, ControlKind::Check, QStringLiteral("Show the &values")),
                      CControlSpec(IDC_LEGEND, ControlKind::Check, QStringLiteral("Show the &legend")),
                      CControlSpec(IDOK, ControlKind::DefButton, QStringLiteral("OK")),
                      CControlSpec(IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")),
                  },
                  parent),
          m_type(ShapeOf(graphType)),
          m_dataLabels(dataLabels),
          m_legend(legend)
    {
    }
    // These three carry the values both ways: the constructor fills them for the controls to start
    // from, and OnOK overwrites them with the choices for ShowParameters to read.
    EGraphShape m_type;
    bool m_dataLabels;
    bool m_legend;

protected:
    bool OnInitDialog() override
    {
        auto* combo = Item<QComboBox>(IDC_GRAPH_TYPE);
        // The entries stand in the order of EGraphShape, because the combo's index is cast to and
        // from that enum.
        combo->addItems({QStringLiteral("Pie"), QStringLiteral("Bars"), QStringLiteral("Lines")});
        combo->setCurrentIndex(int(m_type));
        CheckDlgButton(IDC_DATA_LABELS, m_dataLabels ? 1 : 0);
        CheckDlgButton(IDC_LEGEND, m_legend ? 1 : 0);
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        // A combo with no selection reports -1, which is raised to 0 and so means Pie.
        m_type = EGraphShape(std::max(0, Item<QComboBox>(IDC_GRAPH_TYPE)->currentIndex()));
        m_dataLabels = IsDlgButtonChecked(IDC_DATA_LABELS) != 0;
        m_legend = IsDlgButtonChecked(IDC_LEGEND) != 0;
        CDialog::OnOK();
    }
};

} // namespace

QColor GraphPaletteColour(long number)
{
    static const QColor colours[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(232, 232, 232),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255),
    };
    // A number outside 0 to 15 gives entry 15, white.
    return colours[number >= 0 && number < 16 ? number : 15];
}

CGraphWindow::CGraphWindow(QWidget* parent) : QWidget(parent), m_drawing(Drawing())
{
    ++g_graphsMade;
    // No property is stored yet, so the view starts on the default background, palette entry 7.
    // The plain widget used without the module keeps m_view non-null for the layout.
    m_view = m_drawing ? m_drawing->createView(this, BackgroundColour()) : new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A scroll area receives its mouse events on the viewport, so the filter that looks for the
    // double-click has to sit there and not on the view.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_view))
        area->viewport()->installEventFilter(this);
}

CGraphWindow::~CGraphWindow()
{
    // The chart goes with its window, every bar and label drawn on it, and the memory they
    // took goes back to the system: a chart of many values takes hundreds of megabytes,
    // which the allocator would otherwise keep for the rest of the run. Given back once the
    // loop comes round, and only if no graph was made meanwhile: a graph replaced by the next
    // one leaves its memory to that one, whose making would otherwise wait for the trim and
    // then take fresh pages from the system again.
    delete std::exchange(m_view, nullptr);
    m_values.clear();
#ifdef __GLIBC__
    // The count is copied when the call is queued and compared when it runs. If it was 3 and
    // another graph is made before the loop comes round, it is 4 by then and the trim is skipped.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application,
            [made = g_graphsMade] {
                if (made == g_graphsMade)
                    malloc_trim(0);
            },
            Qt::QueuedConnection);
#endif
}

bool CGraphWindow::eventFilter(QObject* watched, QEvent* event)
{
    // With PropertyPages 1 the user opens the chart's pages with a double-click on it.
    const auto* area = qobject_cast<QAbstractScrollArea*>(m_view);
    // The destructor sets m_view to null before deleting the view, so an event arriving during
    // that deletion finds no area and goes to the base class.
    if (area && watched == area->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && Value(EGraphProp::PropertyPages, 0, 0).toLongLong() == 1) {
        ShowParameters();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A property never set gives an invalid QVariant, which converts to 0 or an empty text. Callers
// that must tell unset from 0 test isValid().
QVariant CGraphWindow::Value(EGraphProp property, int first, int second) const
{
    return m_values.value(GraphKey(property, first, second));
}

void CGraphWindow::SetValue(EGraphProp property, int first, int second, const QVariant& value)
{
    // The value is stored before anything acts on it, since Draw, Print and BackgroundColour read
    // it back from m_values. It isn't compared with the old one, so setting DrawMode to 3 again
    // draws again.
    m_values.insert(GraphKey(property, first, second), value);
    switch (property) {
    case EGraphProp::DrawMode:
        if (value.toLongLong() == 3)
            Draw();
        else if (value.toLongLong() == 5)
            Print();
        break;
    case EGraphProp::PropertyPages:
        if (value.toLongLong() == 2)
            ShowParameters();
        break;
    case EGraphProp::Background:
        // Only element 0 colours the area behind the chart, and it takes effect without a redraw.
        if (first == 0 && m_drawing)
            m_drawing->setBackground(m_view, BackgroundColour());
        break;
    default:
        break;
    }
}

QChart* CGraphWindow::Chart() const
{
    // Tests whether DrawMode was ever stored, not its value; before that the view's empty chart is
    // reported as null.
    return m_drawing && m_values.contains(GraphKey(EGraphProp::DrawMode, 0, 0)) ? m_drawing->chartOf(m_view) : nullptr;
}

const CNamedBars* CGraphWindow::NamedBars() const
{
    return Chart() ? m_drawing->namedBarsOf(m_view) : nullptr;
}

QColor CGraphWindow::BackgroundColour() const
{
    const QVariant number = Value(EGraphProp::Background, 0, 0);
    return GraphPaletteColour(number.isValid() ? long(number.toLongLong()) : 7);
}

namespace {

// Takes a fresh snapshot of the stored values, shared by drawing on screen and rendering to a
// painter, so both show the same chart.
CGraphDescription Describe(const CGraphWindow& window)
{
    const auto number = [&window](EGraphProp p, int first = 0, int second = 0) {
        return long(window.Value(p, first, second).toLongLong());
    };
    const auto text = [&window](EGraphProp p, int first = 0) { return window.Value(p, first, 0).toString(); };
    CGraphDescription graph;
    graph.shape = ShapeOf(number(EGraphProp::GraphType));
    // A negative count becomes 0, which leaves the loops below with nothing to do.
    graph.sets = std::max(0L, number(EGraphProp::NumSets));
    graph.points = std::max(0L, number(EGraphProp::NumPoints));
    for (int set = 0; set < graph.sets; ++set)
        for (int point = 0; point < graph.points; ++point) {
            const QVariant v = window.Value(EGraphProp::GraphData, set, point);
            // A value never set is left out of the map, so the drawing can tell a gap from a real
            // 0.
            if (v.isValid())
                graph.data[{set, point}] = v.toDouble();
        }
    // One entry for each point, empty where no label was set, so that a label's position stays its
    // point's number.
    for (int i = 0; i < graph.points; ++i)
        graph.labels << text(EGraphProp::LabelText, i);
    // As many names as were given, up to the larger of the sets and the points.
    const int names = std::max(graph.sets, graph.points);
    // Stops at the first name never set: with four points and names 0, 1 and 3 given, only the
    // first two are taken. A name set to an empty text still counts.
    for (int i = 0; i < names && window.Value(EGraphProp::LegendText, i, 0).isValid(); ++i)
        graph.legends << text(EGraphProp::LegendText, i);
    graph.title = text(EGraphProp::GraphTitle);
    graph.bottomTitle = text(EGraphProp::BottomTitle);
    graph.leftTitle = text(EGraphProp::LeftTitle);
    graph.titleFont = TitleFont(number(EGraphProp::FontSize, 0), number(EGraphProp::FontStyle, 0));
    graph.otherFont = TitleFont(number(EGraphProp::FontSize, 1), number(EGraphProp::FontStyle, 1));
    graph.dataLabels = number(EGraphProp::DataLabels) != 0;
    graph.legend = number(EGraphProp::LegendStyle) != 1;
    graph.background = window.BackgroundColour();
    return graph;
}

} // namespace

void CGraphWindow::Draw()
{
    if (m_drawing)
        m_drawing->show(m_view, Describe(*this));
}

void CGraphWindow::Render(QPainter& painter, const QRectF& target) const
{
    if (m_drawing)
        m_drawing->render(Describe(*this), painter, target);
}

QImage CGraphWindow::Picture(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before anything is painted on
    // it.
    image.fill(Qt::white);
    QPainter painter(&image);
    Render(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void CGraphWindow::Print()
{
    const auto info = [this](int i) { return long(Value(EGraphProp::PrintInfo, i, 0).toLongLong()); };
    // Joins two 16-bit halves: 2 in [12] and 1 in [13] make 0x00010002. The masks drop the upper
    // bits of a half that was passed as a negative number.
    const quint32 identity = quint32(info(12) & 0xFFFF) | (quint32(info(13) & 0xFFFF) << 16);
    QPainter* painter = PrintTargets().value(identity);
    // An unknown identity, or a painter not active on a device, prints nothing.
    if (!painter || !painter->device())
        return;
    const QPaintDevice* device = painter->device();
    // Dots in a millimetre: at 600 dpi about 23.6, so a width of 100 mm becomes about 2362 dots.
    const double dotsX = device->logicalDpiX() / 25.4;
    const double dotsY = device->logicalDpiY() / 25.4;
    const QRectF target(info(1) * dotsX, info(2) * dotsY, info(3) * dotsX, info(4) * dotsY);
    painter->save();
    // The target is measured in the device's own dots, so a scale or offset set by the caller must
    // not apply to it. The save and restore around the drawing give the caller its state back.
    painter->resetTransform();
    Render(*painter, target);
    painter->restore();
}

void CGraphWindow::ShowParameters()
{
    const long type = long(Value(EGraphProp::GraphType, 0, 0).toLongLong());
    CGraphParametersDlg dialog(type, Value(EGraphProp::DataLabels, 0, 0).toLongLong() != 0,
                               Value(EGraphProp::LegendStyle, 0, 0).toLongLong() != 1, this);
    if (dialog.DoModal() != IDOK)
        return;
    const long types[] = {2, 4, 6};
    m_values.insert(GraphKey(EGraphProp::GraphType, 0, 0), qlonglong(types[int(dialog.m_type)]));
    m_values.insert(GraphKey(EGraphProp::DataLabels, 0, 0), qlonglong(dialog.m_dataLabels ? 1 : 0));
    // LegendStyle runs opposite to the check box: 1 hides the legend, 0 shows it.
    m_values.insert(GraphKey(EGraphProp::LegendStyle, 0, 0), qlonglong(dialog.m_legend ? 0 : 1));
    // A chart that has not been drawn yet only keeps the new values for its first draw.
    if (Chart())
        Draw();
}

// ---- the library's functions ------------------------------------------------------------

const CGraphPropertyInfo& GraphPropertyInfo(EGraphProp property)
{
    // Built from the same macro list as EGraphProp, so each enumerator is the index of its own
    // row. Count has no row and must not be passed.
    static const CGraphPropertyInfo table[] = {
#define KESTRO_GRAPH_INFO(name, type, dims, indices, writable) {#name, EGraphValue::type, dims, indices, writable},
        KESTRO_GRAPH_PROPERTIES(KESTRO_GRAPH_INFO)
#undef KESTRO_GRAPH_INFO
    };
    return table[int(property)];
}

void LoadGraphLibraryAhead()
{
    OpenProgramModuleAhead(kChartModule, kChartModuleEntry);
}

HGRAPH CreateGraphEx(long /*reserved*/, unsigned style, const QRect& rect, QWidget* parent, int childId)
{
    // The window is a Qt child of `parent` and is destroyed with it; the handle returned is a
    // plain pointer to it.
    auto* window = new CGraphWindow(parent);
    window->setObjectName(QStringLiteral("graph%1").arg(childId));
    window->setGeometry(rect);
    window->setVisible((style & GRAPH_WS_VISIBLE) != 0);
    return window;
}

void EnableEnhancedEvents(HGRAPH, QWidget*, long)
{
}

namespace {

// The indices a property keeps its values by: none, or as many as it takes.
std::pair<int, int> GraphIndices(EGraphProp property, int first, int second)
{
    switch (GraphPropertyInfo(property).indices) {
    case 0:
        // Applies also to OverlayColor, OverlayPattern and OverlaySymbol: whichever element the
        // wrapper addresses, they read and write one shared value.
        return {0, 0};
    case 1:
        return {first, 0};
    default:
        return {first, second};
    }
}

QVariant GraphRead(HGRAPH graph, EGraphProp property, int first, int second)
{
    // The invalid value becomes 0 or an empty text in the typed getters.
    if (!graph)
        return QVariant();
    const auto [a, b] = GraphIndices(property, first, second);
    return graph->Value(property, a, b);
}

void GraphWrite(HGRAPH graph, EGraphProp property, int first, int second, const QVariant& value)
{
    if (!graph || !GraphPropertyInfo(property).writable)
        return;
    const auto [a, b] = GraphIndices(property, first, second);
    graph->SetValue(property, a, b, value);
}

} // namespace

long GraphGetLong(HGRAPH graph, EGraphProp property, int first, int second)
{
    return long(GraphRead(graph, property, first, second).toLongLong());
}

double GraphGetDouble(HGRAPH graph, EGraphProp property, int first, int second)
{
    return GraphRead(graph, property, first, second).toDouble();
}

QString GraphGetText(HGRAPH graph, EGraphProp property, int first, int second)
{
    // Only this reading is cut to 83 characters. The full text stays stored, and Describe takes it
    // from there, so a drawn title is not shortened.
    return GraphRead(graph, property, first, second).toString().left(kGraphTextBuffer - 1);
}

void GraphSetLong(HGRAPH graph, EGraphProp property, int first, int second, long value)
{
    // QVariant has no constructor for long, hence the conversion to qlonglong.
    GraphWrite(graph, property, first, second, qlonglong(value));
}

void GraphSetDouble(HGRAPH graph, EGraphProp property, int first, int second, double value)
{
    GraphWrite(graph, property, first, second, value);
}

void GraphSetText(HGRAPH graph, EGraphProp property, int first, int second, const QString& text)
{
    GraphWrite(graph, property, first, second, text);
}

quint32 GraphRegisterPrintTarget(QPainter* painter)
{
    static quint32 next = 0;
    // Skips 0, which is the identity an unset PrintInfo yields, and after the counter wraps round
    // also numbers still registered.
    do
        ++next;
    while (next == 0 || PrintTargets().contains(next));
    PrintTargets().insert(next, painter);
    return next;
}

void GraphReleasePrintTarget(quint32 identity)
{
    // Forgets the number only; the painter is not deleted, and an unknown number changes nothing.
    PrintTargets().remove(identity);
}
