// Tabbed sheets and control tables as a person uses them: a page is checked before the
// next one shows, Enter reaches the default button of the window around an embedded
// sheet, and a group's caption frames the fields that follow it.
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A page that refuses to be left while `refuse` is set, noting which page showed then.
class CCheckedPage : public CPropertyPage {
public:
    CCheckedPage(const QString& title, QTabWidget** tabs) : CPropertyPage(title), m_tabs(tabs) { }
    bool OnKillActive() override
    {
        shownWhenChecked = (*m_tabs)->currentWidget();
        ++checks;
        return !refuse;
    }
    bool refuse = false;
    int checks = 0;
    QWidget* shownWhenChecked = nullptr;

private:
    QTabWidget** m_tabs;
};

TEST(PropertySheet, APageIsCheckedWhileItStillShowsAndARefusalKeepsIt)
{
    // The sheet does not own its pages: they go first.
    QTabWidget* tabs = nullptr;
    CPropertySheet sheet(QStringLiteral("Sheet"));
    CCheckedPage first(QStringLiteral("First"), &tabs);
    CCheckedPage second(QStringLiteral("Second"), &tabs);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    tabs = sheet.findChild<QTabWidget*>();
    sheet.Initialise();
    sheet.show();
    ASSERT_EQ(sheet.GetActiveIndex(), 0);

    // From the program (a wizard's Next) and from a click on the tab alike.
    first.refuse = true;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(first.shownWhenChecked, &first) << "the refusal's message stands over its own page";
    EXPECT_EQ(tabs->currentWidget(), &first);
    first.shownWhenChecked = nullptr;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(first.shownWhenChecked, &first);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(tabs->currentWidget(), &first);

    first.refuse = false;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(tabs->currentWidget(), &second);
    EXPECT_EQ(first.checks, 3);
}

TEST(PropertySheet, ARemovedPageIsNeitherShownNorReachedAndTheNextOneTakesOverUnasked)
{
    QTabWidget* tabs = nullptr;
    CPropertySheet sheet(QStringLiteral("Sheet"));
    CCheckedPage first(QStringLiteral("First"), &tabs);
    CCheckedPage second(QStringLiteral("Second"), &tabs);
    CCheckedPage third(QStringLiteral("Third"), &tabs);
    CCheckedPage fourth(QStringLiteral("Fourth"), &tabs);
    for (CCheckedPage* page : {&first, &second, &third, &fourth})
        sheet.AddPage(page);
    tabs = sheet.findChild<QTabWidget*>();
    sheet.Initialise();
    sheet.show();
    ASSERT_EQ(sheet.GetActivePage(), &first);

    // The active page goes without being asked (it may refuse to be left).
    first.refuse = true;
    sheet.RemovePage(&first);
    EXPECT_EQ(first.checks, 0);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    EXPECT_TRUE(second.IsCreated());
    EXPECT_EQ(tabs->currentWidget(), &second);
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(first.GetSheet(), nullptr);

    // A page before the active one: the active page stays, and the indexes follow.
    ASSERT_TRUE(sheet.SetActivePage(2)); // fourth
    sheet.RemovePage(0);                 // second
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &fourth);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Third"));
    EXPECT_EQ(tabs->currentWidget(), &fourth);

    // The last page goes: the one before it takes over; a page not in the sheet changes nothing.
    sheet.RemovePage(&fourth);
    EXPECT_EQ(sheet.GetActivePage(), &third);
    sheet.RemovePage(&second);
    EXPECT_EQ(sheet.GetPageCount(), 1);
}

TEST(PropertySheet, APageDestroyedInItsSheetLeavesItUnaskedAndTheSheetGoesOn)
{
    // A page that goes while its sheet lives (as every member page does while the sheet that
    // holds it is destroyed) is taken out there and then: nothing is asked of it or of the
    // others, and the sheet never reaches it again.
    QTabWidget* tabs = nullptr;
    CPropertySheet sheet(QStringLiteral("Sheet"));
    CCheckedPage first(QStringLiteral("First"), &tabs);
    auto second = std::make_unique<CCheckedPage>(QStringLiteral("Second"), &tabs);
    auto third = std::make_unique<CCheckedPage>(QStringLiteral("Third"), &tabs);
    for (CCheckedPage* page : {&first, second.get(), third.get()})
        sheet.AddPage(page);
    tabs = sheet.findChild<QTabWidget*>();
    sheet.Initialise();
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(1));
    const int firstChecks = first.checks;

    third.reset(); // after the active page
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(sheet.GetActivePage(), second.get());

    second.reset(); // the active page: no other page is made active in its place
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    EXPECT_EQ(first.checks, firstChecks);

    // The page left is reached as ever, and OK asks only the pages still there.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(0).center());
    EXPECT_EQ(sheet.GetActivePage(), &first);
    sheet.Click(IDOK);
    EXPECT_EQ(first.checks, firstChecks + 1);
    EXPECT_EQ(sheet.Result(), IDOK);
}

