// Every record dialog the employee window's list pages open, as a person opens it from the
// page: a stored row's locked fields stay locked however the dialog is laid out, with the
// Screen Designer's fields or without; the keyboard follows the dialog's own layout; a date it
// cannot store is refused in the program's words and nothing is written; and a stored row
// another user deleted meanwhile is not saved. The dialogs come from the window's page table,
// as start-up builds it, and what each locks from the dialog's own lock.
#include "app/MainFrame.h"
#include "app/tests/AccessFixture.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "designer/DesignerHost.h"
#include "designer/DynUserDef.h"
#include "employee/CarHistoryDlg.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageInitialJob.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "employee/EmployeeMessages.h"
#include "employee/EmployeeWindows.h"
#include "employee/MainPage.h"
#include "employee/WorkPage.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/CommandTable.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "framework/MaskEdit.h"
#include "framework/RecordGuard.h"
#include "platform/db/ServerSentence.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/Transaction.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/EmployeeWindowPages.h"
#include "programs/tests/FillAsAPerson.h"
#include "programs/tests/ProgramWindows.h"
#include "recruitment/VacancyWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace Qt::StringLiterals;

// A control of a dialog by the id it was made with, as "ctl_<id>" names it.
int ControlId(const QWidget* w)
{
    const QString name = w->objectName();
    return name.startsWith(u"ctl_"_s) ? name.mid(4).toInt() : 0;
}

bool IsReadOnlyControl(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->isReadOnly();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return text->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->isReadOnly();
    return false;
}

// Whether a control takes what a person gives it: an edit, a list, a button or a box.
bool IsInputControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

// How each control of a dialog stands, by its id: enabled, read-only, hidden.
QMap<int, QString> ControlStates(QWidget& dialog)
{
    QMap<int, QString> states;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        const int id = ControlId(w);
        if (id == 0 || !IsInputControl(w))
            continue;
        states[id] =
            u"%1%2%3"_s.arg(w->isEnabled() ? u"enabled"_s : u"disabled"_s, IsReadOnlyControl(w) ? u" read-only"_s : QString(),
                            w->isHidden() ? u" hidden"_s : QString());
    }
    return states;
}

// The controls a stored row keeps from a person's hands: shown, and disabled or read-only.
int LockedCount(const QMap<int, QString>& states)
{
    int locked = 0;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.key() != IDCANCEL && !it.value().contains(u"hidden"_s)
            && (it.value().startsWith(u"disabled"_s) || it.value().contains(u"read-only"_s)))
            ++locked;
    return locked;
}

// Locks a record dialog's stored row as the dialog itself does (each created page of a sheet).
void LockStoredRowAgain(CDialog& dialog)
{
    if (auto* record = dynamic_cast<CBaseDialog*>(&dialog)) {
        record->LockKeyFields();
        return;
    }
    if (auto* sheet = qobject_cast<CPropertySheet*>(&dialog))
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (auto* page = qobject_cast<CMaintPage*>(sheet->GetPage(i)); page && page->IsCreated())
                page->LockKeyFields();
}

// The controls whose state the dialog's own lock changes: none, when the dialog shows its
// stored row locked.
QStringList ControlsLeftUnlocked(CDialog& dialog)
{
    const QMap<int, QString> shown = ControlStates(dialog);
    LockStoredRowAgain(dialog);
    const QMap<int, QString> locked = ControlStates(dialog);
    QStringList faults;
    for (auto it = locked.cbegin(); it != locked.cend(); ++it)
        if (shown.value(it.key()) != it.value())
            faults << u"control %1 is %2, locked %3"_s.arg(it.key()).arg(shown.value(it.key()), it.value());
    return faults;
}

// The host's own controls that take the keyboard, in Tab order and in the template's order.
std::pair<std::vector<int>, std::vector<int>> KeyboardOrders(CDesignerHost& host, QWidget& dialog)
{
    std::vector<int> inTemplate;
    std::set<QWidget*> windows;
    for (const CDlgTemplateItem& item : host.m_template.items) {
        QWidget* w = item.HasId() ? host.FindUserItem(item.id) : nullptr;
        if (w && (w->focusPolicy() & Qt::TabFocus)) {
            inTemplate.push_back(item.id);
            windows.insert(w);
        }
    }
    std::vector<int> inChain;
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if (windows.contains(w))
            inChain.push_back(ControlId(w));
    return {inChain, inTemplate};
}

