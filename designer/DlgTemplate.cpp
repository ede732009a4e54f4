#include "DlgTemplate.h"

#include "DialogUnits.h"

#include <QComboBox>
#include <QWidget>

TemplateClass ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MultiEdit:
        return TemplateClass::Edit;
    case ControlKind::Static:
        return TemplateClass::Static;
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
        return TemplateClass::ComboBox;
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::Button:
    case ControlKind::DefButton:
    case ControlKind::Group:
        return TemplateClass::Button;
    case ControlKind::ListBox:
    case ControlKind::Custom:
        break;
    }
    return TemplateClass::Other;
}

int DescriptorKindOf(TemplateClass cls)
{
    switch (cls) {
    case TemplateClass::Edit:
        return 1;
    case TemplateClass::Static:
        return 2;
    case TemplateClass::ComboBox:
        return 3;
    case TemplateClass::Button:
        return 4;
    case TemplateClass::Other:
        break;
    }
    return 0;
}

unsigned TemplateStyle(const CDlgTemplateItem& item)
{
    unsigned style = 0;
    if (!item.options.hidden)
        style |= WS_VISIBLE;
    if (item.options.disabled)
        style |= WS_DISABLED;
    switch (item.kind) {
    case ControlKind::Edit:
        style |= WS_TABSTOP;
        break;
    case ControlKind::MultiEdit:
        style |= WS_TABSTOP | ES_MULTILINE;
        break;
    case ControlKind::ComboList:
        style |= WS_TABSTOP | CBS_DROPDOWNLIST;
        break;
    case ControlKind::ComboEdit:
        style |= WS_TABSTOP | CBS_DROPDOWN;
        break;
    case ControlKind::Check:
        style |= WS_TABSTOP | BS_AUTOCHECKBOX;
        break;
    case ControlKind::Radio:
        style |= BS_AUTORADIOBUTTON;
        break;
    case ControlKind::Button:
        style |= WS_TABSTOP;
        break;
    case ControlKind::DefButton:
        style |= WS_TABSTOP | BS_DEFPUSHBUTTON;
        break;
    case ControlKind::Group:
        style |= BS_GROUPBOX;
        break;
    default:
        break;
    }
    if ((item.kind == ControlKind::Edit || item.kind == ControlKind::MultiEdit) && item.options.readOnly)
        style |= ES_READONLY;
    return style;
}

bool IsVisibleStyle(unsigned style)
{
    return (style & WS_VISIBLE) != 0;
}

CTemplateControls::CTemplateControls(QWidget* host) : m_host(host)
{
}

CTemplateControls::~CTemplateControls()
{
    // The controls go before the table whose connections they use.
    for (const QPointer<QWidget>& w : m_widgets)
        delete w.data();
}

namespace {
// Where a template control shows, in pixels of the units given.
QRect PlaceOf(const CDlgTemplateItem& item, QWidget* w, const CDialogUnits& units)
{
    QRect r = units.ToPixels(QRect(item.x, item.y, item.cx, item.cy));
    // The height a template gives a combo box is that of its dropped list; the box itself
    // is as high as the style draws it, like a one-line edit.
    if (qobject_cast<QComboBox*>(w))
        r.setHeight(w->sizeHint().height());
    return r;
}
} // namespace

void CTemplateControls::Create(const CDlgTemplate& dlgTemplate, const CDialogUnits& units, bool sizeHost)
{
    m_keeper = new QWidget(m_host);
    m_keeper->setObjectName(QStringLiteral("kestroTemplateKeeper"));
    m_keeper->hide();
    // Built through a table (so that options, ids and a caption's tie to its field behave as
    // in every other window), each control straight on the host and at its own place: no
    // layout arranges them first, and none is moved from another parent.
    m_table = std::make_unique<CControlTable>(m_keeper.data(), m_host);
    m_table->onCommand = [this](int id, int code) {
        if (onCommand)
            onCommand(id, code);
    };
    m_widgets.reserve(dlgTemplate.items.size());
    for (const CDlgTemplateItem& item : dlgTemplate.items) {
        CControlSpec spec(item.HasId() ? item.id : -1, item.kind, item.caption, item.options, item.factory);
        QWidget* w = m_table->Add(spec);
        m_widgets.emplace_back(w);
        w->setGeometry(PlaceOf(item, w, units));
        w->setVisible(IsVisibleStyle(TemplateStyle(item)));
    }
    if (sizeHost && dlgTemplate.cx > 0 && dlgTemplate.cy > 0)
        m_host->resize(units.ToPixelsX(dlgTemplate.cx), units.ToPixelsY(dlgTemplate.cy));
}

QWidget* CTemplateControls::Find(int id) const
{
    return m_table ? m_table->Find(id) : nullptr;
}
