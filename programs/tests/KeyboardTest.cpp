// The keyboard of the main window's child windows, as a person uses it: the letters a window
// marks come before the menu bar's, Escape and Ctrl+F4 close a list window, Ctrl+Page Down and
// Ctrl+Page Up turn the employee window's tabs, and a filled date is typed over. Every key goes
// to the control that has the keyboard, through the real start-up's main frame.
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "employee/EmpView.h"
#include "framework/AppDatabase.h"
#include "framework/MaskEdit.h"
#include "pay/PayChangeViews.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/EmployeeWindowPages.h"
#include "programs/tests/ProgramWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QUuid>

namespace {

using namespace Qt::StringLiterals;

class KeyboardTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(u"ADMINPW"_s);
        Exec(
            u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [dateemploy]) VALUES (1, 'SMITH', 'ANN', FALSE, '2020-01-01')"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (1)"_s);
        Exec(u"INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES ('SALES', 'Sales', TRUE)"_s);
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        AccessTest::TearDown();
    }

    // The program started, ADMIN signed on, no window open and the main window active.
    CMainFrame* Start(COrvaneStartup& startup)
    {
        SignOnAdminWhenAsked();
        if (!startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}))
            return nullptr;
        FlushPostedEvents();
        CMainFrame* frame = startup.MainFrame();
        if (frame) {
            CloseAllWindows(frame);
            ShowActive(frame);
        }
        return frame;
    }
    static void ShowActive(CMainFrame* frame)
    {
        frame->showNormal();
        frame->activateWindow();
        QApplication::processEvents();
    }

    // The window a command opens, the keyboard in it.
    static QMdiSubWindow* Open(CMainFrame* frame, int command)
    {
        if (!frame->ExecuteCommand(command))
            return nullptr;
        FlushPostedEvents();
        return frame->MdiArea()->activeSubWindow();
    }

    // The keyboard in the window, where it opened or, if not, where a person clicks.
    static void KeyboardInto(QMdiSubWindow* window)
    {
        if (window->isAncestorOf(QApplication::focusWidget()))
            return;
        QWidget* first = window->widget()->nextInFocusChain();
        while (first && first != window->widget()
               && !(window->isAncestorOf(first) && first->isVisible() && (first->focusPolicy() & Qt::ClickFocus)))
            first = first->nextInFocusChain();
        (first && first != window->widget() ? first : window->widget())->setFocus(Qt::MouseFocusReason);
    }

    // A key pressed as a person presses it: to the control that has the keyboard.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
        QTest::keyClick(focus, key, modifiers);
        FlushPostedEvents();
    }

    static void CloseMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        FlushPostedEvents();
    }

    const QString instance = u"KestroKeyboard-"_s + QUuid::createUuid().toString(QUuid::Id128);
};

// In a list window Alt and a letter of its own presses its button; a letter it does not mark
// still opens the menu bar's menu; Escape and Ctrl+F4 close it.
TEST_P(KeyboardTest, AListWindowTakesItsOwnLettersAndClosesOnEscapeAndCtrlF4)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isActiveWindow());

    QPointer<QMdiSubWindow> window = Open(frame, 32822); // Departments
    ASSERT_NE(window, nullptr);
    KeyboardInto(window);
    QStringList opened;
    CModalDriver::Push([&opened](CDialog& dialog) {
        opened << dialog.windowTitle();
        dialog.EndDialog(IDCANCEL);
    });
    Press(Qt::Key_A, Qt::AltModifier); // "&Add..."
    CModalDriver::Clear();
    EXPECT_EQ(opened.size(), 1) << "Alt+A opened no Add";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // "&File" is the menu bar's: the window marks no F.
    KeyboardInto(window);
    Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr) << "Alt+F opened no menu";
    CloseMenus();

    ASSERT_TRUE(window);
    ShowActive(frame);
    KeyboardInto(window);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(window) << "Escape left the list window open";

    window = Open(frame, 32823); // Locations
    ASSERT_NE(window, nullptr);
    KeyboardInto(window);
    Press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(window) << "Ctrl+F4 left the list window open";

    window = Open(frame, 32822);
    ASSERT_NE(window, nullptr);
    KeyboardInto(window);
    Press(Qt::Key_L, Qt::AltModifier); // "C&lose"
    EXPECT_FALSE(window) << "Alt+L left the list window open";
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