// A layout the Screen Designer saved for the host: each of its own controls where it stands,
// and a field and a caption of the user's own below them.
std::vector<CDynCtrlData> LayoutWithDesignedFields(const CDesignerHost& host)
{
    std::vector<CDynCtrlData> layout;
    int bottom = 0;
    for (const auto& control : host.m_controls) {
        CDynCtrlData d = control->m_data;
        d.SetStored(true);
        bottom = std::max(bottom, d.Top() + d.Height());
        layout.push_back(d);
    }
    CDynCtrlData label;
    label.SetKind(2);
    label.SetCaption(u"Extra:"_s);
    label.SetLeft(10);
    label.SetTop(bottom + 8);
    label.SetRight(60);
    label.SetBottom(bottom + 23);
    label.SetStored(true);
    CDynCtrlData edit;
    edit.SetKind(1);
    edit.SetLeft(70);
    edit.SetTop(bottom + 6);
    edit.SetRight(180);
    edit.SetBottom(bottom + 27);
    edit.SetStored(true);
    layout.push_back(label);
    layout.push_back(edit);
    return layout;
}

// The date fields of a dialog a person can type into: masked edits of the date mask.
QList<CMaskEdit*> TypableDateFields(QWidget& dialog)
{
    QList<CMaskEdit*> dates;
    for (CMaskEdit* edit : dialog.findChildren<CMaskEdit*>())
        if (edit->GetMask() == kDateMask && ControlId(edit) != 0 && edit->isVisibleTo(&dialog) && edit->isEnabled()
            && !edit->isReadOnly())
            dates << edit;
    return dates;
}

class RecordWindowTest : public AccessTest {
protected:
    void SetUp() override
    {
        AccessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetAdminPassword(u"ADMINPW"_s);
        // A code of each list the history records name, so that a person can enter one of each.
        Exec(u"INSERT INTO [vHolYearProfiles] ([keyfield]) VALUES ('CAL')"_s);
        const int year = QDate::currentDate().year();
        // Next year too, which a person gives him on the Holiday Profiles page.
        for (int y : {year - 1, year, year + 1})
            Exec(u"INSERT INTO [v-holyear] ([Profile], [YearNo], [StartDate], [EndDate]) VALUES ('CAL', ?, ?, ?)"_s,
                 {QString::number(y), QDate(y, 1, 1).toString(Qt::ISODate), QDate(y, 12, 31).toString(Qt::ISODate)});
        Exec(u"INSERT INTO [v-qualificationlevel] ([QualCode], [Description]) VALUES ('DEG', 'Degree')"_s);
        Exec(u"INSERT INTO [v-qualsubjects] ([SubjectCode], [Description]) VALUES ('LAW', 'Law')"_s);
        Exec(u"INSERT INTO [v-benefit] ([keyfield]) VALUES ('CAR')"_s);
        Exec(u"INSERT INTO [v-absreas] ([keyfield]) VALUES ('SICK')"_s);
        Exec(u"INSERT INTO [v-disact] ([keyfield]) VALUES ('WARN')"_s);
        Exec(u"INSERT INTO [v-NotesCat] ([keyfield]) VALUES ('GEN')"_s);
        Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
        Exec(u"INSERT INTO [v-position] ([keyfield], [InUse], [number], [shares]) VALUES ('Clerk', TRUE, 10, 1)"_s);
        StoreTrainingChoices(Db());
        Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [SecLevel], [Left], [dateemploy], [HolProfile], "
             u"[holdays]) "
             "VALUES (7, 'Smith', 'Jo', 0, FALSE, '2020-01-01', 'CAL', 25)"_s);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (7)"_s);
        // Last year closed, this year open: the Holidays page books into this one.
        Exec(u"INSERT INTO [e-holyear] ([empid], [YearNo], [Profile], [Entitlement], [PrevYear], [Open]) VALUES (7, ?, 'CAL', "
             u"25, 0, "
             "FALSE), (7, ?, 'CAL', 25, 0, TRUE)"_s,
             {QString::number(year - 1), QString::number(year)});
    }
    void TearDown() override
    {
        CModalDriver::Clear();
        AccessTest::TearDown();
    }

    // The program started and signed on, employee 7's window open: its view, null when it did not open.
    static CEmpView* StartWithEmployeeOpen(COrvaneStartup& startup) { return ::StartWithEmployeeOpen(startup, 7); }
    // Each list page of the employee window that edits its rows in a record dialog (its
    // Update), made the active page, in the order of the window's page table. A page whose
    // Update the page hides (a training profile has nothing to edit) edits nothing.
    static void ForEachRecordPage(CEmpView* view, const std::function<void(const EmpPageSpec& spec, CBasePage* page)>& visit)
    {
        // The pages whose Update shows the row in a window of its own rather than a dialog.
        static const std::map<EEmpPage, const char*> inAWindow = {
            {EEmpPage::Training, "a booking's Update opens its delegate place window"},
        };
        ForEachListPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
            QWidget* update = page->GetDlgItem(IDC_UPDATE);
            if (update && !update->isHidden() && !inAWindow.contains(spec.page))
                visit(spec, page);
        });
    }
    // The dialog the page's Update opens on its first row, run by `script`; false when it opened none.
    static bool Update(CBasePage* page, const std::function<void(CDialog&)>& script)
    {
        if (!page->RecordList() || page->RecordList()->GetItemCount() == 0)
            return false;
        page->RecordList()->SelectItem(0);
        bool opened = false;
        CModalDriver::Push([&](CDialog& dialog) {
            opened = true;
            script(dialog);
            if (!dialog.HasEnded())
                dialog.Click(IDCANCEL);
        });
        page->Click(IDC_UPDATE);
        CModalDriver::Clear();
        return opened;
    }
    // A row added through the page's Add, filled in as a person does: empty when it was
    // stored, else why not.
    QString AddAsAPerson(const EmpPageSpec& spec, CBasePage* page)
    {
        return ::AddAsAPerson(page, Db(), 7, nullptr, WhatAPersonChoosesOn(spec.page));
    }
    int RowsOf(const QString& table)
    {
        for (const QString& column : {u"[empid]"_s, u"[EmployeeID]"_s})
            try {
                return Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = 7"_s.arg(table, column)).toInt();
            } catch (const CDBException&) {
            }
        return -1;
    }

    const QString instance = u"KestroTest-"_s + QUuid::createUuid().toString(QUuid::Id128);
};

