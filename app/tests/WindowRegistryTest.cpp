/*
 * Tests the registry of window kinds, the command and menu tables that lead to those kinds, and
 * the child frames opened through them. The plain tests build a bare CWindowRegistry or read the
 * static tables, so they need no running shell. The fixture tests open real windows: a title is
 * left in the shared context, the kind's template opens a document, and the document's first frame
 * is examined. Kinds open only once a view factory is set for them, so installation or
 * SetViewFactory comes before opening. Several tests call Flush or deliver posted events before
 * they look at the result.
 */
#include "ShellTestSupport.h"

#include "app/MainMenu.h"
#include "app/ProgramDeclarations.h"
#include "app/WindowKindNames.h"
#include "framework/ViewFactory.h"
#include "platform/ui/StringTable.h"
#include "reportengine/BaseView.h"

#include <QApplication>
#include <QCloseEvent>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Registry positions count from one and must equal the nIndex each kind carries, so a kind put in
// out of order fails at the first position that differs. Lookup by position and lookup by name
// must lead to the same template object.
TEST(WindowRegistry, HoldsEveryKindInTheOrderOfRegistration)
{
    CWindowRegistry registry;
    const std::span<const CWindowKind> kinds = WindowKinds();
    ASSERT_EQ(registry.GetCount(), static_cast<int>(kinds.size()));
    std::set<std::string> views;
    for (int i = 1; i <= registry.GetCount(); ++i) {
        const CDocTemplate* t = registry.GetTemplate(i);
        ASSERT_EQ(t->Kind().nIndex, i);
        // insert gives false in its second member when the name is already in the set, which is
        // how a duplicate view name shows up.
        EXPECT_TRUE(views.insert(t->Kind().pszView).second) << "a second kind named " << t->Kind().pszView;
        EXPECT_EQ(registry.FindTemplate(QLatin1StringView(t->Kind().pszView)), t);
        EXPECT_FALSE(t->CanOpen()) << "no window is built before its area installs it";
    }
    // A kind's frame and template as the windows of its kind need them.
    const struct {
        const char* view;
        EFrameStyle frame;
        bool appTemplate;
    } samples[] = {
        {WindowKind::TabView, EFrameStyle::Child, true},
        {WindowKind::EmpView, EFrameStyle::Child2, true},
        {WindowKind::DiaryActionPersonnelView, EFrameStyle::Child3, true},
        {WindowKind::UpdateWizardDocumentsView, EFrameStyle::Child4, true},
        {WindowKind::ChartAgeView, EFrameStyle::Plain, true},
        {WindowKind::VXAnalysisCode1List, EFrameStyle::Child, false},
        {WindowKind::VXReportEthnicRep, EFrameStyle::Child, false},
        {WindowKind::EARForm, EFrameStyle::Child, true},
    };
    // The samples cover each frame style, and both values of IsAppTemplate with the Child style,
    // so neither property can be derived from the other.
    for (const auto& sample : samples) {
        const CDocTemplate* t = registry.FindTemplate(QLatin1StringView(sample.view));
        ASSERT_NE(t, nullptr) << sample.view;
        EXPECT_EQ(t->Kind().frame, sample.frame) << sample.view;
        EXPECT_EQ(t->IsAppTemplate(), sample.appTemplate) << sample.view;
    }
    // The positions just outside the range, 0 and count + 1, give null, as does an unknown name.
    // Setting a factory for an unknown name reports false.
    EXPECT_EQ(registry.GetTemplate(0), nullptr);
    EXPECT_EQ(registry.GetTemplate(registry.GetCount() + 1), nullptr);
    EXPECT_EQ(registry.FindTemplate(u"CNoSuchView"), nullptr);
    EXPECT_FALSE(registry.SetViewFactory(u"CNoSuchView", [](CDocument*, QWidget*) { return nullptr; }));
}