// A report whose Close is "&Close": Alt+C closes it rather than open the Charts menu.
TEST_P(KeyboardTest, AWindowsCloseMarkedCComesBeforeTheChartsMenu)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    QPointer<QMdiSubWindow> window = Open(frame, 32919); // Training Budget Report
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ButtonTitled(window, u"&Close"_s), nullptr);
    KeyboardInto(window);
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt+C opened a menu";
    CloseMenus();
    EXPECT_FALSE(window) << "Alt+C left the report open";
}

// Global Pay Change by salary: each letter reaches its own field or button; a filled date
// clicked into is typed over from Home.
TEST_P(KeyboardTest, GlobalPayChangeLettersReachTheirFieldsAndItsDateIsTypedOver)
{
    COrvaneStartup startup(app, instance);
    CMainFrame* frame = Start(startup);
    ASSERT_NE(frame, nullptr);
    QPointer<QMdiSubWindow> window = Open(frame, 32841);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<CPayChange*>(window->widget());
    ASSERT_NE(view, nullptr);
    KeyboardInto(window);

    Press(Qt::Key_O, Qt::AltModifier); // "L&ocation:"
    EXPECT_EQ(QApplication::focusWidget(), view->GetDlgItem(CPayChange::IDC_LOC));
    Press(Qt::Key_A, Qt::AltModifier); // "&Amount Change By:"
    EXPECT_TRUE(view->Item<QAbstractButton>(CPayChangeBase::IDC_AMOUNT_RADIO)->isChecked());
    Press(Qt::Key_E, Qt::AltModifier); // "&Effective Date:"
    auto* date = view->Item<CMaskEdit>(CPayChangeBase::IDC_EFFECTIVE_DATE);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_TRUE(date->IsComplete());
    ASSERT_FALSE(date->GetData().trimmed().isEmpty()) << "the date opens filled with today";

    // Clicked into, Home, the new date typed: it takes the old one's place.
    view->GetDlgItem(CPayChange::IDC_LOC)->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(date->width() / 2, date->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), date);
    Press(Qt::Key_Home);
    QTest::keyClicks(date, u"01/02/2030"_s);
    EXPECT_EQ(date->GetText(), u"01/02/2030"_s);
    Press(Qt::Key_Home);
    QTest::keyClicks(date, u"1503"_s);
    EXPECT_EQ(date->GetText(), u"15/03/2030"_s) << "typed over in part, the rest kept";

    Press(Qt::Key_L, Qt::AltModifier); // "C&lose"
    EXPECT_FALSE(window);
}

// The employee window's tabs turn with Ctrl+Page Down and Ctrl+Page Up from a field of a page,
// round from the last to the first.
TEST_P(KeyboardTest, CtrlPageDownAndUpTurnTheEmployeeWindowsTabs)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup, 1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pSheet, nullptr);
    ShowActive(startup.MainFrame());
    FlushPostedEvents();
    CPropertySheet* sheet = view->m_pSheet;
    const int pages = sheet->GetPageCount();
    ASSERT_GT(pages, 2);
    ASSERT_EQ(sheet->GetActiveIndex(), 0);
    QWidget* field = QApplication::focusWidget();
    if (!field || !sheet->isAncestorOf(field)) {
        field = sheet->GetActivePage()->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::MouseFocusReason);
        FlushPostedEvents();
    }
    const QMdiSubWindow* active = startup.MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_TRUE(active && active->isAncestorOf(sheet));

    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(sheet->GetActiveIndex(), pages - 1) << "from the first tab back round to the last";
    EXPECT_EQ(startup.MainFrame()->MdiArea()->activeSubWindow(), active) << "the keys went to another window";
}

} // namespace

KESTRO_ALL_BACKENDS(KeyboardTest);
