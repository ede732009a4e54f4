#include "DesignerHost.h"
#include "framework/CommonTexts.h"

#include "ColumnTypes.h"
#include "DesignerState.h"
#include "DynPropSheet.h"
#include "DynUserDef.h"
#include "framework/AppDatabase.h"
#include "framework/DesignerEvents.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <cmath>

#include <algorithm>
#include <numeric>
#include <typeinfo>

namespace {

// The split of the two user-field sets: ordinals from here on address set 2.
constexpr int kSecondSetOrdinal = 124;

bool StrictlyInside(QPoint p, const QRect& r)
{
    return p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() && p.y() < r.top() + r.height();
}

// The units a window's own layout shows at: its font's, widened when a caption of the
// layout would not fit its place in that font (a font wider for its size than the one the
// layout was drawn for), and heightened when a field would be lower than the style draws
// it whole. Enlarging every place alike keeps the controls apart.
// What the style draws a one-line field and a check box at in a font: their heights, and a
// check box's or radio button's box with the gap before its text. Measured on a field and a
// check box of their own once for each font, style, style sheet and screen resolution, as
// every window built with them measures the same.
struct StyleMeasures {
    int editHeight = 0;
    int checkHeight = 0;
    int indicator = 0;
};

// What a control's drawn size depends on besides itself: the font, the style, the style sheet
// and the screen's resolution.
QString StyleKey(const QFont& font)
{
    const QStyle* style = QApplication::style();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(quintptr(style))
        .arg(style ? style->name() : QString())
        .arg(qHash(qApp ? qApp->styleSheet() : QString()))
        .arg(screen ? screen->logicalDotsPerInchY() : 0.0)
        .arg(font.key());
}

StyleMeasures MeasuresFor(const QFont& font)
{
    static QHash<QString, StyleMeasures> measured;
    const QString key = StyleKey(font);
    if (const auto it = measured.constFind(key); it != measured.constEnd())
        return *it;
    QLineEdit edit;
    edit.setFont(font);
    QCheckBox check(QStringLiteral("X"));
    check.setFont(font);
    const StyleMeasures measures{edit.minimumSizeHint().height(), check.minimumSizeHint().height(),
                                 check.minimumSizeHint().width() - QFontMetrics(font).horizontalAdvance(QStringLiteral("X"))};
    measured.insert(key, measures);
    return measures;
}

// The height a combo box built from a template item shows at in a font and style (whose
// StyleKey is `styleKey`), as CTemplateControls places it; -1 when the item builds another
// control. Only a list of choices or a control of a factory of its own may be one; whether it
// is, and how high it draws, is the same for every item of one kind and factory: measured once,
// on a control built as the window's are.
int PlannedComboHeight(const CDlgTemplateItem& item, const QString& styleKey, const QFont& font)
{
    const bool list = item.kind == ControlKind::ComboList || item.kind == ControlKind::ComboEdit;
    if (!list && !(item.kind == ControlKind::Custom && item.factory))
        return -1;
    static QHash<QString, int> heights;
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(int(item.kind))
                            .arg(QLatin1StringView(item.factory ? item.factory.target_type().name() : ""), styleKey);
    auto it = heights.constFind(key);
    if (it == heights.constEnd()) {
        QWidget host;
        host.setFont(font);
        QWidget keeper(&host);
        CControlTable table(&keeper, &host);
        const QWidget* w = table.Add(CControlSpec(-1, item.kind, QString(), item.options, item.factory));
        it = heights.insert(key, qobject_cast<const QComboBox*>(w) ? w->sizeHint().height() : -1);
    }
    return *it;
}

// The widths of captions in a font, measured once for each font, screen resolution and
// text: every page of a kind measures the same captions each time it is built.
class CCaptionWidths {
public:
    explicit CCaptionWidths(const QFont& font) : m_metrics(font)
    {
        static QHash<QString, QHash<QString, int>> measured;
        const QScreen* screen = QGuiApplication::primaryScreen();
        m_widths = &measured[QStringLiteral("%1|%2").arg(screen ? screen->logicalDotsPerInchY() : 0.0).arg(font.key())];
    }
    int Width(const QString& text)
    {
        const auto it = m_widths->constFind(text);
        return it != m_widths->constEnd() ? *it : *m_widths->insert(text, m_metrics.horizontalAdvance(text));
    }

private:
    QFontMetrics m_metrics;
    QHash<QString, int>* m_widths;
};

CDialogUnits UnitsThatFitControls(const CDlgTemplate& dlgTemplate, const QFont& font)
{
    const CDialogUnits units = CDialogUnits::FromFont(font);
    CCaptionWidths widths(font);
    const auto [editHeight, checkHeight, indicator] = MeasuresFor(font);
    double wider = 1.0;
    double higher = 1.0;
    for (const CDlgTemplateItem& item : dlgTemplate.items) {
        if (item.cx <= 0 || item.cy <= 0)
            continue;
        const QString text = QString(item.caption).remove(u'&');
        const bool plainCaption = !text.isEmpty() && !text.contains(u'%') && !text.contains(u'\n');
        switch (item.kind) {
        case ControlKind::Static:
            if (plainCaption)
                wider = std::max(wider, double(widths.Width(text) + 2) / units.ToPixelsX(item.cx));
            break;
        case ControlKind::Check:
        case ControlKind::Radio:
            if (plainCaption)
                wider = std::max(wider, double(widths.Width(text) + indicator) / units.ToPixelsX(item.cx));
            higher = std::max(higher, double(checkHeight) / units.ToPixelsY(item.cy));
            break;
        case ControlKind::Edit:
        case ControlKind::Custom:
            // One-line fields (a taller custom control, a list or a picture, is no measure).
            if (item.cy <= 14)
                higher = std::max(higher, double(editHeight) / units.ToPixelsY(item.cy));
            break;
        default:
            break;
        }
    }
    const auto grown = [](int base, double factor) { return int(std::ceil(base * std::min(factor, 1.6))); };
    return CDialogUnits(grown(units.BaseX(), wider), grown(units.BaseY(), higher));
}

} // namespace