// Lookup takes UTF-16, Latin-1 and UTF-8 views of a name, and each must end at the same template
// pointer.
TEST(WindowRegistry, FindsAKindByItsExactViewNameInAnyEncoding)
{
    CWindowRegistry registry;
    CDocTemplate* diary = registry.FindTemplate(u"CDiaryActionPersonnelView");
    ASSERT_NE(diary, nullptr);
    const QString text = QStringLiteral("CDiaryActionPersonnelView");
    const QByteArray bytes = text.toLatin1();
    EXPECT_EQ(registry.FindTemplate(text), diary);
    EXPECT_EQ(registry.FindTemplate(QLatin1StringView(bytes)), diary);
    EXPECT_EQ(registry.FindTemplate(QUtf8StringView(bytes)), diary);
    // Near misses for the 25-character name: one letter short, one too many, wrong case, a null
    // string, an accented letter and the name four times over (100 characters). The accented one
    // still has 25 characters in UTF-16 but 26 bytes in UTF-8, so the two encodings differ in
    // length for it.
    for (const QString& other :
         {QStringLiteral("CDiaryActionPersonnelVie"), QStringLiteral("CDiaryActionPersonnelViews"),
          QStringLiteral("cdiaryactionpersonnelview"), QString(), QStringLiteral("CDiaryActionPersonnelVi\u00e9w"),
          QStringLiteral("CDiaryActionPersonnelView").repeated(4)}) {
        EXPECT_EQ(registry.FindTemplate(other), nullptr) << other.toStdString();
        EXPECT_EQ(registry.FindTemplate(QUtf8StringView(other.toUtf8())), nullptr) << other.toStdString();
    }
}

TEST(WindowRegistry, EveryWindowOfTheMenusIsAKind)
{
    CWindowRegistry registry;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        // A row with a null view names no window, so there is nothing to look up for it.
        if (spec.pszView) {
            EXPECT_NE(registry.FindTemplate(QLatin1StringView(spec.pszView)), nullptr) << spec.pszView;
        }
    }
}

// A command id is taken once: by one row of the command table, and by no string of another
// text (a command's title and prompt are the string of its id).
TEST(CommandTable, EveryCommandIdIsTakenOnce)
{
    // Has to run before the loop, which reads each command's title back through StringTitle.
    RegisterCommandStrings();
    std::map<int, const char*> taken;
    for (const CCommandSpec& spec : MainFrameCommands()) {
        // Rows with id 0 are passed over, so several of them do not count as one id taken twice.
        if (spec.nID == 0)
            continue;
        // emplace leaves an existing entry alone, so on a duplicate the iterator points to the
        // earlier row and the message can name both. A row without menu text is labelled by its
        // title.
        const auto [it, inserted] = taken.emplace(spec.nID, spec.pszMenu ? spec.pszMenu : spec.pszTitle);
        EXPECT_TRUE(inserted) << spec.nID << " is taken by " << it->second << " and by "
                              << (spec.pszMenu ? spec.pszMenu : spec.pszTitle);
        // A null title is compared as an empty string, since a std::string must not be built from
        // a null pointer.
        EXPECT_EQ(StringTitle(static_cast<unsigned>(spec.nID)).toStdString(), std::string(spec.pszTitle ? spec.pszTitle : ""))
            << spec.nID << " is also the id of another string";
    }
    // A 0 among the toolbar buttons is accepted without a command; every other value must be an id
    // gathered above.
    for (int button : StandardToolBarButtons())
        EXPECT_TRUE(button == 0 || taken.contains(button)) << "toolbar button " << button << " is no command";
}

