#include "reports/ReportsRegistration.h"

#include "testsupport/reports/ReportsTest.h"

#include "employee/EmpWindowRules.h"
#include "framework/CommandTable.h"
#include "schema/Schema.h"
#include "schema/SchemaDefinition.h"
#include "testsupport/RecordingAreaContext.h"

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Every report of the Reports menu, run by a user whose profile hides a page of the employee
// window, prints no column of the employee's own rows that page shows. (The rows of the tabs,
// through every menu's commands, are MenuPageRuleTest's, with the whole program.)
class ReportPageRuleTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetEmployee(1, u"[dateemploy] = '2020-01-06'"_s, {});
        RegisterReportsArea(m_context);
    }
    // Each report of the menu that writes a report, run on its form as it opens with the whole
    // of 2024 as its range: its report and its export, by its title. `byDepartment`: those that
    // split their figures by department, split so; the others as they open.
    std::map<QString, QString> RunEveryReport(bool byDepartment = false)
    {
        std::map<QString, QString> outputs;
        ScriptedMessages messages;
        for (const CCommandSpec& command : ReportsCommands()) {
            if (!command.pszView)
                continue;
            const auto factory = m_context.views.find(QString::fromLatin1(command.pszView));
            if (factory == m_context.views.end())
                continue;
            m_context.title = QString::fromLatin1(command.pszTitle);
            std::unique_ptr<QWidget> widget(factory->second(nullptr, nullptr));
            auto* view = dynamic_cast<CReportView*>(widget.get());
            if (!view)
                continue;
            view->SetDlgItemText(CReportView::IDC_START, u"01/01/2024"_s);
            view->SetDlgItemText(CReportView::IDC_END, u"31/12/2024"_s);
            if (byDepartment && view->GetDlgItem(CReportView::IDC_LEVEL_DEPT))
                view->Click(CReportView::IDC_LEVEL_DEPT);
            QString& output = outputs[m_context.title];
            if (Preview(*view))
                output = view->GetReportText() + u'\n' + Exported(*view).join(u'\n');
        }
        return outputs;
    }

    RecordingAreaContext m_context;
};

// The employee's own columns a page shows, each text that can hold a marker: every report
// prints none of them to a user whose profile hides that page, the department and location
// too (printed empty), while the report still lists the employee.
TEST_P(ReportPageRuleTest, NoReportShowsAColumnOfAHiddenPage)
{
    std::map<QString, QString> markers; // column (lower case) -> its marker
    std::map<QString, QString> tableOf; // column (lower case) -> [Employee] or [Employee2]
    for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
        if (table.name.compare(u"Employee"_s, Qt::CaseInsensitive) != 0
            && table.name.compare(u"Employee2"_s, Qt::CaseInsensitive) != 0)
            continue;
        for (const SchemaColumnDefinition& column : table.columns) {
            const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
            const bool text = type == u"MEMO"_s || (type == u"TEXT"_s && (column.TextLength() == 0 || column.TextLength() >= 5));
            if (text)
                tableOf[column.name.toLower()] = table.name;
        }
    }
    // The pages that hide columns of the employee's own rows, each with those columns.
    std::vector<std::pair<QString, QSet<QString>>> pages;
    for (const EmpPageSpec& spec : EmpPageTable()) {
        const char* column = EmpPageColumnsSetting(spec.page);
        if (!column)
            continue;
        const QString setting = QString::fromLatin1(column);
        const QSet<QString> hidden = HiddenEmployeeColumns([&](const QString& c) { return c == setting ? 1 : 0; });
        if (!hidden.isEmpty())
            pages.emplace_back(setting, hidden);
    }
    ASSERT_FALSE(pages.empty());
    for (const auto& [setting, hidden] : pages)
        for (const QString& column : hidden)
            if (tableOf.contains(column) && !markers.contains(column))
                markers[column] = u"Kc%1k"_s.arg(markers.size() + 10);
    // Ash, and Bell who left in the range, hold every marker.
    SetEmployee(2, u"[dateleft] = '2024-03-01'"_s, {});
    QStringList columns2;
    QVariantList values2;
    for (const auto& [column, marker] : markers) {
        if (tableOf[column].compare(u"Employee2"_s, Qt::CaseInsensitive) != 0) {
            for (const long id : {1L, 2L})
                SetEmployee(id, u'[' + column + u"] = ?"_s, {marker});
        } else {
            columns2 << u'[' + column + u']';
            values2 << marker;
        }
    }
    for (const qlonglong id : {1LL, 2LL}) {
        Exec(u"DELETE FROM [Employee2] WHERE [empid] = ?"_s, {id});
        Exec(u"INSERT INTO [Employee2] ([empid]"_s + (columns2.isEmpty() ? QString() : u", "_s + columns2.join(u", "_s))
                 + u") VALUES (?"_s + QString(u", ?"_s).repeated(values2.size()) + u')',
             QVariantList{id} + values2);
    }

    // Shown, the markers are found: the reports print the address, next of kin, doctor, work
    // and leaving details (no report prints a licence number or a picture's file, say).
    {
        QSet<QString> seen;
        for (const auto& [title, output] : RunEveryReport())
            for (const auto& [column, marker] : markers)
                if (output.contains(marker))
                    seen.insert(column);
        for (const QString& column :
             {u"homeadd1"_s, u"nok1name"_s, u"doctorsname"_s, u"employtype"_s, u"deptcode"_s, u"intextno"_s, u"leavereas"_s})
            EXPECT_TRUE(seen.contains(column)) << column.toStdString() << " is in no report";
    }

    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& [setting, hidden] = pages[i];
        const QString initials = u"H%1"_s.arg(i);
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(setting, 1); });
        SignOn(initials);
        bool listed = false; // Ash is still in the reports
        for (const bool byDepartment : {false, true})
            for (const auto& [title, output] : RunEveryReport(byDepartment)) {
                listed = listed || output.contains(u"Ash"_s);
                for (const auto& [column, marker] : markers)
                    if (hidden.contains(column)) {
                        EXPECT_FALSE(output.contains(marker))
                            << title.toStdString() << (byDepartment ? " by department" : "") << " shows [" << column.toStdString()
                            << "] with " << setting.toStdString() << " hidden";
                    }
            }
        EXPECT_TRUE(listed) << setting.toStdString();
        SignOn(u"ADMIN"_s);
    }
}

KESTRO_ALL_BACKENDS(ReportPageRuleTest);