std::vector<int> TabSequence(const std::vector<int>& tabOrders)
{
    // Each control in turn, highest tab order first (list order among equals), goes to the
    // top of the order; so the last one moved comes first.
    std::vector<int> moved(tabOrders.size());
    std::iota(moved.begin(), moved.end(), 0);
    std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) { return tabOrders[a] > tabOrders[b]; });
    std::reverse(moved.begin(), moved.end());
    return moved;
}

int SelectControlAt(const std::vector<QRect>& enlarged, QPoint click)
{
    int selected = -1;
    for (int i = 0; i < static_cast<int>(enlarged.size()); ++i) {
        const QRect& r = enlarged[i];
        if (!r.isValid() || !r.contains(click))
            continue;
        if (selected < 0 || StrictlyInside(r.topLeft(), enlarged[selected]))
            selected = i;
    }
    return selected;
}

CDynCtrlData DescribeTemplateItem(const CDlgTemplateItem& item, int index, const CDialogUnits& units)
{
    CDynCtrlData d;
    const unsigned style = TemplateStyle(item);
    const bool visible = IsVisibleStyle(style);
    d.SetKind(DescriptorKindOf(ClassOf(item.kind)));
    d.SetItemId(item.id);
    d.SetLeft(units.ToPixelsX(item.x));
    d.SetTop(units.ToPixelsY(item.y));
    d.SetWidth(units.ToPixelsX(item.cx));
    d.SetHeight(units.ToPixelsY(item.cy));
    d.SetFactoryLeftDU(item.x);
    d.SetFactoryTopDU(item.y);
    d.SetFactoryLeft(d.Left());
    d.SetFactoryTop(d.Top());
    d.SetFactoryWidth(d.Width());
    d.SetFactoryHeight(d.Height());
    d.SetVisible(visible);
    d.SetFactoryVisible(visible);
    d.SetFactoryStyle(style);
    if (!item.caption.isEmpty()) {
        d.SetCaption(item.caption);
        d.SetFactoryCaption(item.caption);
    }
    d.SetTabOrder(index);
    d.SetFactoryTabOrder(index);
    d.SetStored(false);
    return d;
}

