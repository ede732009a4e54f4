/*
 * Checks the recruitment action diary and the mail merge queue by driving their views as a user
 * would: open the form, set controls, preview, then compare the lines written with those expected
 * from a small fixed set of actions. RunCases takes a table of form changes and expected lines,
 * while the longer checks open a view by hand. A view gets OnInitialUpdate before its controls are
 * touched, and Preview before its report text is read.
 */
#include "recruitment/RecruitmentDiaryReports.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// Today is Friday 15 March 2024 and ADMIN is signed on. Open actions: Smith's interview
// (14/03, ADMIN, letter queued), Smith's call (15/03, ADMIN, no letter), Jones's letter
// (20/03, ADMIN, letter produced) and Jones's interview (25/03, JB, letter queued); Smith's
// closed offer (01/03) still has its letter queued.
class RecruitmentDiaryReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(u"INSERT INTO [Users] ([Initials], [UserName], [SecLevel]) VALUES ('JB', 'JB', 0)"_s);
        for (const QString& action : {u"Call"_s, u"Interview"_s, u"Letter"_s})
            Exec(u"INSERT INTO [validVXAction] ([Action], [InUse]) VALUES (?, TRUE)"_s, {action});
        for (const QString& doc : {u"Invite"_s, u"Offer"_s, u"Reject"_s})
            Exec(u"INSERT INTO [VXStdDoc] ([Description]) VALUES (?)"_s, {doc});
        StoreOwnersOf(Db(), u"Applicant"_s, {u"V1"_s});
        Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [OtherNames]) VALUES "
             "(1, 'V1', 'Smith', 'Ann', 'J'), (2, 'V1', 'Jones', 'Bob', NULL)"_s);
        // Adds one action row. TemplateAttached follows from doc: a null template, as for the
        // call, stores false, so a row cannot claim a letter without naming one.
        const auto action = [this](long id, long applicant, const QString& ref, const QString& name, const QString& date,
                                   const QString& owner, bool closed, const QVariant& doc, bool queued) {
            Exec(u"INSERT INTO [Applicant_Action] ([ID], [ApplicantID], [VacancyRef], [Action], [ActionDate], [ActionOwner], "
                 u"[Closed], "
                 "[DocTemplate], [TemplateAttached], [NeedToGenerate]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {qlonglong(id), qlonglong(applicant), ref, name, date, owner, closed, doc, !doc.isNull(), queued});
        };
        action(1, 1, u"V1"_s, u"Interview"_s, u"2024-03-14"_s, u"ADMIN"_s, false, u"Invite"_s, true);
        action(2, 2, u"V1"_s, u"Letter"_s, u"2024-03-20"_s, u"ADMIN"_s, false, u"Reject"_s, false);
        // The applicant belongs to V1 but this action names V2. Both reports are expected to print
        // V2, so the reference shown is the action's own.
        action(3, 2, u"V2"_s, u"Interview"_s, u"2024-03-25"_s, u"JB"_s, false, u"Invite"_s, true);
        action(4, 1, u"V1"_s, u"Letter"_s, u"2024-03-01"_s, u"ADMIN"_s, true, u"Offer"_s, true);
        action(5, 1, u"V1"_s, u"Call"_s, u"2024-03-15"_s, u"ADMIN"_s, false, Null(), false);
    }
};