TEST(PropertySheet, EnterInAnEmbeddedSheetPressesTheDefaultButtonOfTheWindowAroundIt)
{
    // A window with a default button around a sheet of criteria, as the lookup window is.
    // (Declared outermost first, so that each goes before what holds it.)
    QWidget window;
    CPropertySheet outer(QStringLiteral("Outer"));
    CPropertyPage results(QStringLiteral("Results"));
    CPropertySheet inner(QStringLiteral("Inner"));
    CPropertyPage criteria(QStringLiteral("Criteria"));
    auto* name = qobject_cast<QLineEdit*>(criteria.AddControl({10, ControlKind::Edit}));
    inner.AddPage(&criteria);
    inner.EmbedIn(&results);
    results.AddControl({-1, ControlKind::Custom, QString(), {}, [&inner](QWidget*) { return &inner; }});
    auto* search = qobject_cast<QPushButton*>(results.AddControl({20, ControlKind::DefButton, QStringLiteral("&Search")}));
    outer.AddPage(&results);
    outer.EmbedIn(&window);
    (new QVBoxLayout(&window))->addWidget(&outer);
    window.show();
    int searches = 0;
    QObject::connect(search, &QPushButton::clicked, [&] { ++searches; });

    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(searches, 1);
}

TEST(ControlTable, AGroupFramesTheFieldsAfterItAndACaptionLabelsItsField)
{
    CDialog dialog(QStringLiteral("Groups"),
                   {{-1, ControlKind::Group, QStringLiteral("&Notes:")},
                    {101, ControlKind::MultiEdit},
                    {-1, ControlKind::Group, QStringLiteral("Details:")},
                    {102, ControlKind::Static, QStringLiteral("&Name:")},
                    {103, ControlKind::Edit},
                    {IDOK, ControlKind::DefButton, QStringLiteral("OK")}});
    auto* notesGroup = qobject_cast<QGroupBox*>(dialog.GetDlgItem(101)->parentWidget());
    ASSERT_NE(notesGroup, nullptr);
    EXPECT_EQ(notesGroup->title(), QStringLiteral("&Notes:"));
    auto* details = qobject_cast<QGroupBox*>(dialog.GetDlgItem(103)->parentWidget());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->title(), QStringLiteral("Details:"));
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetDlgItem(102))->buddy(), dialog.GetDlgItem(103));
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->parentWidget(), &dialog) << "buttons stay in the dialog's own row";
}

TEST(ControlTable, ADatePickerStandsBesideItsFieldNotAmongTheWindowsButtons)
{
    CDialog dialog(QStringLiteral("Pickers"),
                   {{-1, ControlKind::Static, QStringLiteral("&Start Date:")},
                    {101, ControlKind::Edit},
                    {102, ControlKind::Button, QStringLiteral("...")},
                    {-1, ControlKind::Static, QStringLiteral("&Periods:")},
                    {103, ControlKind::Edit},
                    {IDOK, ControlKind::DefButton, QStringLiteral("OK")}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect field = dialog.GetDlgItem(101)->geometry();
    const QRect picker = dialog.GetDlgItem(102)->geometry();
    EXPECT_GE(picker.left(), field.right()) << "right of the field";
    EXPECT_LT(picker.top(), field.bottom()) << "on the field's row";
    EXPECT_GT(picker.bottom(), field.top()) << "on the field's row";
    EXPECT_LT(picker.bottom(), dialog.GetDlgItem(103)->geometry().top()) << "above the next field";
    EXPECT_GT(dialog.GetDlgItem(IDOK)->geometry().top(), dialog.GetDlgItem(103)->geometry().bottom());
}

} // namespace