CDesignerHost::CDesignerHost(QWidget* window, CControlHost* controls, const CDlgTemplate& dlgTemplate)
    : m_template(dlgTemplate), m_nDialogId(dlgTemplate.id), m_templateControls(window), m_pWindow(window), m_pControls(controls)
{
}

CDesignerHost::~CDesignerHost()
{
    // The windows of created controls go with their objects, before the host's window.
    m_pSelectedCtrl = nullptr;
    m_controls.clear();
}

void CDesignerHost::PrepareDesigner()
{
    m_nGridX = 4;
    m_nGridY = 4;
    m_nNextCtrlId = 50;
    LoadUserControls(m_nDialogId);
    m_font = QApplication::font();
    m_pExternalSet1 = nullptr;
    m_pExternalSet2 = nullptr;
    m_placeUnits = UnitsThatFitControls(m_template, m_pWindow->font());
}

void CDesignerHost::InitDesigner()
{
    PrepareDesigner();
    m_bControlsPending = false;
    m_templateControls.Create(m_template, m_placeUnits);
}

void CDesignerHost::InitDesignerDeferred()
{
    PrepareDesigner();
    m_bControlsPending = true;
    // The size the controls' building would give the window, given now as it would be.
    if (m_template.cx > 0 && m_template.cy > 0)
        m_pWindow->resize(m_placeUnits.ToPixelsX(m_template.cx), m_placeUnits.ToPixelsY(m_template.cy));
}

void CDesignerHost::EnsureControls()
{
    if (!m_bControlsPending)
        return;
    m_bControlsPending = false;
    // The window has its size by now, from its construction or from the sheet it stands in.
    m_templateControls.Create(m_template, m_placeUnits, false);
    OnControlsBuilt();
}

void CDesignerHost::LoadUserControls(unsigned templateId)
{
    m_pSelectedCtrl = nullptr;
    m_controls.clear();
    if (const auto stored = ReadStoredLayout(templateId)) {
        for (const CDynCtrlData& d : *stored) {
            // A descriptor of an unknown kind is dropped, and so not written back.
            if (auto control = MakeDynCtrl(d.Kind(), d))
                m_controls.push_back(std::move(control));
        }
    }
    for (int index = 0; index < static_cast<int>(m_template.items.size()); ++index) {
        CDlgTemplateItem& item = m_template.items[index];
        const TemplateClass cls = ClassOf(item.kind);
        if (cls == TemplateClass::Other)
            continue;
        const auto entry = std::find_if(m_controls.begin(), m_controls.end(),
                                        [&](const auto& c) { return c->m_data.ItemId() != 0 && c->m_data.ItemId() == item.id; });
        if (entry != m_controls.end()) {
            const CDynCtrlData& d = (*entry)->m_data;
            item.x = m_units.ToUnitsX(d.Left());
            item.y = m_units.ToUnitsY(d.Top());
            item.cx = m_units.ToUnitsX(d.Width());
            item.cy = m_units.ToUnitsY(d.Height());
            continue;
        }
        if (!item.HasId())
            continue;
        if (auto control = MakeDynCtrl(DescriptorKindOf(cls), DescribeTemplateItem(item, index, m_units)))
            m_controls.push_back(std::move(control));
    }
}

std::optional<std::vector<CDynCtrlData>> CDesignerHost::ReadStoredLayout(unsigned dialogId)
{
    return ReadLayout(dialogId);
}

bool CDesignerHost::SaveUserControls()
{
    std::vector<CDynCtrlData> stored;
    for (const auto& c : m_controls)
        if (c->m_data.Stored())
            stored.push_back(c->m_data);
    return WriteLayout(m_nDialogId, stored);
}

QRect CDesignerHost::StoredFromPlaced(const QRect& placed) const
{
    return m_units.ToPixels(QRect(m_placeUnits.ToUnitsX(placed.x()), m_placeUnits.ToUnitsY(placed.y()),
                                  m_placeUnits.ToUnitsX(placed.width()), m_placeUnits.ToUnitsY(placed.height())));
}

namespace {
constexpr int kContentMargin = 6;
}

