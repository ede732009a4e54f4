#pragma once

// What the employee page tests share: a database with the employee tables, a signed-on
// user with an access profile, and an employee document holding an employee's rows.
#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpViewDetail.h"
#include "employee/EmployeeStore.h"
#include "framework/AppHooks.h"
#include "framework/BaseSet.h"
#include "framework/BaseWindows.h"
#include "platform/db/SchemaRunner.h"
#include "platform/ui/Dialog.h"
#include "session/ProfileSet.h"
#include "testsupport/ProgramScope.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/TestPrinting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

class EmpPageTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The payroll export's employees and the salary bands and shifts belong to areas not
        // built yet; the pages read them when a database has them.
        AddMissingTable(u"[PIEmployee]"_s,
                        u"CREATE TABLE [PIEmployee] ([empid] LONG NOT NULL, [Surname] TEXT(255), [PayrollID] TEXT(255))"_s);
        AddMissingTable(u"[v-salaryband]"_s,
                        u"CREATE TABLE [v-salaryband] ([salaryband] TEXT(255) NOT NULL, [description] TEXT(255), "
                        "[lowersalarylimit] DOUBLE, [uppersalarylimit] DOUBLE, [inuse] BOOL, [payperiod] TEXT(255), "
                        "PRIMARY KEY ([salaryband]))"_s);
        AddMissingTable(u"[v-shift]"_s,
                        u"CREATE TABLE [v-shift] ([ShiftCode] TEXT(255) NOT NULL, [Description] TEXT(255), "
                        "[InUse] BOOL, PRIMARY KEY ([ShiftCode]))"_s);
        SignOnAs(u"ADMIN"_s);
    }
    void TearDown() override
    {
        Session().Profile().Close();
        CModalDriver::Clear();
        DatabaseTest::TearDown();
    }

    void AddMissingTable(const QString& name, const QString& create)
    {
        if (!Db().TableExists(name))
            CSchemaRunner::Apply(Db(), {SchemaFile{u"test"_s, create}});
    }
    void Exec(const QString& sql, const QVariantList& values = {}) { Db().ExecuteSQL(sql, values); }
    QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return Db().ScalarQuery(sql, values); }
    int Count(const QString& sql, const QVariantList& values = {}) { return Scalar(sql, values).toInt(); }
    // A stored date column as "yyyy-mm-dd" (empty for NULL).
    QString StoredDate(const QString& sql, const QVariantList& values = {}) { return Scalar(sql, values).toString().left(10); }

    // Signs a user on with a profile whose flags `flags` sets (ADMIN: no profile at all),
    // a security level and department/location rows.
    void SignOnAs(const QString& initials, const std::function<void(CProfileSet&)>& flags = {}, int level = 0,
                  const std::vector<std::pair<QString, QString>>& access = {{u"<<ALL>>"_s, u"<<ALL>>"_s}})
    {
        if (initials != u"ADMIN") {
            std::vector<CAccessRow> rows;
            for (const auto& [dept, loc] : access)
                rows.push_back({dept, loc});
            AddRestrictedUser(initials, level, rows, flags);
        }
        Session().SetUserInitials(initials);
        ASSERT_TRUE(Session().Profile().LoadForUser(initials));
    }

    // An employee row with the columns given (names as in [Employee]).
    void AddEmployee(long id, const QString& surname, const QString& firstName, QVariantMap columns = {})
    {
        // As the program writes a row: a current employee holds FALSE, not NULL.
        if (!columns.contains(u"left"_s))
            columns.insert(u"left"_s, false);
        QString names = u"[empid], [Surname], [Firstname]"_s;
        QString marks = u"?, ?, ?"_s;
        QVariantList values = {qlonglong(id), surname, firstName};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names += u", ["_s + it.key() + u']';
            marks += u", ?"_s;
            values << it.value();
        }
        Exec(u"INSERT INTO [Employee] (%1) VALUES (%2)"_s.arg(names, marks), values);
        Exec(u"INSERT INTO [Employee2] ([empid]) VALUES (?)"_s, {qlonglong(id)});
    }
    void AddCodes(const QString& table, const QStringList& codes)
    {
        for (const QString& code : codes)
            Exec(u"INSERT INTO %1 ([keyfield]) VALUES (?)"_s.arg(table), {code});
    }

    // The document of an opened employee, as the employee window holds it.
    std::unique_ptr<CEmpDoc> OpenDocument(long id)
    {
        auto doc = std::make_unique<CEmpDoc>();
        QString error;
        EXPECT_TRUE(LoadEmployee(id, doc->m_set, doc->m_set2, nullptr, &error)) << error.toStdString();
        doc->m_nEmpID = id;
        doc->m_strMode = u"OPEN"_s;
        return doc;
    }
    // The document of a new employee being entered.
    std::unique_ptr<CEmpDoc> NewDocument()
    {
        auto doc = std::make_unique<CEmpDoc>();
        QString error;
        EXPECT_TRUE(OpenEmployeeSetsForNew(doc->m_set, doc->m_set2, &error)) << error.toStdString();
        doc->m_strMode = u"NEW"_s;
        return doc;
    }
    // Writes the document's employee as the employee window's save does, with the pages given.
    EmployeeSaveResult Save(CEmpDoc& doc, const std::vector<CBasePage*>& pages)
    {
        // The pages' questions first, with no transaction open.
        for (CBasePage* page : pages)
            if (auto* asking = dynamic_cast<CEmpPageBase*>(page); asking && !asking->AskBeforeSave())
                return {};
        EmployeeSaveRequest request;
        request.newEmployee = doc.IsNew();
        request.typedId = doc.IsNew() ? doc.m_nEmpID : 0;
        request.writePages = [&doc, pages](CTransaction&, long empId) -> CResult {
            doc.m_nEmpID = empId;
            for (CBasePage* page : pages)
                page->SaveToRecord();
            doc.m_set.m_empid = empId;
            doc.m_set2.m_empid = empId;
            return {};
        };
        return WriteEmployee(doc.m_set, doc.m_set2, request);
    }

    static QString Today(int days = 0) { return QDate::currentDate().addDays(days).toString(u"dd/MM/yyyy"_s); }
    static QString Stored(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s); }

    // What a user does: picks the entry of a combo box that shows the text.
    template <typename Page>
    static void Choose(Page& page, int id, const QString& text)
    {
        auto* combo = page.template Item<QComboBox>(id);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // Empties an edit and types the text into it.
    template <typename Page>
    static void Type(Page& page, int id, const QString& text)
    {
        auto* edit = page.template Item<QLineEdit>(id);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    TestProgramScope m_program;
};

// Adds an employee's window made the working one, as when a user works on its tabs.
class EmpWindowTest : public EmpPageTest {
protected:
    void TearDown() override
    {
        CloseWorkingView();
        AppHooks() = CAppHooks();
        EmpPageTest::TearDown();
    }
    void OpenWorkingView(long id)
    {
        AppHooks().activeEmployeeId = [id] { return id; };
        m_doc = OpenDocument(id);
        m_view = std::make_unique<CEmpView>(m_doc.get());
        m_scope = std::make_unique<EmpViewDetail::CWorkingViewScope>(m_view.get());
    }
    void CloseWorkingView()
    {
        m_scope.reset();
        m_view.reset();
        m_doc.reset();
    }

    std::unique_ptr<CEmpDoc> m_doc;
    std::unique_ptr<CEmpView> m_view;
    std::unique_ptr<EmpViewDetail::CWorkingViewScope> m_scope;
};