TEST_P(RecruitmentDiaryReportsTest, TheDiaryListsTheOpenActionsDueByTheDateChosen)
{
    using View = CVXRepApplicantActionDiary;
    // The applicant reads "(id) Surname, Forename OtherNames". Where OtherNames is NULL the text
    // ends after the forename, with no stray space.
    const QString smithInterview = u"14/03/2024|Interview|V1|(1) Smith, Ann J|ADMIN|"_s;
    const QString smithCall = u"15/03/2024|Call|V1|(1) Smith, Ann J|ADMIN|"_s;
    const QString jonesLetter = u"20/03/2024|Letter|V1|(2) Jones, Bob|ADMIN|"_s;
    RunCases<View>({
        {"own actions of the next five working days (as the form opens)", nullptr, {smithInterview, smithCall, jonesLetter}},
        {"every owner up to a date",
         [](View& v) {
             Choose(v, View::IDC_DIARY_OWNER, kAllChoice);
             v.SetDlgItemText(CReportView::IDC_REPORT_DATE, u"25/03/2024"_s);
         },
         {smithInterview, smithCall, jonesLetter, u"25/03/2024|Interview|V2|(2) Jones, Bob|JB|"_s}},
        {"overdue",
         [](View& v) { v.CheckDlgButton(View::IDC_UP_TO, 0), v.CheckDlgButton(View::IDC_OVERDUE, 1); },
         {smithInterview}},
        {"today",
         [](View& v) {
             // Both boxes are set so that just one way of choosing dates is in force. Zero working
             // days from Friday 15/03 ends on that same day, but nothing bounds the start, so the
             // open action of 14/03 still shows beside the call of 15/03.
             v.CheckDlgButton(View::IDC_UP_TO, 0), v.CheckDlgButton(View::IDC_NEXT_DAYS, 1);
             v.SetDlgItemText(View::IDC_WORKING_DAYS, u"0"_s);
         },
         {smithInterview, smithCall}},
        {"one action", [](View& v) { Choose(v, View::IDC_DIARY_ACTION, u"Call"_s); }, {smithCall}},
    });
    View view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view));
    // Five working days after Friday 15/03 skip the weekend of the 16th and 17th and end on Friday
    // 22/03, the date in the title.
    EXPECT_EQ(Lines(view, u"#T#"_s),
              (QStringList{u"Kestro 100% Test Ltd"_s, u"Recruitment Action Diary Dates Until - 22/03/2024"_s}));
    EXPECT_EQ(view.GetDlgItem(CBaseView::IDC_EXPORT), nullptr);

    // Declared after the preview, so that the one message expected below is that of the emptied
    // date box.
    ScriptedMessages messages;
    view.SetDlgItemText(CReportView::IDC_REPORT_DATE, QString());
    EXPECT_FALSE(view.UpdateData(true));
    EXPECT_EQ(messages.Texts(), QStringList{u"Invalid date."_s});
}