QSize CDesignerHost::PlannedContentSize() const
{
    // The layout does not change while the controls wait (the designer builds them first).
    const QFont font = m_pWindow->font();
    const QString styleKey = StyleKey(font);
    if (m_plannedSize && m_plannedSize->first == styleKey)
        return m_plannedSize->second;
    QRect used(0, 0, m_placeUnits.ToPixelsX(m_template.cx), m_placeUnits.ToPixelsY(m_template.cy));
    for (const CDlgTemplateItem& item : m_template.items) {
        if (!IsVisibleStyle(TemplateStyle(item)))
            continue;
        QRect place = m_placeUnits.ToPixels(QRect(item.x, item.y, item.cx, item.cy));
        if (const int comboHeight = PlannedComboHeight(item, styleKey, font); comboHeight >= 0)
            place.setHeight(comboHeight);
        used |= place.adjusted(0, 0, kContentMargin, kContentMargin);
    }
    m_plannedSize.emplace(styleKey, used.size());
    return used.size();
}

QSize CDesignerHost::ContentSize() const
{
    if (m_bControlsPending)
        return PlannedContentSize();
    QRect used(0, 0, m_placeUnits.ToPixelsX(m_template.cx), m_placeUnits.ToPixelsY(m_template.cy));
    constexpr int kMargin = kContentMargin;
    for (QObject* child : m_pWindow->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !w->isHidden())
            used |= w->geometry().adjusted(0, 0, kMargin, kMargin);
    }
    return used.size();
}

QRect CDesignerHost::PlacedFromStored(const QRect& stored) const
{
    return m_placeUnits.ToPixels(QRect(m_units.ToUnitsX(stored.x()), m_units.ToUnitsY(stored.y()),
                                       m_units.ToUnitsX(stored.width()), m_units.ToUnitsY(stored.height())));
}

QWidget* CDesignerHost::WindowOf(const CDynCtrlBase& control) const
{
    if (control.IsTemplateControl())
        return m_templateControls.Find(control.m_data.ItemId());
    return control.Window();
}

int CDesignerHost::IdOf(const CDynCtrlBase& control) const
{
    return control.IsTemplateControl() ? control.m_data.ItemId() : control.Id();
}

QWidget* CDesignerHost::FindUserItem(int id) const
{
    // Looking a control up is a need of it: a host whose controls wait builds them first.
    const_cast<CDesignerHost*>(this)->EnsureControls();
    if (QWidget* w = m_templateControls.Find(id))
        return w;
    for (const auto& c : m_controls)
        if (!c->IsTemplateControl() && c->Id() == id && c->Window())
            return c->Window();
    return nullptr;
}

bool CDesignerHost::RunStartSequence()
{
    EnsureControls();
    for (auto& c : m_controls) {
        if (c->IsTemplateControl()) {
            const int kind = c->m_data.Kind();
            QWidget* w = WindowOf(*c);
            if (w && (kind == CDynCtrlData::Label || kind == CDynCtrlData::GroupBox))
                SetControlCaption(w, c->m_data.Caption());
        } else if (!c->Window()) {
            c->CreateCtrl(m_pWindow, m_font, &m_nNextCtrlId, nullptr, false);
        }
    }
    ApplyTabOrder();
    BaseInitDialog();
    ApplyDesignerMode();
    return true;
}