// A list page builds its list when it first shows, or when code asks for it before: the window
// opens without them, and a list built later changes neither its page's size nor the window's,
// stands where Tab reached it before and fills its place.
TEST_P(RecordWindowTest, AListPageBuildsItsListWhenFirstShownAndLeavesTheWindowAsItWas)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_TRUE(view);
    CPropertySheet* sheet = view->m_pSheet;
    QWidget* frame = view;
    while (frame && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    ASSERT_TRUE(frame);
    QApplication::processEvents();
    const QSize frameSize = frame->size();
    const QSize sheetHint = sheet->sizeHint();

    std::vector<CBasePage*> listPages;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        auto* page = dynamic_cast<CBasePage*>(sheet->GetPage(i));
        if (!page || !page->findChild<CListPlace*>())
            continue;
        EXPECT_FALSE(page->findChild<CListCtrlEX*>()) << "built as the window opened: " << page->m_strCaption.toStdString();
        listPages.push_back(page);
    }
    // The history tabs, the holidays' two, the three of training and the documents'.
    ASSERT_GE(listPages.size(), 16u);
    const auto pageOf = [&](EEmpPage kind) {
        CBasePage* page = view->GetPage(kind);
        EXPECT_TRUE(page && std::find(listPages.begin(), listPages.end(), page) != listPages.end()) << static_cast<int>(kind);
        return page;
    };

    // Shown: the list is built, shows with its page and fills its place.
    for (EEmpPage kind : {EEmpPage::Notes, EEmpPage::JobHistory, EEmpPage::Holidays, EEmpPage::Documents, EEmpPage::Training}) {
        CBasePage* page = pageOf(kind);
        ASSERT_TRUE(page);
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (sheet->GetPage(i) == page)
                sheet->SetActivePage(i);
        QApplication::processEvents();
        auto* place = page->findChild<CListPlace*>();
        CListCtrlEX* list = page->findChild<CListCtrlEX*>();
        ASSERT_TRUE(list) << page->m_strCaption.toStdString();
        EXPECT_EQ(place->List(), list);
        if (kind != EEmpPage::Documents) {
            EXPECT_EQ(page->RecordList(), list);
        }
        EXPECT_EQ(list->isVisible(), page->isVisible());
        EXPECT_EQ(list->geometry(), place->rect());
    }

    // Asked for before its page shows: built empty, its page as large as before, and Tab
    // reaches it from the control before its place and goes on from it to the one after, as
    // for a list built with the page.
    const auto focusable = [](const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
    for (CBasePage* page : listPages) {
        auto* place = page->findChild<CListPlace*>();
        if (place->IsBuilt())
            continue;
        QWidget* after = place->nextInFocusChain();
        while (after != place && !focusable(after))
            after = after->nextInFocusChain();
        QWidget* before = place->previousInFocusChain();
        while (before != place && !focusable(before))
            before = before->previousInFocusChain();
        const QSize hint = page->sizeHint();
        const QSize minimum = page->minimumSizeHint();
        CListCtrlEX* list = page->RecordList() ? page->RecordList() : place->List();
        ASSERT_TRUE(list);
        EXPECT_EQ(place->List(), list);
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(page->sizeHint(), hint) << page->m_strCaption.toStdString();
        EXPECT_EQ(page->minimumSizeHint(), minimum) << page->m_strCaption.toStdString();
        QWidget* next = list->nextInFocusChain();
        while (next != list && !focusable(next))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, after) << page->m_strCaption.toStdString();
        QWidget* previous = list->previousInFocusChain();
        while (previous != list && !focusable(previous))
            previous = previous->previousInFocusChain();
        EXPECT_EQ(previous, before) << page->m_strCaption.toStdString();
    }
    EXPECT_EQ(sheet->sizeHint(), sheetHint);
    QApplication::processEvents();
    EXPECT_EQ(frame->size(), frameSize);
}

