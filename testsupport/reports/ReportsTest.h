#pragma once

#include "reportengine/ReportExporter.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportView.h"
#include "reportengine/tests/RecordingDC.h"

#include "framework/RecordExchange.h"
#include "framework/ShellContext.h"
#include "platform/ui/Dialog.h"
#include "session/DeptLoc.h"
#include "session/HiddenColumnRule.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "testsupport/GlobalsScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// The application's side of the report engine in a test: a private directory of the
// test's own, a company name, and print preview written to a PDF file.
class ReportsTestHost : public CReportHost {
public:
    QString PrivateDirectory() const override { return dir.filePath(QStringLiteral("private")); }
    QString CompanyName() const override { return companyName; }
    void RunPrintPreview(CBaseView& view) override
    {
        ++previews;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPath());
        view.PrintJob(printer, CBaseView::PrintMode::Preview);
    }
    QString PdfPath() const { return dir.filePath(QStringLiteral("preview.pdf")); }
    QTemporaryDir dir;
    QString companyName = QStringLiteral("Kestro 100% Test Ltd");
    int previews = 0;
};

// The fixture of every area's report tests: a report is tested with a table of cases
// (ReportCase, RunCases) on a small database, on a recording device with known line
// heights, its export read back through Exported.

// One case of a report's table: the form as the user sets it, the report's rows ("#L#",
// tag removed, repeat markers kept) and its page count on the given page height.
template <typename View>
struct ReportCase {
    const char* name;
    std::function<void(View&)> form;
    QStringList rows;
    int pages = 1;
};