void CDesignerHost::ApplyTabOrder()
{
    std::vector<int> orders;
    std::vector<QWidget*> windows;
    for (const auto& c : m_controls) {
        orders.push_back(c->m_data.TabOrder());
        windows.push_back(WindowOf(*c));
    }
    const std::size_t listed = windows.size();
    // The host's own controls the layout does not list (a masked date, a list of codes) take
    // the keyboard at their place in the template, as a listed control never moved does:
    // otherwise they would stay where they were made, behind the listed ones that follow them.
    for (int index = 0; index < static_cast<int>(m_template.items.size()); ++index) {
        const CDlgTemplateItem& item = m_template.items[index];
        if (!item.HasId() || ClassOf(item.kind) != TemplateClass::Other)
            continue;
        if (QWidget* w = m_templateControls.Find(item.id)) {
            orders.push_back(index);
            windows.push_back(w);
        }
    }
    // Brought forward highest first, so that the lowest tab order ends on top.
    const std::vector<int> sequence = TabSequence(orders);
    for (auto it = sequence.rbegin(); it != sequence.rend(); ++it)
        if (QWidget* w = windows[*it]; w && std::size_t(*it) < listed)
            w->raise();
    // A group box only frames the controls inside it: it stands behind them, whatever its
    // place in the order, so that they show and take their clicks.
    for (QWidget* w : windows)
        if (qobject_cast<QGroupBox*>(w))
            w->lower();
    QWidget* previous = nullptr;
    for (int index : sequence) {
        QWidget* w = windows[index];
        if (!w)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void CDesignerHost::ApplyDesignerMode()
{
    EnsureControls();
    if (CDesignerState::Current().m_bDesignerActive) {
        for (auto& c : m_controls)
            if (QWidget* w = WindowOf(*c))
                w->hide();
        // What painting in the mode would show: every listed control, taking no input.
        for (auto& c : m_controls)
            ShowForDesign(*c);
    } else {
        ShowForRunMode();
    }
    m_pWindow->update();
}

void CDesignerHost::ShowForDesign(CDynCtrlBase& control)
{
    QWidget* w = WindowOf(control);
    if (!w)
        return;
    if (IsWithheldFromDesign(IdOf(control))) {
        w->hide();
        return;
    }
    w->show();
    const bool templateLabel = control.IsTemplateControl() && control.m_data.Kind() == CDynCtrlData::Label;
    w->setEnabled(templateLabel);
    // Clicks reach the host, which selects the control under them.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void CDesignerHost::ShowForRunMode()
{
    for (auto& c : m_controls) {
        QWidget* w = WindowOf(*c);
        if (!w)
            continue;
        // A group box lets clicks through to what lies under it, as a frame does.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, qobject_cast<QGroupBox*>(w) != nullptr);
        if (c->m_data.Visible()) {
            w->show();
            w->setEnabled(true);
        } else {
            w->hide();
        }
    }
    ShowRunControls();
    m_pControls->UpdateData(false);
}

void CDesignerHost::RepaintFrame(const QRect& before)
{
    m_pWindow->update(before);
    m_pWindow->update(m_tracker.CoveredRect());
}

void CDesignerHost::ClearSelection()
{
    const QRect before = m_tracker.CoveredRect();
    m_tracker.m_nStyle = CDynTracker::none;
    m_pWindow->update(before);
    m_pSelectedCtrl = nullptr;
    m_pSelectedWnd = nullptr;
    m_nSelectedItemId = 0;
    m_bOverSelection = false;
}

void CDesignerHost::OnDesignerMode(bool)
{
    // The designer shows, and on its way out writes, the whole layout: every control of it.
    EnsureControls();
    CDesignerState& state = CDesignerState::Current();
    if (!state.m_bDesignerActive) {
        state.m_pDesignedWnd = nullptr;
        SaveUserControls();
        ClearSelection();
        state.ShowDesignerPanes(false);
        m_pWindow->setMouseTracking(false);
        ShowForRunMode();
    } else {
        state.m_pDesignedWnd = m_pWindow;
        state.ShowDesignerPanes(true);
        m_pWindow->setMouseTracking(true);
        for (auto& c : m_controls)
            if (QWidget* w = WindowOf(*c))
                w->hide();
        for (auto& c : m_controls)
            ShowForDesign(*c);
    }
    m_pWindow->update();
    m_pWindow->setFocus(Qt::OtherFocusReason);
}

void CDesignerHost::OnInsertControl(int kind, QPoint point)
{
    EnsureControls();
    auto control = MakeDynCtrl(kind, CDynCtrlData());
    if (!control)
        return;
    control->m_data.SetStored(true);
    control->CreateCtrl(m_pWindow, m_font, &m_nNextCtrlId, &point, true);
    if (CDesignerState::Current().m_bDesignerActive)
        ShowForDesign(*control);
    m_controls.push_back(std::move(control));
}

void CDesignerHost::OnDeleteControl()
{
    if (!CDesignerState::Current().m_bDesignerActive || !m_bOverSelection || !m_pSelectedCtrl)
        return;
    CDynCtrlBase* selected = m_pSelectedCtrl;
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [&](const auto& c) { return c.get() == selected; });
    if (it == m_controls.end())
        return;
    if (!selected->IsTemplateControl()) {
        ClearSelection();
        m_controls.erase(it); // hides and destroys its window
        return;
    }
    CDynCtrlData& d = selected->m_data;
    QWidget* w = WindowOf(*selected);
    const QRect before = w ? w->geometry() : QRect();
    if (d.Kind() == CDynCtrlData::Label || d.Kind() == CDynCtrlData::GroupBox) {
        d.SetCaption(d.FactoryCaption());
        if (w)
            SetControlCaption(w, d.FactoryCaption());
    }
    d.SetLeft(d.FactoryLeft());
    d.SetTop(d.FactoryTop());
    d.SetWidth(d.FactoryWidth());
    d.SetHeight(d.FactoryHeight());
    d.SetVisible(d.FactoryVisible());
    d.SetTabOrder(d.FactoryTabOrder());
    d.SetStored(false);
    const QRect frameBefore = m_tracker.CoveredRect();
    if (w) {
        const QRect factory = PlacedFromStored(QRect(d.FactoryLeft(), d.FactoryTop(), d.FactoryWidth(), d.FactoryHeight()));
        w->setGeometry(factory.x(), factory.y(), factory.width(), qobject_cast<QComboBox*>(w) ? w->height() : factory.height());
        m_pWindow->update(before);
        m_tracker.m_rect = factory;
        m_rectSelection = m_tracker.m_rect;
    }
    RepaintFrame(frameBefore);
}

void CDesignerHost::OnShowGrid()
{
    m_pWindow->update();
}

void CDesignerHost::OnPaint(QPainter& painter)
{
    const CDesignerState& state = CDesignerState::Current();
    if (!state.m_bDesignerActive)
        return;
    if (state.m_bShowGrid) {
        painter.setPen(m_gridColour);
        const int w = m_pWindow->width();
        const int h = m_pWindow->height();
        for (int i = 1; i <= w / 4; ++i)
            for (int j = 1; j <= h / 4; ++j)
                painter.drawPoint(4 * i, 4 * j);
    }
    m_tracker.Draw(painter);
}

void CDesignerHost::OnLButtonDown(QPoint point)
{
    CDesignerState& state = CDesignerState::Current();
    if (!state.m_bDesignerActive)
        return;
    std::vector<QRect> enlarged;
    enlarged.reserve(m_controls.size());
    const int s = CDynTracker::kHandleSize;
    for (const auto& c : m_controls) {
        QWidget* w = WindowOf(*c);
        enlarged.push_back(w ? w->geometry().adjusted(-s, -s, s, s) : QRect());
    }
    const int hit = SelectControlAt(enlarged, point);
    if (hit >= 0) {
        CDynCtrlBase* control = m_controls[hit].get();
        QWidget* w = WindowOf(*control);
        m_pSelectedCtrl = control;
        m_nSelectedItemId = static_cast<unsigned>(control->m_data.ItemId());
        m_pSelectedWnd = w;
        m_rectSelection = w->geometry();
        if (control->m_data.Kind() == CDynCtrlData::ComboBox)
            m_rectSelection.setHeight(control->m_data.Height());
        state.m_pDesignedWnd = m_pWindow;
        const QRect before = m_tracker.CoveredRect();
        m_tracker = CDynTracker(m_rectSelection, CDynTracker::hatchedBorder | CDynTracker::resizeOutside, m_nGridX, m_nGridY,
                                state.m_bShowGrid, m_pWindow);
        RepaintFrame(before);
        m_tracker.BeginTrack(point);
    }
    m_pWindow->setFocus(Qt::OtherFocusReason);
}

void CDesignerHost::OnMouseMove(QPoint point)
{
    if (m_tracker.IsTracking()) {
        const QRect before = m_tracker.CoveredRect();
        m_tracker.TrackTo(point);
        RepaintFrame(before);
        return;
    }
    OnSetCursor(point);
}

void CDesignerHost::OnLButtonUp(QPoint point)
{
    if (m_tracker.IsTracking())
        FinishTrack();
    m_bOverSelection = m_pSelectedCtrl && m_tracker.HitTest(point) != CDynTracker::hitNothing;
}

void CDesignerHost::FinishTrack()
{
    if (!m_tracker.EndTrack() || !m_pSelectedCtrl || !m_pSelectedWnd)
        return;
    QWidget* w = m_pSelectedWnd;
    const QRect frame = m_tracker.m_rect;
    const QRect before = w->geometry();
    // A combo box keeps its own height; the frame's height is that of its dropped list.
    const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
    w->setGeometry(frame.left(), frame.top(), frame.width(), combo ? w->height() : frame.height());
    m_pWindow->update(before);
    // A template control is stored in the fixed units its layout entry is read back with.
    const bool placed = m_pSelectedCtrl->IsTemplateControl();
    const QRect now = placed ? StoredFromPlaced(w->geometry()) : w->geometry();
    const int frameHeight = placed ? StoredFromPlaced(frame).height() : frame.height();
    CDynCtrlData& d = m_pSelectedCtrl->m_data;
    d.SetLeft(now.left());
    d.SetTop(now.top());
    d.SetRight(now.left() + now.width());
    d.SetBottom(now.top() + now.height());
    d.SetWidth(now.width());
    d.SetHeight(frameHeight);
    d.SetStored(true);
    m_rectSelection = frame;
    m_pWindow->update();
}

bool CDesignerHost::OnSetCursor(QPoint point)
{
    if (CDesignerState::Current().m_bDesignerActive && m_tracker.SetCursor(point)) {
        m_bOverSelection = true;
        return true;
    }
    m_bOverSelection = false;
    m_pWindow->unsetCursor();
    return false;
}

void CDesignerHost::OnRButtonDown(QPoint point)
{
    const bool active = CDesignerState::Current().m_bDesignerActive;
    // The pointer is where the click is.
    m_bOverSelection = active && m_pSelectedCtrl && m_tracker.HitTest(point) != CDynTracker::hitNothing;
    if (!active || !m_bOverSelection) {
        RightClick();
        return;
    }
    CDynCtrlBase* control = m_pSelectedCtrl;
    {
        CDynPropSheet sheet(&control->m_data, m_strSQL1, m_strSQL2, m_pWindow);
        sheet.m_hiddenColumns = HiddenColumns();
        sheet.DoModal();
    }
    // OK or Cancel alike: the entry is written with the layout from now on.
    CDynCtrlData& d = control->m_data;
    d.SetStored(true);
    const int kind = d.Kind();
    if (kind == CDynCtrlData::Label || kind == CDynCtrlData::GroupBox) {
        if (QWidget* w = WindowOf(*control))
            SetControlCaption(w, d.Caption());
    }
    if (!control->IsTemplateControl()) {
        if (auto* combo = dynamic_cast<CDynCtrl<QComboBox>*>(control))
            combo->Refill();
        if (auto* edit = dynamic_cast<CDynCtrl<QLineEdit>*>(control))
            edit->ApplyMask();
    }
    m_pWindow->update();
}

void CDesignerHost::OnCreate()
{
    m_dropTarget.Register(m_pWindow);
}

bool CDesignerHost::HandleDesignerEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case kDesignerModeEventType:
        OnDesignerMode(static_cast<CDesignerModeEvent*>(event)->m_bActive);
        return true;
    case kInsertControlEventType: {
        auto* insert = static_cast<CInsertControlEvent*>(event);
        OnInsertControl(insert->m_nKind, insert->m_point);
        return true;
    }
    case kDeleteControlEventType:
        OnDeleteControl();
        return true;
    case kShowGridEventType:
        OnShowGrid();
        return true;
    default:
        return false;
    }
}