// The pages of an open employee window that build their own controls when first needed (the
// designable pages), apart from the page shown.
std::vector<std::pair<CBasePage*, CDesignerHost*>> DesignedPagesNotShown(CEmpView* view)
{
    std::vector<std::pair<CBasePage*, CDesignerHost*>> pages;
    for (CBasePage* page : view->SheetPages())
        if (auto* host = dynamic_cast<CDesignerHost*>(page); host && page != view->GetActivePage())
            pages.emplace_back(page, host);
    return pages;
}

// A designed page builds its controls when first shown, or when something first needs them:
// the window opens with the shown page's controls only, and a page built later is as large as
// the window opened for, so neither its page's size nor the window's changes.
TEST_P(RecordWindowTest, ADesignedPageBuildsItsControlsWhenFirstNeededAndLeavesTheWindowAsItWas)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_TRUE(view);
    QWidget* frame = view->parentWidget();
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(frame));
    QApplication::processEvents();
    const QSize frameSize = frame->size();
    const QSize sheetHint = view->m_pSheet->sizeHint();
    auto* shown = dynamic_cast<CDesignerHost*>(view->GetActivePage());
    ASSERT_TRUE(shown && shown->AreControlsBuilt());

    const auto pages = DesignedPagesNotShown(view);
    // Address, Next Of Kin, Medical, Picture, Bank, Work, Work 2, Leaver, Benefits and the user's tab.
    ASSERT_GE(pages.size(), 9u);
    for (const auto& [page, host] : pages) {
        SCOPED_TRACE(page->GetTitle().toStdString());
        if (host->m_template.items.empty())
            continue; // the user's tab: no controls of its own
        EXPECT_FALSE(host->AreControlsBuilt());
        // Nothing but the page itself: no control, no caption, no keeper of their groups.
        EXPECT_EQ(page->findChildren<QWidget*>().size(), 0);
        const QSize hint = page->sizeHint();
        const QSize minimum = page->minimumSizeHint();
        // Asked for a control: every control is built, where the page was sized for it.
        const auto named = std::find_if(host->m_template.items.begin(), host->m_template.items.end(),
                                        [](const CDlgTemplateItem& item) { return item.HasId(); });
        ASSERT_NE(named, host->m_template.items.end());
        EXPECT_TRUE(page->GetDlgItem(named->id));
        EXPECT_TRUE(host->AreControlsBuilt());
        EXPECT_GE(page->findChildren<QWidget*>().size(), host->m_template.items.size());
        EXPECT_EQ(page->sizeHint(), hint);
        EXPECT_EQ(page->minimumSizeHint(), minimum);
        EXPECT_FALSE(page->IsCreated()) << "built is not yet shown";
    }
    EXPECT_EQ(view->m_pSheet->sizeHint(), sheetHint);
    QApplication::processEvents();
    EXPECT_EQ(frame->size(), frameSize);
}

