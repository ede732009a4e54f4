#pragma once

#include "platform/ui/Dialog.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CDialogUnits;

// One control of a host's own layout: its table entry (id, kind, caption, options as a
// control table gives them) and its place in dialog units.
struct CDlgTemplateItem {
    CDlgTemplateItem() = default;
    CDlgTemplateItem(int id, ControlKind kind, int x, int y, int cx, int cy, QString caption = QString(),
                     ControlOptions options = {}, CControlSpec::Factory factory = {})
        : id(id),
          kind(kind),
          x(x),
          y(y),
          cx(cx),
          cy(cy),
          caption(std::move(caption)),
          options(options),
          factory(std::move(factory))
    {
    }

    int id = kNoId;
    ControlKind kind = ControlKind::Static;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    QString caption;
    ControlOptions options;
    CControlSpec::Factory factory = {};

    // A control without an id (a caption that nothing refers to).
    static constexpr int kNoId = 0xFFFF;
    bool HasId() const { return id >= 0 && id != kNoId; }
};

// The id of a template row that names no control of its own (a caption, a frame).
inline constexpr int kNoId = CDlgTemplateItem::kNoId;

// The writable copy of a host's own layout from which its window is built: stored
// geometry is applied to it before any control exists.
struct CDlgTemplate {
    unsigned id = 0;
    QString caption;
    int cx = 0; // client size in dialog units
    int cy = 0;
    std::vector<CDlgTemplateItem> items;
};

// The predefined window classes the layout considers; every other control is left alone.
enum class TemplateClass { Edit, Static, ComboBox, Button, Other };
TemplateClass ClassOf(ControlKind kind);
// The descriptor kind of a template class: 1 edit, 2 static, 3 combo box, 4 button (0: other).
int DescriptorKindOf(TemplateClass cls);

// Window style bits of a template control, as its factory style keeps them.
enum : unsigned {
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_TABSTOP = 0x00010000u,
    ES_MULTILINE = 0x0004u,
    ES_READONLY = 0x0800u,
    CBS_DROPDOWN = 0x0002u,
    CBS_DROPDOWNLIST = 0x0003u,
    BS_DEFPUSHBUTTON = 0x0001u,
    BS_AUTOCHECKBOX = 0x0003u,
    BS_GROUPBOX = 0x0007u,
    BS_AUTORADIOBUTTON = 0x0009u,
};
unsigned TemplateStyle(const CDlgTemplateItem& item);
bool IsVisibleStyle(unsigned style);

// Builds and holds a host's own controls at their places: each control is made as the
// window layer makes controls from a table (so options behave alike), then placed in
// pixels on the host. Commands of the controls reach `onCommand`.
class CTemplateControls {
public:
    explicit CTemplateControls(QWidget* host);
    ~CTemplateControls();
    CTemplateControls(const CTemplateControls&) = delete;
    CTemplateControls& operator=(const CTemplateControls&) = delete;

    // `sizeHost` false leaves the host's size alone (a host already placed by its parent).
    void Create(const CDlgTemplate& dlgTemplate, const CDialogUnits& units, bool sizeHost = true);
    QWidget* Find(int id) const;
    std::function<void(int id, int code)> onCommand;

private:
    QWidget* m_host;
    // Keeps the radio-button groups and the table's connections alive; never shown.
    QPointer<QWidget> m_keeper;
    std::unique_ptr<CControlTable> m_table;
    std::vector<QPointer<QWidget>> m_widgets;
};