// The menu layout and the areas' rows make one table: every place has its area's row and every
// row its place. What a forgotten step leaves out is named.
TEST(MainMenu, EveryPlaceHasItsRowAndEveryRowItsPlace)
{
    const std::span<const CMenuLine> layout = MainMenuLayout();
    const std::span<const std::span<const CCommandSpec>> areas = AreaCommandRows();
    QStringList faults;
    const std::vector<CCommandSpec> commands = ComposeCommands(layout, areas, faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // Asserted before the loop because the loop uses one index for both lists. The composed
    // commands follow the order of the layout, not that of the areas.
    ASSERT_EQ(commands.size(), layout.size());
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].nID, layout[i].nID) << i;

    // A command no area declares: one above every id the layout and the rows hold, so that the
    // cases hold whatever commands are added.
    int freeId = 0;
    // Both tables are searched because an id may stand in just one of them. If the highest id were
    // 500, freeId would end as 501.
    for (const CMenuLine& line : layout)
        freeId = std::max(freeId, int(line.nID) + 1);
    for (const std::span<const CCommandSpec>& rows : areas)
        for (const CCommandSpec& row : rows)
            freeId = std::max(freeId, int(row.nID) + 1);
    // The spans pushed below refer to this array without copying it, so it has to outlive the
    // cases that use them.
    const CCommandSpec newList[] = {
        {freeId, "&Tables|&New List", "New List Maintenance", nullptr, "Table", 0, nullptr, "Maintain a new list", nullptr}};
    std::vector<std::span<const CCommandSpec>> withNewList(areas.begin(), areas.end());
    withNewList.push_back(newList);
    std::vector<CMenuLine> withNewPlace(layout.begin(), layout.end());
    withNewPlace.push_back({freeId});
    std::vector<CMenuLine> withSaveTwice(layout.begin(), layout.end());
    withSaveTwice.push_back({ID_SAVE});
    // Copied after the new row was added, so the second push makes it appear twice.
    std::vector<std::span<const CCommandSpec>> withNewListTwice = withNewList;
    withNewListTwice.push_back(newList);
    // Each case is built to break one rule only. The row declared twice is paired with the layout
    // that has its place, as otherwise the missing place would be reported as well.
    const struct {
        const char* what;
        std::span<const CMenuLine> layout;
        std::span<const std::span<const CCommandSpec>> areas;
        QString fault;
    } cases[] = {
        {"a row without its place", layout, withNewList,
         QStringLiteral("command %1 (&Tables|&New List) has no place in the menu layout").arg(freeId)},
        {"a place without its row", withNewPlace, areas,
         QStringLiteral("command %1 has a place in the menu layout but no area declares it").arg(freeId)},
        {"a place taken twice", withSaveTwice, areas,
         QStringLiteral("command %1 has two places in the menu layout").arg(ID_SAVE)},
        {"a row declared twice", withNewPlace, withNewListTwice,
         QStringLiteral("command %1 (&Tables|&New List) is declared twice").arg(freeId)},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that the comparison sees this case's faults alone.
        faults.clear();
        ComposeCommands(c.layout, c.areas, faults);
        // Compares the whole list, so a second, unexpected fault fails the case just as a missing
        // one does.
        EXPECT_EQ(faults, QStringList{c.fault}) << c.what;
    }
}

// The rows fix the order of precedence: a given context first, then a tracked command, then the
// view's topic, then the default. In the last row 0xE002 becomes 0x1E002 although the view has the
// topic 0x20200. Tracking alone is not enough: 0xE001 without a view yields the default.
TEST(ChildFrames, HelpContextTable)
{
    struct Case {
        unsigned context;
        unsigned tracking;
        bool hasView;
        unsigned viewTopic;
        unsigned expected;
    };
    const Case cases[] = {
        {0x20123, 0, true, 0x30000, 0x20123}, // a context given stands
        {0, 0, true, 0x20200, 0x20200},       // the view's own topic
        {0, 0, true, 0, kDefaultHelpContext}, // a view without one: the default
        {0, 0, false, 0, kDefaultHelpContext},
        {0, 0xE001, false, 0, kDefaultHelpContext},
        {0, 0xE002, true, 0x20200, 0xE002 + 0x10000}, // a tracked framework command
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveHelpContext(c.context, c.tracking, c.hasView, c.viewTopic), c.expected);
}

// Fixture for tests that open windows. The base class is set up first, then the kinds are
// installed; in a bare registry no template can open.
class WindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallEverything();
    }
    // Opens a new window of the named kind under the given title. The title travels through the
    // context, so it must be set before OpenDocumentFile runs. The view has to be a registered
    // name, as the template is used unchecked. The result is null both when no document opens and
    // when the document has no frame, because value(0) on an empty list gives a null pointer.
    CMDIChildWnd* Open(const char* view, const QString& title)
    {
        m_context.m_strViewTitle = title;
        CDocument* document = m_registry.FindTemplate(QLatin1StringView(view))->OpenDocumentFile();
        return document ? document->GetFrames().value(0) : nullptr;
    }
};