// A save while pages are not yet built keeps what they hold as it is stored, and a page built
// afterwards, or for the next employee, shows the values of the employee shown.
TEST_P(RecordWindowTest, ASaveWithPagesNotYetBuiltKeepsTheirStoredValues)
{
    Exec(u"UPDATE [Employee] SET [homeadd1] = 'High St', [homepost] = 'AB1 2CD', [bankname] = 'Northern', "
         u"[nok1name] = 'Sam', [dob] = '1980-02-03' WHERE [empid] = 7"_s);
    Exec(u"INSERT INTO [Employee] ([empid], [Surname], [Firstname], [SecLevel], [Left], [homeadd1]) "
         u"VALUES (8, 'Jones', 'Al', 0, FALSE, 'Low Rd')"_s);
    Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (8)"_s);
    // Every column a page other than Main declares, as stored.
    std::vector<const EmployeeField*> columns;
    for (const EmployeeField& f : EmployeeFields())
        if (f.page && *f.page != EEmpPage::Main)
            columns.push_back(&f);
    ASSERT_GE(columns.size(), 50u);
    const auto stored = [&] {
        QStringList values;
        for (const EmployeeField* f : columns)
            values << Scalar(u"SELECT %1 FROM %2 WHERE [empid] = 7"_s.arg(f->column,
                                                                          f->InSecondRow() ? u"[Employee2]"_s : u"[Employee]"_s))
                          .toString()
                          .trimmed();
        return values;
    };
    const QStringList before = stored();

    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_TRUE(view);
    CMainFrame* frame = startup.MainFrame();
    ASSERT_TRUE(frame);
    CBasePage* main = view->GetPage(EEmpPage::Main);
    ASSERT_EQ(main, view->GetActivePage());
    const auto notShown = DesignedPagesNotShown(view);
    ASSERT_FALSE(notShown.empty());
    main->SetDlgItemText(CMainPage::IDC_SURNAME, u"Smithson"_s);
    view->GetDocument()->SetModifiedFlag();
    ScriptedMessages messages;
    ASSERT_TRUE(frame->ExecuteCommand(ID_SAVE));
    FlushPostedEvents();
    EXPECT_EQ(messages.Texts(), QStringList());
    EXPECT_EQ(Scalar(u"SELECT [Surname] FROM [Employee] WHERE [empid] = 7"_s).toString(), u"Smithson"_s);
    EXPECT_EQ(stored(), before);
    for (const auto& [page, host] : notShown) {
        if (!host->m_template.items.empty()) {
            EXPECT_FALSE(host->AreControlsBuilt()) << "the save built " << page->GetTitle().toStdString();
        }
    }

    // The save closed the window. Opened again, the Address page, never shown, shows the
    // employee's address when it is; Next then loads the next employee into it, shown or not.
    OpenEmployee(7);
    ASSERT_TRUE(OpenEmployeeWindows().Find(7));
    view = OpenEmployeeWindows().Find(7)->GetView();
    ASSERT_TRUE(view);
    int homeadd1 = 0;
    for (const EmployeeField* f : EmployeePageFields(EEmpPage::Address))
        if (f->column == u"[homeadd1]"_s)
            homeadd1 = f->id;
    ASSERT_NE(homeadd1, 0);
    CBasePage* address = view->GetPage(EEmpPage::Address);
    ASSERT_TRUE(address);
    const auto show = [view](CBasePage* page) {
        const std::vector<CBasePage*> pages = view->SheetPages();
        view->m_pSheet->SetActivePage(int(std::find(pages.begin(), pages.end(), page) - pages.begin()));
        QApplication::processEvents();
    };
    view->OnNextEmployee();
    FlushPostedEvents();
    ASSERT_EQ(view->GetDocument()->m_nEmpID, 8);
    EXPECT_FALSE(dynamic_cast<CDesignerHost*>(address)->AreControlsBuilt());
    show(address);
    EXPECT_EQ(address->GetDlgItemText(homeadd1), u"Low Rd"_s);
    view->OnPreviousEmployee();
    FlushPostedEvents();
    ASSERT_EQ(view->GetDocument()->m_nEmpID, 7);
    EXPECT_EQ(address->GetDlgItemText(homeadd1), u"High St"_s);
}

// Every list page of the employee window that offers Add stores the row a person adds there,
// typed as a person types it (dates that make sense together): a page whose save is refused,
// or that stores nothing, is named with what the person was told.
TEST_P(RecordWindowTest, EveryPageStoresTheRowAPersonAdds)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    int pages = 0;
    ForEachListPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        SCOPED_TRACE(spec.pageClass);
        if (QWidget* add = page->GetDlgItem(IDC_ADD); !add || !add->isEnabled())
            return;
        ++pages;
        EXPECT_EQ(AddAsAPerson(spec, page), QString());
    });
    EXPECT_GE(pages, 10) << "every history tab and the holidays";
}

// The walk's own check: a page whose dialog refuses the save is named, with what the person
// was told, and nothing is stored.
TEST_P(RecordWindowTest, AWalkNamesAPageWhoseSaveIsRefusedAndWhatThePersonWasTold)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    CBasePage* page = nullptr;
    ForEachListPage(view, [&](const EmpPageSpec& spec, CBasePage* listPage) {
        if (spec.page == EEmpPage::CarHistory)
            page = listPage;
    });
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i)
        if (view->m_pSheet->GetPage(i) == page)
            view->m_pSheet->SetActivePage(i);
    // A check that refuses what the person typed: the make left out.
    const QString refused = ::AddAsAPerson(page, Db(), 7, nullptr,
                                           [](CDialog& dialog) { dialog.Item<QLineEdit>(CCarHistoryDlg::IDC_MAKE)->clear(); });
    EXPECT_TRUE(refused.startsWith(page->m_strCaption + u" page, dialog \""_s)) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(u": the save was refused; the person was told \"%1\""_s.arg(kMakeRequiredMessage)))
        << refused.toStdString();
    EXPECT_EQ(RowsOf(u"[e-CarHistory]"_s), 0);
}

