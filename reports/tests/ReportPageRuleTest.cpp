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

namespace {

// One stored row of a table the employee window lists on a tab of its own.
struct ListedRow {
    QString table;
    EEmpPage page;
    QString marker; // in every text the row holds
};

} // namespace

// Every report of the Reports menu, run by a user whose profile hides one tab of the employee
// window, shows no value of a row that tab lists. Each table a tab lists (as the employee
// window declares it) holds one row of Ash's, its texts marked with a text of its own.
class ReportPageRuleTest : public SmallCompanyReportsTest {
protected:
    void SetUp() override
    {
        SmallCompanyReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetEmployee(1, u"[dateemploy] = '2020-01-06'"_s, {});
        RegisterReportsArea(m_context);
        for (const SchemaTableDefinition& table : KestroSchemaDefinition().Tables()) {
            const std::optional<EEmpPage> page = EmpPageListing(table.name);
            if (!page)
                continue;
            const QString marker = u"Qz%1q"_s.arg(m_rows.size() + 10);
            QStringList columns;
            QVariantList values;
            for (const SchemaColumnDefinition& column : table.columns) {
                const QString type = column.definition.section(u' ', 0, 0).section(u'(', 0, 0).toUpper();
                const QString name = column.name.toLower();
                QVariant value;
                if (name == u"empid"_s)
                    value = qlonglong(1);
                else if (type == u"TEXT"_s || type == u"MEMO"_s)
                    value = marker;
                else if (type == u"DATE"_s)
                    // Begun in the range the forms are given, and running on.
                    value = name.contains(u"to"_s) || name.contains(u"end"_s) || name.contains(u"return"_s)
                        ? QVariant()
                        : QVariant(u"2024-02-01"_s);
                else if (type == u"BOOL"_s)
                    value = true;
                else if (type == u"DOUBLE"_s || type == u"INT"_s || type == u"LONG"_s || type == u"CURRENCY"_s)
                    value = 2;
                if (!value.isValid())
                    continue;
                columns << u'[' + column.name + u']';
                values << value;
            }
            Exec(u"INSERT INTO ["_s + table.name + u"] ("_s + columns.join(u", "_s) + u") VALUES ("_s
                     + QStringList(values.size(), u"?"_s).join(u", "_s) + u')',
                 values);
            m_rows.push_back({table.name, *page, marker});
        }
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
    std::vector<ListedRow> m_rows;
};

TEST_P(ReportPageRuleTest, NoReportShowsAValueOfAHiddenTab)
{
    // Shown, each row's texts are in some report: the reports read every table here.
    QSet<QString> seen;
    for (const auto& [title, output] : RunEveryReport())
        for (const ListedRow& row : m_rows)
            if (output.contains(row.marker))
                seen.insert(row.table);
    for (const ListedRow& row : m_rows)
        EXPECT_TRUE(seen.contains(row.table)) << row.table.toStdString() << " is in no report";

    for (const EEmpPage page : EmpListingPages()) {
        const QString column = QString::fromLatin1(EmpPageSpecOf(page).profileColumn);
        const QString initials = u"U"_s + QString::number(int(page));
        AddRestrictedUser(initials, 0, {{kAllCode, kAllCode}}, [&](CProfileSet& set) { set.SetFlag(column, 1); });
        SignOn(initials);
        for (const auto& [title, output] : RunEveryReport())
            for (const ListedRow& row : m_rows)
                if (ProfileHidesEmpPage(row.page, [&](const QString& c) { return c == column ? 1 : 0; })) {
                    EXPECT_FALSE(output.contains(row.marker)) << title.toStdString() << " shows " << row.table.toStdString()
                                                              << " with " << column.toStdString() << " hidden";
                }
        SignOn(u"ADMIN"_s);
    }
}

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