TEST_F(WindowsTest, FramesOpenAsTheirStyleSays)
{
    CMDIChildWnd* lookup = Open("CTabView", QStringLiteral("Title Maintenance"));
    ASSERT_TRUE(qobject_cast<CChildFrame*>(lookup));
    EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Title Maintenance"));
    EXPECT_FALSE(lookup->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) << "can be enlarged";
    // Asks for a size far too small; the frame must grow it to fit both its contents and its
    // title.
    lookup->resize(10, 10);
    EXPECT_GE(lookup->width(), lookup->minimumSizeHint().width()) << "never smaller than its contents";
    EXPECT_GE(lookup->height(), lookup->minimumSizeHint().height());
    EXPECT_GE(lookup->width(), MinimumTitleWidth(lookup)) << "nor than its title";
    EXPECT_FALSE(lookup->windowFlags() & Qt::WindowMaximizeButtonHint);

    CMDIChildWnd* select = Open("CEmpSelectView", QStringLiteral(" Open "));
    ASSERT_TRUE(qobject_cast<CChildFrm2*>(select));
    EXPECT_EQ(select->pos(), QPoint(1, 1));

    CMDIChildWnd* diary = Open("CDiaryActionPersonnelView", QStringLiteral("Diary"));
    ASSERT_TRUE(qobject_cast<CChildFrame3*>(diary));
    EXPECT_FALSE(diary->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    // A request for 100 by 100 has to end as 250 by 250, the least size of this frame style.
    diary->resize(100, 100);
    EXPECT_EQ(diary->size(), QSize(250, 250));

    CMDIChildWnd* merge = Open("CUpdateWizardDocumentsView", QStringLiteral("Document Mail Merge - Page 1"));
    ASSERT_TRUE(qobject_cast<CChildFrame4*>(merge));
    EXPECT_EQ(merge->pos(), QPoint(1, 1));

    CMDIChildWnd* chart = Open("CChartAgeView", QStringLiteral("Age Profile Chart"));
    // Compares the meta-objects because a qobject_cast to CMDIChildWnd would also succeed for a
    // derived frame; this kind must have exactly the plain class.
    EXPECT_EQ(chart->metaObject(), &CMDIChildWnd::staticMetaObject);
}

// A report form counting how often it is set up.
class StartCountingForm : public CBaseView {
public:
    explicit StartCountingForm(QWidget* parent) : CBaseView(0, parent) { }
    void OnInitialUpdate() override { ++starts; }
    // Shared by all instances, so a test sets it to 0 before the opening it wants to count.
    static inline int starts = 0;
};

// Setting up may happen in the factory or after the frame holds the view, and the two must not
// both happen. A count of 2 would mean the form was set up twice, 0 that neither side did it.
TEST_F(WindowsTest, AFormIsSetUpOnceWhenItsWindowOpens)
{
    const std::pair<const char*, CDocTemplate::ViewFactory> factories[] = {
        {"set up by its factory", ViewFactory<StartCountingForm>()},
        {"set up with its title by its factory",
         [](CDocument*, QWidget* frame) { return CreateTitledView<StartCountingForm>(frame, QStringLiteral("Counted")); }},
        {"set up once its frame holds it", ViewFactory<StartCountingForm>(EViewStart::InFrame)},
    };
    for (const auto& [how, factory] : factories) {
        SCOPED_TRACE(how);
        // Replaces the factory of the previous round; it has to be in place before Open, which
        // builds the view through it.
        ASSERT_TRUE(m_registry.SetViewFactory(u"CRepCar", factory));
        StartCountingForm::starts = 0;
        ASSERT_NE(Open("CRepCar", QStringLiteral("Company Car Report")), nullptr);
        EXPECT_EQ(StartCountingForm::starts, 1);
    }
}

// A window built ahead stays out of sight and unread until its command opens a new window of
// its kind under its title; any other opening makes a window of its own.
TEST_F(WindowsTest, AWindowBuiltAheadIsTheNextNewOneUnderItsTitle)
{
    int made = 0;
    // Counts views built, while StartCountingForm::starts counts views set up. Keeping the two
    // apart shows that a window built ahead exists but has not been initialised.
    ASSERT_TRUE(m_registry.SetViewFactory(u"CEmpSelectView", [&made](CDocument*, QWidget* frame) {
        ++made;
        return new StartCountingForm(frame);
    }));
    StartCountingForm::starts = 0;
    CDocTemplate* lookup = m_registry.FindTemplate(u"CEmpSelectView");
    // Taken from the command itself, because the window kept ready is handed out only for this
    // title.
    const QString title = GetCommandTitle(ID_EMPLOYEE_MAINTENANCE);
    const auto visibleTopLevels = [] {
        QSet<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                shown.insert(w);
        }
        return shown;
    };
    // A snapshot to compare with, since other top-level windows may already be visible when the
    // test starts.
    const QSet<QWidget*> shownBefore = visibleTopLevels();

    m_frame->PrepareCommandWindow(ID_EMPLOYEE_MAINTENANCE);
    // The second call must find the window already kept and build nothing, so made stays at 1.
    m_frame->PrepareCommandWindow(ID_EMPLOYEE_MAINTENANCE);
    EXPECT_EQ(made, 1) << "one is kept";
    EXPECT_EQ(StartCountingForm::starts, 0) << "its view has read nothing";
    EXPECT_TRUE(lookup->GetDocuments().isEmpty());
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(visibleTopLevels(), shownBefore);

    // Takes over the prepared window: made stays at 1 while starts goes from 0 to 1. Only now do
    // the document and the subwindow appear in their lists.
    CMDIChildWnd* opened = Open("CEmpSelectView", title);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(StartCountingForm::starts, 1);
    EXPECT_EQ(lookup->GetDocuments().size(), 1);
    EXPECT_EQ(m_frame->MdiArea()->subWindowList(), QList<QMdiSubWindow*>{opened});
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->windowTitle(), title);

    struct Case {
        const char* how;
        std::function<bool()> open;
        bool keptAfter; // the one built ahead is still there for its command
    };
    // Opening under another title uses up the kept window's place, so the command's title then
    // needs a new build (made is 1). Opening by the key 42 leaves it alone, so the command's title
    // gets it without a build (made is 0).
    const Case others[] = {
        {"under another title", [&] { return Open("CEmpSelectView", QStringLiteral("Holiday Card")) != nullptr; }, false},
        {"by a record's key", [&] { return lookup->OpenDocumentFile(QStringLiteral("42")) != nullptr; }, true},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.how);
        m_frame->PrepareCommandWindow(ID_EMPLOYEE_MAINTENANCE);
        // Reset after preparing, so that the build made ahead is not counted as the other
        // opening's own.
        made = 0;
        ASSERT_TRUE(c.open());
        EXPECT_EQ(made, 1) << "a window of its own";
        made = 0;
        ASSERT_NE(Open("CEmpSelectView", title), nullptr);
        EXPECT_EQ(made, c.keptAfter ? 0 : 1);
    }
}