void CDesignerHost::ValidateUserField(CDataExchange* pDX, CDynCtrlBase& control, int id)
{
    switch (control.m_data.ValueType()) {
    case 'D': {
        QString unused;
        DDX_DateChecked(pDX, id, unused, kInvalidDateMessage, false, false);
        break;
    }
    case 'E': {
        double value = 0;
        DDX_Text(pDX, id, value);
        DDV_MinMaxDouble(pDX, value, 0.0, 1e16);
        DDV_TwoDecimals(pDX, id, QStringLiteral("Invalid value."));
        break;
    }
    default:
        break;
    }
    if (auto* edit = dynamic_cast<CDynCtrl<QLineEdit>*>(&control)) {
        CMaskEdit* masked = edit->MaskEdit();
        if (masked && !masked->GetMask().isEmpty() && !masked->IsComplete()) {
            pDX->PrepareCtrl(id);
            AfxMessageBox(QStringLiteral("Data entered is invalid."), MB_OK);
            pDX->Fail();
        }
    }
}

namespace {

// Empties a user control and makes it unchangeable.
void WithholdUserField(QWidget* w)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->clear();
        edit->setReadOnly(true);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->clear();
        text->setReadOnly(true);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setChecked(false);
    }
    w->setEnabled(false);
}

} // namespace

