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
    // of 2024 as its range: its report and its export, by its title.
    std::map<QString, QString> RunEveryReport()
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

KESTRO_ALL_BACKENDS(ReportPageRuleTest);