// A stored row opened from its page: the fields its dialog locks stay locked, and the keyboard
// follows the dialog's layout, as the dialog first shows and again with fields of the
// Screen Designer's laid out on it.
TEST_P(RecordWindowTest, AStoredRowKeepsItsLockedFieldsLockedWithAndWithoutDesignedFields)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    ScriptedMessages messages;
    std::set<QString> checked;
    std::set<unsigned> designed;
    size_t pages = 0;
    ForEachRecordPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        SCOPED_TRACE(spec.pageClass);
        ++pages;
        // A stored row to open: the one a person adds.
        if (page->RecordList()->GetItemCount() == 0) {
            ASSERT_EQ(AddAsAPerson(spec, page), QString());
        }
        for (const bool withDesignedFields : {false, true}) {
            SCOPED_TRACE(withDesignedFields ? "with designed fields" : "as the dialog is made");
            unsigned dialogId = 0;
            const bool opened = Update(page, [&](CDialog& dialog) {
                const QStringList unlocked = ControlsLeftUnlocked(dialog);
                EXPECT_TRUE(unlocked.isEmpty()) << dialog.windowTitle().toStdString() << ":\n"
                                                << unlocked.join(u'\n').toStdString();
                EXPECT_GT(LockedCount(ControlStates(dialog)), 0) << "a stored row keeps its key";
                auto* host = dynamic_cast<CDesignerHost*>(&dialog);
                if (!host)
                    return;
                dialogId = host->m_nDialogId;
                if (!withDesignedFields) {
                    const auto [inChain, inTemplate] = KeyboardOrders(*host, dialog);
                    EXPECT_EQ(inChain, inTemplate) << "Tab follows the dialog's layout";
                    EXPECT_TRUE(WriteLayout(dialogId, LayoutWithDesignedFields(*host)));
                } else {
                    EXPECT_NE(dialog.GetDlgItem(50), nullptr) << "the designed field shows";
                }
            });
            ASSERT_TRUE(opened);
            if (dialogId == 0)
                break; // a sheet or dialog without user-defined fields
            if (withDesignedFields) {
                designed.insert(dialogId);
                EXPECT_TRUE(WriteLayout(dialogId, {}));
            }
        }
        checked.insert(QString::fromLatin1(spec.pageClass));
    });
    EXPECT_EQ(checked.size(), pages) << "every page's stored row was opened";
    EXPECT_GE(pages, 10u) << "every history tab and the holidays";
    EXPECT_GE(designed.size(), 10u) << "every record dialog was laid out";
}

// A stored row another user deleted while its dialog was open is not saved, whatever the
// dialog: the save says so in the program's words and stores nothing in its place.
TEST_P(RecordWindowTest, AStoredRowAnotherUserDeletedIsNotSaved)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    CDatabase other;
    other.Open(Db().GetDataSourceName());
    int kinds = 0;
    ForEachRecordPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        SCOPED_TRACE(spec.pageClass);
        if (page->RecordList()->GetItemCount() == 0) {
            ASSERT_EQ(AddAsAPerson(spec, page), QString());
        }
        ScriptedMessages messages;
        QString table;
        int left = -1;
        Update(page, [&](CDialog& dialog) {
            auto* record = dynamic_cast<CBaseDialog*>(&dialog);
            if (!record || !record->m_pSet)
                return;
            table = record->m_pSet->GetTableName();
            const QVariant row = record->m_pSet->GetRowIdentity();
            ASSERT_FALSE(row.isNull());
            other.ExecuteSQL(u"DELETE FROM %1 WHERE %2"_s.arg(table, Db().Dialect().RowIdCondition()), {row});
            left = RowsOf(table);
            messages = {};
            dialog.Click(IDOK);
            EXPECT_FALSE(dialog.HasEnded()) << "the dialog stays open";
            EXPECT_EQ(messages.Texts(), QStringList{kRowChangedSentence});
        });
        if (table.isEmpty())
            return;
        ++kinds;
        EXPECT_EQ(RowsOf(table), left) << table.toStdString() << ": nothing written in its place";
    });
    EXPECT_GE(kinds, 10) << "every history tab and the holidays were tried";
}