// A database with the whole schema, ADMIN signed on without a profile, today pinned to
// 15 March 2024, the report engine writing into the test's own directory, and the rules
// start-up installs that the reports ask (the page rule).
class ReportsTest : public DatabaseTest {
public:
    // What start-up installs for the reports: each test program of an area that reaches the
    // employee area sets it once (reports/tests/StartupRules.cpp, RegisterHiddenColumnRule), and
    // every test starts with it installed and ends without it. Areas below the employee area
    // (recruitment) cannot reach the rule, and none of their reports reads an employee's column.
    static std::function<void()>& StartupRules()
    {
        static std::function<void()> rules;
        return rules;
    }

protected:
    // The line heights of the recording device: a font of height h measures h + h/6 + h/30.
    static constexpr int L = 144; // normal, bold, heading, footer
    static constexpr int T = 335; // title
    static constexpr int E = 239; // criteria and section lines

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterValidationStrings();
        if (StartupRules())
            StartupRules()();
        SignOn(QStringLiteral("ADMIN"));
        m_previous = CReportHost::Install(&m_host);
        CReportView::SetToday(QDate(2024, 3, 15));
    }
    void TearDown() override
    {
        CReportView::SetToday(QDate());
        CReportView::SetNow(QDateTime());
        Session().SignOff();
        SetHiddenColumnRule({});
        CReportHost::Install(m_previous);
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }

    void SignOn(const QString& initials)
    {
        Session().SetUserInitials(initials);
        Session().SetUserName(initials);
        ASSERT_TRUE(Session().ReloadProfile());
    }

    // A user restricted to `rows` at security level `level`, whose profile hides the notes
    // categories given.
    void AddUser(const QString& initials, int level, const std::vector<CAccessRow>& rows, const QStringList& hiddenNotes = {})
    {
        const QString profile = QStringLiteral("P") + initials;
        CProfileSet set;
        ASSERT_TRUE(CBaseSet::OpenSet(QStringLiteral("[v-profile] where 1 = 0"), &set, CRecordset::dynaset, CRecordset::none));
        set.AddNew();
        set.m_Profile = profile;
        set.m_ProfileDesc = QStringLiteral("Test");
        ASSERT_TRUE(set.SafeUpdate());
        Exec(QStringLiteral(
                 "INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) VALUES (?, ?, NULL, ?, ?)"),
             {initials, initials, profile, level});
        for (const CAccessRow& row : rows)
            Exec(QStringLiteral("INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES (?, ?, ?)"),
                 {initials, row.dept, row.loc});
        for (const QString& category : hiddenNotes)
            Exec(QStringLiteral("INSERT INTO [v-notesprofile] ([Profile], [NotesCat]) VALUES (?, ?)"), {profile, category});
    }

    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }

    static QVariant Null() { return QVariant(QMetaType(QMetaType::QString)); }
    static QVariant OrNull(const QString& text) { return text.isNull() ? Null() : QVariant(text); }

    void AddDept(const QString& code, const QString& description)
    {
        Exec(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc]) VALUES (?, ?)"), {code, description});
    }
    void AddLoc(const QString& code, const QString& description)
    {
        Exec(QStringLiteral("INSERT INTO [v-loc] ([LocCode], [LocDesc]) VALUES (?, ?)"), {code, description});
    }
    // The departments and the location most report tests start from: D1 "Sales", D2
    // (`second`, "Stores" unless said) and L1 "Leeds", where AddEmployee puts an employee.
    void AddDeptsAndLeeds(const QString& second = QStringLiteral("Stores"))
    {
        AddDept(QStringLiteral("D1"), QStringLiteral("Sales"));
        AddDept(QStringLiteral("D2"), second);
        AddLoc(QStringLiteral("L1"), QStringLiteral("Leeds"));
    }
    // An employee; a null code is stored as NULL, an empty one as "". One stored already as the
    // owner of a training row gets these values.
    void AddEmployee(long id, const QString& surname, const QString& dept = QStringLiteral("D1"),
                     const QString& loc = QStringLiteral("L1"), bool left = false, int secLevel = 0)
    {
        Exec(QStringLiteral(
                 "INSERT INTO [Employee] ([empid]) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM [Employee] WHERE [empid] = ?)"),
             {qlonglong(id), qlonglong(id)});
        Exec(QStringLiteral("UPDATE [Employee] SET [Surname] = ?, [Firstname] = ?, [DeptCode] = ?, [LocCode] = ?, [left] = ?, "
                            "[SecLevel] = ? WHERE [empid] = ?"),
             {surname, QStringLiteral("Ann"), OrNull(dept), OrNull(loc), left, secLevel, qlonglong(id)});
    }
    // The small company most report tests read: Ash in Sales at Leeds, Bell who has left,
    // Cole without a department and Dunn in the second department.
    void AddFourEmployees()
    {
        AddEmployee(1, QStringLiteral("Ash"));
        AddEmployee(2, QStringLiteral("Bell"), QStringLiteral("D1"), QStringLiteral("L1"), true);
        AddEmployee(3, QStringLiteral("Cole"), QString());
        AddEmployee(4, QStringLiteral("Dunn"), QStringLiteral("D2"));
    }
    void SetEmployee(long id, const QString& assignments, const QVariantList& values)
    {
        Exec(QStringLiteral("UPDATE [Employee] SET ") + assignments + QStringLiteral(" WHERE [empid] = ?"),
             values + QVariantList{qlonglong(id)});
    }

    // Runs the view's writer as a preview does, on pages `pageHeight` thousandths of an inch
    // high, and draws every page on a recording device; false when the form refused.
    bool Preview(CBaseView& view, int pageHeight = 10000)
    {
        if (!view.UpdateData(true))
            return false;
        CRecordingDC dc;
        CPrintInfo info;
        info.m_rectDraw.right = 10000;
        info.m_rectDraw.bottom = -pageHeight;
        view.m_bRegenerate = true;
        view.RunPrintLoop(dc, info, [&dc] { dc.NewPage(); });
        return view.HasReport();
    }
    // Runs each case on a view of its own: the form set, the preview run, then the rows
    // and the page count compared, the case's name and the report's text in any failure.
    template <typename View>
    void RunCases(const std::vector<ReportCase<View>>& cases, int pageHeight = 10000)
    {
        for (const auto& c : cases) {
            View view;
            view.OnInitialUpdate();
            if (c.form)
                c.form(view);
            ASSERT_TRUE(Preview(view, pageHeight)) << c.name;
            EXPECT_EQ(Lines(view), c.rows) << c.name << "\n" << view.GetReportText().toStdString();
            EXPECT_EQ(view.m_nMaxPage, c.pages) << c.name;
        }
    }

    // The report's lines of one kind ("#L#", "#B#", ...), tags removed.
    static QStringList Lines(const CBaseView& view, const QString& tag = QStringLiteral("#L#"))
    {
        QStringList out;
        for (const QString& line : view.GetReportText().split(u'\n'))
            if (line.startsWith(tag))
                out << line.mid(3);
        return out;
    }
    // The export of the report as the Export button writes it: criteria and captions left
    // out, cells separated by "|" and text unquoted, so that the tables read as the
    // report's own lines.
    QStringList Exported(CBaseView& view)
    {
        const QString path = m_host.dir.filePath(QStringLiteral("export.txt"));
        CExportOptions options;
        options.criteria = false;
        options.separator = u'|';
        if (!view.UpdateData(true) || !view.ExportTo(path, options))
            return {QStringLiteral("(no export)")};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(unreadable)")};
        QStringList lines = QString::fromUtf8(file.readAll()).remove(u'"').split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    static void Choose(CBaseView& view, int id, const QString& text)
    {
        auto* combo = view.Item<QComboBox>(id);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    ReportsTestHost m_host;
    CReportHost* m_previous = nullptr;
};

// The report tests on the small company (AddDeptsAndLeeds, AddFourEmployees), run as from the
// main window with no employee's window active: the parameter block's record id is 0 until a
// test sets it, and is put back when the test ends.
class SmallCompanyReportsTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_globals.Keep([] { return ViewParams().GetRecordId(); }, [](long id) { ViewParams().SetRecordId(id); });
        ViewParams().SetRecordId(0);
        AddDeptsAndLeeds();
        AddFourEmployees();
    }
    void TearDown() override
    {
        m_globals.Restore();
        ReportsTest::TearDown();
    }

    TestGlobalsScope m_globals;
};

inline const QString kRepeat = QString(ReportFormat::kRepeatMarker);
// Cells whose first one repeats the line above (the report shows it empty).
inline QString Repeated(const QString& cells)
{
    return kRepeat + cells;
}
