// A host's own controls, built from its template at their places: each caption ties to the
// control a laid-out window of the same controls ties it to, and a "..." button beside a
// field is as narrow as there.
#include "designer/DialogUnits.h"
#include "designer/DlgTemplate.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

const QString kPick = QStringLiteral("...");

// Captions, fields, further lines, "..." buttons, buttons and frames in the orders windows
// give them, each at a place of its own.
std::vector<CDlgTemplateItem> Items()
{
    std::vector<CDlgTemplateItem> items;
    const auto add = [&](int id, ControlKind kind, const QString& caption = QString()) {
        const int y = 4 + 14 * static_cast<int>(items.size());
        items.emplace_back(id, kind, 4, y, 60, 12, caption);
    };
    add(10, ControlKind::Static, QStringLiteral("&Name:"));
    add(11, ControlKind::Edit);
    add(12, ControlKind::Button, kPick); // beside the field above
    add(13, ControlKind::Static, QStringLiteral("&Address:"));
    add(14, ControlKind::Edit);
    add(15, ControlKind::Edit); // the address's second line
    add(16, ControlKind::Button, kPick);
    add(17, ControlKind::Static, QStringLiteral("Alone"));
    add(18, ControlKind::Static, QStringLiteral("&Sex:"));
    add(19, ControlKind::Radio, QStringLiteral("&Male"));
    add(20, ControlKind::Radio, QStringLiteral("&Female"));
    add(21, ControlKind::Check, QStringLiteral("&Leaver"));
    add(22, ControlKind::Button, kPick); // after a check box: a button of the row
    add(23, ControlKind::Group, QStringLiteral("Details"));
    add(24, ControlKind::Button, kPick); // first in a frame: nothing above it
    add(25, ControlKind::Static, QStringLiteral("&Grade:"));
    add(26, ControlKind::ComboList);
    add(27, ControlKind::Button, kPick);
    add(28, ControlKind::ComboEdit); // another kind: not a further line
    add(29, ControlKind::Static, QStringLiteral("&Before:"));
    add(30, ControlKind::Button, QStringLiteral("&Go"));
    add(31, ControlKind::Edit); // still its caption's, past the button
    add(32, ControlKind::Static, QStringLiteral("&Notes:"));
    add(33, ControlKind::MultiEdit);
    add(34, ControlKind::Button, kPick);
    return items;
}

// The id of the control `id`'s label ties to (-1: none); the widths are a "..." button's.
struct Ties {
    std::map<int, int> buddies;
    std::map<int, int> widths;
};

Ties TiesOf(const std::vector<CDlgTemplateItem>& items, const std::function<QWidget*(int id)>& find)
{
    Ties ties;
    for (const CDlgTemplateItem& item : items) {
        QWidget* w = find(item.id);
        if (auto* label = qobject_cast<QLabel*>(w))
            ties.buddies[item.id] = label->buddy() ? label->buddy()->objectName().mid(4).toInt() : -1;
        if (item.caption == kPick)
            ties.widths[item.id] = w->maximumWidth();
    }
    return ties;
}

} // namespace

TEST(TemplateControlsTest, CaptionsAndPickButtonsTieAsInALaidOutWindow)
{
    CDlgTemplate dlgTemplate;
    dlgTemplate.cx = 200;
    dlgTemplate.cy = 400;
    dlgTemplate.items = Items();

    QWidget laidOut;
    CControlTable table(&laidOut);
    for (const CDlgTemplateItem& item : dlgTemplate.items)
        table.Add(CControlSpec(item.id, item.kind, item.caption, item.options));
    const Ties expected = TiesOf(dlgTemplate.items, [&](int id) { return table.Find(id); });
    // The cases above tie something, and leave something untied.
    EXPECT_EQ(expected.buddies.at(10), 11);
    EXPECT_EQ(expected.buddies.at(18), -1);
    EXPECT_EQ(expected.buddies.at(29), 31);
    EXPECT_LT(expected.widths.at(12), QWIDGETSIZE_MAX);
    EXPECT_EQ(expected.widths.at(22), QWIDGETSIZE_MAX);

    QWidget host;
    CTemplateControls controls(&host);
    const CDialogUnits units = CDialogUnits::Fixed();
    controls.Create(dlgTemplate, units);
    const Ties built = TiesOf(dlgTemplate.items, [&](int id) { return controls.Find(id); });
    EXPECT_EQ(built.buddies, expected.buddies);
    EXPECT_EQ(built.widths, expected.widths);

    // Each control stands on the host itself, at its place, arranged by no layout.
    for (const CDlgTemplateItem& item : dlgTemplate.items) {
        QWidget* w = controls.Find(item.id);
        ASSERT_NE(w, nullptr) << item.id;
        EXPECT_EQ(w->parentWidget(), &host) << item.id;
        EXPECT_EQ(w->layout(), nullptr) << item.id;
        EXPECT_EQ(w->geometry().topLeft(), units.ToPixels(QRect(item.x, item.y, item.cx, item.cy)).topLeft()) << item.id;
    }
    EXPECT_EQ(host.layout(), nullptr);
}