// Every date field of every record dialog a page's Add opens refuses a date that does not
// exist, with the dialog's own message: the dialog stays open, the date typed stays in its
// field, and nothing is written.
TEST_P(RecordWindowTest, EveryDateFieldRefusesADateThatDoesNotExist)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    int fields = 0;
    ForEachRecordPage(view, [&](const EmpPageSpec& spec, CBasePage* page) {
        QWidget* add = page->GetDlgItem(IDC_ADD);
        if (!add || !add->isEnabled())
            return;
        // The date fields of the page's dialog, by id, as it opens.
        QList<int> dates;
        CModalDriver::Push([&](CDialog& dialog) {
            FillAsAPersonWould(dialog);
            for (CMaskEdit* date : TypableDateFields(dialog))
                dates << ControlId(date);
            dialog.Click(IDCANCEL);
        });
        page->Click(IDC_ADD);
        CModalDriver::Clear();
        for (int id : dates) {
            SCOPED_TRACE(std::string(spec.pageClass) + ", date " + std::to_string(id));
            ScriptedMessages messages;
            QString table;
            int before = -1;
            CModalDriver::Push([&](CDialog& dialog) {
                auto* record = dynamic_cast<CBaseDialog*>(&dialog);
                table = record && record->m_pSet ? record->m_pSet->GetTableName() : QString();
                before = table.isEmpty() ? -1 : RowsOf(table);
                FillAsAPersonWould(dialog);
                auto* date = dialog.Item<CMaskEdit>(id);
                ASSERT_NE(date, nullptr);
                date->SetData(u"31/11/2026"_s);
                dialog.Click(IDOK);
                EXPECT_FALSE(dialog.HasEnded()) << "the dialog stays open";
                EXPECT_EQ(date->GetText(), u"31/11/2026"_s) << "the date typed stays";
                if (!dialog.HasEnded())
                    dialog.Click(IDCANCEL);
            });
            page->Click(IDC_ADD);
            CModalDriver::Clear();
            ++fields;
            ASSERT_FALSE(messages.Texts().isEmpty()) << "the refusal is said";
            EXPECT_TRUE(messages.Texts().first() == kInvalidDateMessage
                        || messages.Texts().first().endsWith(u" must be entered."_s))
                << messages.Texts().join(u" | "_s).toStdString();
            if (!table.isEmpty()) {
                EXPECT_EQ(RowsOf(table), before) << table.toStdString();
            }
        }
    });
    EXPECT_GE(fields, 15) << "the date fields of every history record were tried";
}

// Another user deletes the employee while his window is open: the window's save is refused in
// the program's words, writes nothing, and the window stays with what the user entered.
TEST_P(RecordWindowTest, AnEmployeeWindowOpenOnAnEmployeeAnotherUserDeletedSavesNothing)
{
    COrvaneStartup startup(app, instance);
    CEmpView* view = StartWithEmployeeOpen(startup);
    ASSERT_NE(view, nullptr);
    CMainFrame* frame = startup.MainFrame();
    ASSERT_NE(frame, nullptr);
    {
        CDatabase other;
        other.Open(Db().GetDataSourceName());
        CTransaction transaction(other);
        for (const QString& table : {u"[e-holyear]"_s, u"[Employee2]"_s, u"[Employee]"_s})
            other.ExecuteSQL(u"DELETE FROM %1 WHERE [empid] = 7"_s.arg(table));
        transaction.Commit().ThrowIfFailed();
    }
    CBasePage* main = view->GetPage(EEmpPage::Main);
    ASSERT_NE(main, nullptr);
    main->SetDlgItemText(CMainPage::IDC_SURNAME, u"Smithson"_s);
    view->GetDocument()->SetModifiedFlag();
    ScriptedMessages messages;
    ASSERT_TRUE(frame->ExecuteCommand(ID_SAVE));
    FlushPostedEvents();
    EXPECT_EQ(messages.Texts(), QStringList{kEmployeeGoneMessage});
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [Employee] WHERE [empid] = 7"_s).toInt(), 0);
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [Employee2] WHERE [empid] = 7"_s).toInt(), 0);
    ASSERT_EQ(OpenEmployeeWindows().Find(7), view->GetDocument()) << "the window stays open";
    EXPECT_EQ(main->GetDlgItemText(CMainPage::IDC_SURNAME), u"Smithson"_s);
    view->GetDocument()->SetModifiedFlag(false);
}