TEST_F(WindowsTest, WindowsNeverStayMaximised)
{
    CMDIChildWnd* chart = Open("CChartAgeView", QStringLiteral("Chart"));
    chart->showMaximized();
    CMDIChildWnd* lookup = Open("CTabView", QStringLiteral("Title Maintenance"));
    lookup->showMaximized();
    // Delivers the events posted to this window before the check, so that a restore the frame has
    // only queued takes effect first.
    QCoreApplication::sendPostedEvents(lookup);
    EXPECT_FALSE(lookup->isMaximized());
}

// Closing this kind of frame only passes SC_CLOSE to its view; the frame stays until DestroyWindow
// is called, which ends it without asking again.
TEST_F(WindowsTest, MailMergeWizardDecidesItsOwnClose)
{
    CMDIChildWnd* merge = Open("CUpdateWizardDocumentsView", QStringLiteral("Document Mail Merge"));
    // The cast is unchecked and relies on the fixture having installed a StubView as the frame's
    // widget for this kind.
    auto* view = static_cast<StubView*>(merge->widget());
    merge->close();
    Flush();
    ASSERT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(view->m_sysCommands, QList<quintptr>{SC_CLOSE});
    // The wizard agrees and ends its frame.
    merge->DestroyWindow();
    Flush();
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
}