bool CDesignerHost::IsHiddenOrdinal(const CDynODBC& set1, const CDynODBC& set2, int ordinal) const
{
    const QStringList hidden = HiddenColumns();
    if (hidden.isEmpty() || ordinal <= 0)
        return false;
    const bool second = ordinal >= kSecondSetOrdinal;
    if (second && m_strSQL2.isEmpty())
        return false; // no second set: the ordinal binds nothing
    const CDynODBC& set = second ? set2 : set1;
    const int column = second ? ordinal - kSecondSetOrdinal : ordinal;
    QString name;
    if (set.IsOpen()) {
        name = set.GetFieldInfo(column).m_strName;
    } else {
        // No row yet (a new record): the column is told from the text's description.
        try {
            CDynODBC probe(CAppDatabase::Get(true));
            probe.Describe(second ? m_strSQL2 : m_strSQL1);
            name = probe.GetFieldInfo(column).m_strName;
        } catch (const CDBException&) {
            return true; // not known: withheld
        }
    }
    return hidden.contains(PlainName(name), Qt::CaseInsensitive);
}

void CDesignerHost::ExchangeUserFields(CDataExchange* pDX, bool useExternalSets)
{
    EnsureControls();
    CDynODBC* set1 = &m_set1;
    CDynODBC* set2 = &m_set2;
    if (useExternalSets && m_pExternalSet1 && m_pExternalSet2) {
        set1 = m_pExternalSet1;
        set2 = m_pExternalSet2;
    }
    const bool usable = set1->IsOpen() && (m_strSQL2.isEmpty() || set2->IsOpen());
    for (auto& c : m_controls) {
        QWidget* w = WindowOf(*c);
        if (!w)
            continue;
        const int id = IdOf(*c);
        if (pDX->m_bSaveAndValidate)
            ValidateUserField(pDX, *c, id);
        const int ordinal = c->m_data.Ordinal();
        if (ordinal != 0 && IsHiddenOrdinal(*set1, *set2, ordinal)) {
            // A column the profile hides: nothing shown, nothing taken from the control.
            if (!pDX->m_bSaveAndValidate)
                WithholdUserField(w);
            continue;
        }
        if (!usable || ordinal == 0)
            continue;
        CDynODBC* set = ordinal < kSecondSetOrdinal ? set1 : set2;
        const int column = ordinal < kSecondSetOrdinal ? ordinal : ordinal - kSecondSetOrdinal;
        const CDynField& field = set->GetFieldInfo(column);
        // A layout can name any ordinal; a column holding a secret is never shown or written.
        if (field.m_strName.isEmpty() || IsSecretColumn(field.m_strTable, field.m_strName))
            continue;
        DDX_DynCombo(pDX, id, set, column, c->m_data.Kind());
    }
}

bool CDesignerHost::CheckUserFields()
{
    EnsureControls();
    CDataExchange dx(m_pControls, true);
    try {
        for (auto& c : m_controls)
            if (WindowOf(*c))
                ValidateUserField(&dx, *c, IdOf(*c));
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

bool CDesignerHost::RunUserFieldExchange(bool save, bool useExternalSets)
{
    CDataExchange dx(m_pControls, save);
    try {
        ExchangeUserFields(&dx, useExternalSets);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}