// The new-employee wizard's job page asks for no post: finished without one, the employee is
// stored with a first job that names no post and a first pay of nothing for no period.
TEST_P(RecordWindowTest, TheNewEmployeeWizardFinishesWithoutAPost)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    FlushPostedEvents();
    CloseAllWindows(startup.MainFrame());
    NewEmployee();
    CEmpView* wizard = GetActiveEmpView();
    ASSERT_NE(wizard, nullptr);
    ScriptedMessages messages;
    messages.Answer(IDNO); // no further employee
    CPropertySheet* sheet = wizard->m_pSheet;
    for (int step = 0; step < sheet->GetPageCount(); ++step) {
        CPropertyPage* page = sheet->GetActivePage();
        ASSERT_NE(page, nullptr);
        // Only what the wizard asks for: his names, and the day he started. The job page is left as it opens.
        if (page == wizard->GetPage(EEmpPage::Main)) {
            FillAsAPersonWould(*page);
            page->SetDlgItemText(CMainPage::IDC_SURNAME, u"Newman"_s);
            page->SetDlgItemText(CMainPage::IDC_NINO, u"AB123456C"_s);
        }
        if (page == wizard->GetPage(EEmpPage::Work))
            page->SetDlgItemText(CWorkPage::IDC_DATE_COMMENCED, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        if (sheet->GetActiveIndex() == sheet->GetPageCount() - 1)
            break;
        wizard->WizardNext();
        ASSERT_EQ(sheet->GetActiveIndex(), step + 1) << messages.Texts().join(u" | "_s).toStdString();
    }
    wizard->WizardFinish();
    FlushPostedEvents();
    // The notices of the pages filled in (his age) come first; nothing asks for a post.
    ASSERT_FALSE(messages.Texts().isEmpty());
    EXPECT_EQ(messages.Texts().last(), kEmployeeCreatedQuestion) << messages.Texts().join(u" | "_s).toStdString();
    const QVariant id = Scalar(u"SELECT [empid] FROM [Employee] WHERE [Surname] = 'Newman'"_s);
    ASSERT_TRUE(id.isValid() && !id.isNull()) << "the employee is stored";
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toInt(), 1);
    EXPECT_EQ(Scalar(u"SELECT [position] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).toString().trimmed(), QString());
    EXPECT_TRUE(Scalar(u"SELECT [pay] FROM [e-jobs] WHERE [empid] = ?"_s, {id}).isNull());
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [e-payhist] WHERE [empid] = ?"_s, {id}).toInt(), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT [pay] FROM [e-payhist] WHERE [empid] = ?"_s, {id}).toDouble(), 0.0);
    EXPECT_EQ(Scalar(u"SELECT [period] FROM [e-payhist] WHERE [empid] = ?"_s, {id}).toString().trimmed(), QString());
}

// New Vacancy refuses a date that does not exist in any of its date fields, as the vacancy
// window does: Finish says so, and no vacancy is stored.
TEST_P(RecordWindowTest, NewVacancyRefusesADateThatDoesNotExist)
{
    COrvaneStartup startup(app, instance);
    SignOnAdminWhenAsked();
    ASSERT_TRUE(startup.InitInstance({u"orvane"_s, CAppDatabase::GetDataSourceName()}));
    FlushPostedEvents();
    CMainFrame* frame = startup.MainFrame();
    CloseAllWindows(frame);
    const auto open = [frame]() -> CVXVacancyView* {
        CloseAllWindows(frame);
        if (!frame->ExecuteCommand(32931)) // File > New Vacancy
            return nullptr;
        FlushPostedEvents();
        QMdiSubWindow* window = frame->MdiArea()->activeSubWindow();
        return window ? qobject_cast<CVXVacancyView*>(window->widget()) : nullptr;
    };
    CVXVacancyView* first = open();
    ASSERT_NE(first, nullptr);
    QList<int> dates;
    for (CMaskEdit* date : TypableDateFields(first->m_basicPage))
        dates << ControlId(date);
    for (int id : dates) {
        SCOPED_TRACE(id);
        CVXVacancyView* view = open();
        ASSERT_NE(view, nullptr);
        CVXVacancyBasicPage& page = view->m_basicPage;
        page.Item<QLineEdit>(CVXVacancyBasicPage::IDC_REFERENCE)->setText(u"V9"_s);
        auto* posts = page.Item<QComboBox>(CVXVacancyBasicPage::IDC_POST);
        posts->setCurrentIndex(posts->findText(u"Clerk"_s));
        auto* date = page.Item<CMaskEdit>(id);
        date->setFocus(Qt::MouseFocusReason);
        date->SetData(QString());
        QTest::keyClicks(date, u"31/11/2026"_s);
        ScriptedMessages messages;
        view->GetSheet()->WizardFinish();
        FlushPostedEvents();
        // The field's own message: a required date's names the date.
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().first() == kInvalidDateMessage || messages.Texts().first().endsWith(u" must be entered."_s))
            << messages.Texts().first().toStdString();
        EXPECT_EQ(date->GetText(), u"31/11/2026"_s) << "the date typed stays";
        EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [Vacancy]"_s).toInt(), 0);
        view->GetDocument()->SetModifiedFlag(false);
    }
    EXPECT_GE(dates.size(), 3) << "the closing, target and created dates";
}

KESTRO_ALL_BACKENDS(RecordWindowTest);

} // namespace