TEST_F(WindowsTest, MinimiseAndRestoreReachTheContents)
{
    CMDIChildWnd* course = Open("CCourseSelectView", QStringLiteral("Course Maintenance - Select Course"));
    auto* view = static_cast<StubView*>(course->widget());
    course->showMinimized();
    course->showNormal();
    // The commands must arrive once each and in this order. The extra parentheses keep the
    // preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(view->m_sysCommands, (QList<quintptr>{SC_MINIMIZE, SC_RESTORE}));

    // The Employee Maintenance window's contents are left alone.
    CMDIChildWnd* open = Open("CEmpSelectView", QStringLiteral(" Open "));
    auto* openView = static_cast<StubView*>(open->widget());
    open->showMinimized();
    open->showNormal();
    EXPECT_TRUE(openView->m_sysCommands.isEmpty());
}

// A close during the fill is refused but remembered in m_bTreeWindowClosing. The employee is not
// forgotten at that point, since the window is still there.
TEST_F(WindowsTest, ClosingDuringTheTreeFillIsRefusedSilently)
{
    CMDIChildWnd* frame = Open("CEmpSelectView", QStringLiteral(" Open "));
    auto* document = qobject_cast<COrvaneDoc*>(frame->GetDocument());
    ASSERT_TRUE(document);
    // An id to recognise later: it must turn up in m_forgotten only after the close that succeeds.
    document->m_nEmpId = 42;
    m_context.m_bTreeFillRunning = true;
    frame->close();
    Flush();
    EXPECT_EQ(m_frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(m_context.m_bTreeWindowClosing);
    EXPECT_TRUE(m_context.m_forgotten.isEmpty());

    m_context.m_bTreeFillRunning = false;
    // The end of the fill does not close the window in this test; close is called a second time,
    // and now it goes through.
    frame->close();
    Flush();
    EXPECT_TRUE(m_frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(m_context.m_forgotten, QList<long>{42}) << "a new card window for the employee may open";
    EXPECT_TRUE(m_registry.FindTemplate(u"CEmpSelectView")->GetDocuments().isEmpty());
}

TEST_F(WindowsTest, ActiveDocumentIsTheActiveWindows)
{
    EXPECT_EQ(COrvaneDoc::GetActive(), nullptr);
    CMDIChildWnd* frame = Open("CTabView", QStringLiteral("Religion Maintenance"));
    EXPECT_EQ(COrvaneDoc::GetActive(), frame->GetDocument());
    // A window that is not a document's has no document.
    m_frame->MdiArea()->setActiveSubWindow(OpenTitled(QStringLiteral("Other")));
    EXPECT_EQ(COrvaneDoc::GetActive(), nullptr);
}

// FindDocument opens a document when none has the given path and otherwise brings the existing one
// forward, so asking for the same path again must not add to the template's documents.
TEST_F(WindowsTest, FindDocumentBringsTheOpenOneForward)
{
    CDocTemplate* applicants = m_registry.FindTemplate(u"CVXApplicantView");
    ASSERT_TRUE(m_registry.FindDocument(applicants, QStringLiteral("APP17")));
    ASSERT_TRUE(m_registry.FindDocument(applicants, QStringLiteral("APP5")));
    ASSERT_EQ(applicants->GetDocuments().size(), 2);
    CDocument* first = applicants->GetDocuments().first();
    EXPECT_EQ(first->GetPathName(), QStringLiteral("APP17"));

    // Minimised, and with APP5 opened after it, so the next call has to restore this window as
    // well as activate it.
    first->GetFrames().first()->showMinimized();
    ASSERT_TRUE(m_registry.FindDocument(applicants, QStringLiteral("APP17")));
    EXPECT_EQ(applicants->GetDocuments().size(), 2) << "the first window again, not a second";
    EXPECT_EQ(m_frame->MdiArea()->currentSubWindow(), first->GetFrames().first());
    EXPECT_FALSE(first->GetFrames().first()->isMinimized());
}

} // namespace