// The queue goes by NeedToGenerate, not by whether the action is open. Of ADMIN's three rows with
// a template, the Invite and the closed Offer are queued and listed, while the Reject has been
// produced and stays out.
TEST_P(RecruitmentDiaryReportsTest, TheQueueListsTheLettersStillToBeMadeOncePerPrint)
{
    using View = CVXRepMailMergeQueue;
    RunCases<View>({
        {"own letters (as the form opens)",
         nullptr,
         {u"Invite|V1|(1) Smith, Ann J|ADMIN|"_s, u"Offer|V1|(1) Smith, Ann J|ADMIN|"_s}},
        {"every owner",
         [](View& v) { Choose(v, View::IDC_QUEUE_OWNER, kAllChoice); },
         {u"Invite|V1|(1) Smith, Ann J|ADMIN|"_s, u"Invite|V2|(2) Jones, Bob|JB|"_s, u"Offer|V1|(1) Smith, Ann J|ADMIN|"_s}},
        {"one template",
         [](View& v) { Choose(v, View::IDC_QUEUE_OWNER, kAllChoice), Choose(v, View::IDC_QUEUE_TEMPLATE, u"Offer"_s); },
         {u"Offer|V1|(1) Smith, Ann J|ADMIN|"_s}},
    });
    // A template's name is matched as it stands: its "_" is no wildcard that finds "Offer" too.
    Exec(u"INSERT INTO [VXStdDoc] ([Description]) VALUES ('Of_er')"_s);
    Exec(u"INSERT INTO [Applicant_Action] ([ID], [ApplicantID], [VacancyRef], [Action], [ActionOwner], [Closed], [DocTemplate], "
         "[TemplateAttached], [NeedToGenerate]) VALUES (6, 2, 'V2', 'Letter', 'JB', FALSE, 'Of_er', TRUE, TRUE)"_s);
    RunCases<View>({
        {"a template named with _",
         [](View& v) { Choose(v, View::IDC_QUEUE_OWNER, kAllChoice), Choose(v, View::IDC_QUEUE_TEMPLATE, u"Of_er"_s); },
         {u"Of_er|V2|(2) Jones, Bob|JB|"_s}},
    });
    // Nor is a "?" picked from the list: "Offer?" finds its own letters, not those of "OfferA".
    for (const auto& [id, doc] : {std::pair{7, u"Offer?"_s}, std::pair{8, u"OfferA"_s}}) {
        Exec(u"INSERT INTO [VXStdDoc] ([Description]) VALUES (?)"_s, {doc});
        Exec(u"INSERT INTO [Applicant_Action] ([ID], [ApplicantID], [VacancyRef], [Action], [ActionOwner], [Closed], "
             "[DocTemplate], [TemplateAttached], [NeedToGenerate]) VALUES (?, 2, 'V2', 'Letter', 'JB', FALSE, ?, TRUE, TRUE)"_s,
             {qlonglong(id), doc});
    }
    RunCases<View>({
        {"a template named with ?",
         [](View& v) { Choose(v, View::IDC_QUEUE_OWNER, kAllChoice), Choose(v, View::IDC_QUEUE_TEMPLATE, u"Offer?"_s); },
         {u"Offer?|V2|(2) Jones, Bob|JB|"_s}},
    });

    // Many letters over several pages: the report is written once, and every page is drawn
    // from it.
    for (long id = 10; id < 60; ++id)
        Exec(u"INSERT INTO [Applicant_Action] ([ID], [ApplicantID], [VacancyRef], [Action], [ActionOwner], [Closed], "
             u"[DocTemplate], "
             "[TemplateAttached], [NeedToGenerate]) VALUES (?, 2, 'V3', 'Letter', 'ADMIN', FALSE, 'Reject', TRUE, TRUE)"_s,
             {qlonglong(id)});
    View view;
    view.OnInitialUpdate();
    ASSERT_TRUE(Preview(view, 4000));
    const QString written = view.GetReportText();
    EXPECT_GT(view.m_nMaxPage, 2);
    // The 50 letters with ids 10 to 59, plus the Invite and the Offer from SetUp, make 52. The
    // form opens on ADMIN's letters, so JB's rows are not counted.
    EXPECT_EQ(Lines(view).size(), 52);
    // One title per page: had drawing a page written the report again, the text would hold more
    // titles than m_nMaxPage.
    EXPECT_EQ(written.count(u"#T#Recruitment Mail Merge Letters\n"_s), view.m_nMaxPage);
}

TEST_P(RecruitmentDiaryReportsTest, TheHeadsCleanTheCompanyName)
{
    // A company name holding line ends cannot add a line to either head.
    m_host.companyName = u"Acme\r\n#T#FORGED\fLtd"_s;
    // The "\r\n" becomes one space and the "\f" another. The inner "#T#" stays as plain text,
    // since it marks a title only at the start of a line.
    const QStringList titles{u"Acme #T#FORGED Ltd"_s};
    CVXRepApplicantActionDiary diary;
    diary.OnInitialUpdate();
    ASSERT_TRUE(Preview(diary));
    EXPECT_EQ(Lines(diary, u"#T#"_s).mid(0, 1), titles) << diary.GetReportText().toStdString();
    // A form feed separates pages in the report text, so finding none shows that the name added no
    // page break to this one-page report.
    EXPECT_FALSE(diary.GetReportText().contains(u'\f'));
    CVXRepMailMergeQueue queue;
    queue.OnInitialUpdate();
    ASSERT_TRUE(Preview(queue));
    EXPECT_EQ(Lines(queue, u"#T#"_s), (titles + QStringList{u"Recruitment Mail Merge Letters"_s}))
        << queue.GetReportText().toStdString();
    EXPECT_FALSE(queue.GetReportText().contains(u'\f'));
}

KESTRO_ALL_BACKENDS(RecruitmentDiaryReportsTest);
