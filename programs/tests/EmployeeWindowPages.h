#pragma once

// The employee window as the start-up tests open it on a stored employee, and its list pages
// one by one, as start-up builds its page table.
#include "app/tests/AccessFixture.h"
#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeWindows.h"
#include "employee/HistoryRecordDlg.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/ListCtrlEX.h"
#include "holidays/HolYearDlg.h"
#include "holidays/HolidayDlg.h"
#include "programs/OrvaneStartup.h"
#include "programs/tests/AdminSignOn.h"
#include "programs/tests/FillAsAPerson.h"
#include "testsupport/TestDatabase.h"
#include "training/CourseSelection.h"

#include <QComboBox>
#include <QDate>
#include <QStringList>

#include <functional>

// The program started and ADMIN signed on, employee `empId`'s window open: its view, null
// when it did not open.
inline CEmpView* StartWithEmployeeOpen(COrvaneStartup& startup, long empId)
{
    SignOnAdminWhenAsked();
    if (!startup.InitInstance({QStringLiteral("orvane"), CAppDatabase::GetDataSourceName()}))
        return nullptr;
    OpenEmployee(empId);
    CEmpDoc* document = OpenEmployeeWindows().Find(empId);
    return document ? document->GetView() : nullptr;
}

// Each list page of a stored employee's window, made the active page, in the order of the
// window's page table.
inline void ForEachListPage(CEmpView* view, const std::function<void(const EmpPageSpec& spec, CBasePage* page)>& visit)
{
    for (const EmpPageSpec& spec : EmpPageTable()) {
        CBasePage* page = view->GetPage(spec.page);
        if (!spec.forExisting || !page || !page->RecordList())
            continue;
        for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i)
            if (view->m_pSheet->GetPage(i) == page)
                view->m_pSheet->SetActivePage(i);
        visit(spec, page);
    }
}

// What a person gives an employee on the training pages: a training-needs profile with a
// need, and a course a month from now to book.
inline void StoreTrainingChoices(CDatabase& db)
{
    using namespace Qt::StringLiterals;
    db.ExecuteSQL(u"INSERT INTO [ValidStandardTrainingNeed] ([TrainingNeed], [InUse]) VALUES ('First aid', TRUE)"_s);
    db.ExecuteSQL(u"INSERT INTO [ValidTNAProfile] ([TNAProfile], [InUse]) VALUES ('Office', TRUE)"_s);
    db.ExecuteSQL(
        u"INSERT INTO [TNAProfile_StandardTrainingNeed] ([TNAProfile], [TrainingNeed]) VALUES ('Office', 'First aid')"_s);
    const QString start = QDate::currentDate().addMonths(1).toString(Qt::ISODate);
    db.ExecuteSQL(
        u"INSERT INTO [DiariedCourse] ([DiariedCourseID], [CourseCode], [Description], [StartDate], [EndDate], [Duration], "
        "[Internal], [Status], [Type]) VALUES (1, 'FA', 'First aid', ?, ?, 1, FALSE, 'Scheduled', 'Ad Hoc')"_s,
        {start, start});
}

// A person's Add on `page` of employee `empId`'s window: the dialog it opens filled in as a
// person would and saved. Empty when the save stored his new row and the page lists it; else
// why not, with the page, the dialog and what the person was told. `table`, when given, gets
// the table of the record dialog's row (empty for a dialog of another kind); `meanwhile`, when
// given, runs on the filled dialog before OK (what else happens while it is open).
inline QString AddAsAPerson(CBasePage* page, CDatabase& db, long empId, QString* table = nullptr,
                            const std::function<void(CDialog&)>& meanwhile = {})
{
    using namespace Qt::StringLiterals;
    const QString where = u"%1 page"_s.arg(page->m_strCaption);
    QWidget* add = page->GetDlgItem(IDC_ADD);
    if (!add || !add->isEnabled())
        return where + u": Add is not offered"_s;
    ScriptedMessages messages;
    QString dialogTitle;
    bool refused = false;
    const int before = RowsNamingEmployee(db, empId);
    const int listed = page->RecordList() ? page->RecordList()->GetItemCount() : 0;
    CModalDriver::Push([&](CDialog& dialog) {
        dialogTitle = dialog.windowTitle();
        if (auto* record = dynamic_cast<CBaseDialog*>(&dialog); table && record && record->m_pSet)
            *table = record->m_pSet->GetTableName();
        FillAsAPersonWould(dialog);
        if (meanwhile)
            meanwhile(dialog);
        // OK, unless what was done ended the dialog the way it saves (a lookup's Select).
        if (!dialog.HasEnded())
            dialog.Click(IDOK);
        refused = !dialog.HasEnded();
        if (refused)
            dialog.Click(IDCANCEL);
    });
    page->Click(IDC_ADD);
    const bool opened = !CModalDriver::HasScript();
    CModalDriver::Clear();
    const QString told = messages.Texts().isEmpty() ? u"nothing"_s : u"\""_s + messages.Texts().join(u"\", \""_s) + u'"';
    if (!opened)
        return where + u": Add opened no dialog; the person was told "_s + told;
    const QString dialog = u"%1, dialog \"%2\""_s.arg(where, dialogTitle);
    if (refused)
        return dialog + u": the save was refused; the person was told "_s + told;
    if (RowsNamingEmployee(db, empId) <= before)
        return dialog + u": the save stored nothing; the person was told "_s + told;
    if (!page->RecordList() || page->RecordList()->GetItemCount() != listed + 1)
        return dialog + u": the page does not list the row stored; the person was told "_s + told;
    return {};
}

// The first day a person types for `days` days of employee `empId` that no row of `table`
// (its period from `fromColumn` to `toColumn`) already covers or starts within: the first day
// a person types, or as many weeks later as the rows he has take.
inline QDate FirstFreeDays(const QString& table, const QString& fromColumn, const QString& toColumn, long empId, qsizetype days)
{
    using namespace Qt::StringLiterals;
    const auto taken = [&](const QDate& first, const QDate& last) {
        return CAppDatabase::Get(false)
                   ->ScalarQuery(
                       u"SELECT COUNT(*) FROM %1 WHERE [empid] = ? AND ((%2 <= ? AND %3 >= ?) OR (%2 >= ? AND %2 <= ?))"_s.arg(
                           table, fromColumn, toColumn),
                       {qlonglong(empId), last.toString(Qt::ISODate), first.toString(Qt::ISODate), first.toString(Qt::ISODate),
                        last.toString(Qt::ISODate)})
                   .toInt()
            > 0;
    };
    QDate first = FirstDayAPersonTypes();
    while (days > 0 && taken(first, first.addDays(days - 1)))
        first = first.addDays(7);
    return first;
}

// What a person does in the dialog a page's Add opens beyond filling it in, on the pages where
// the walk's filling is not enough, each with why; nothing for any other page.
inline std::function<void(CDialog&)> WhatAPersonChoosesOn(EEmpPage page)
{
    switch (page) {
    case EEmpPage::HolidayProfiles:
        // The employee holds this year already: a person gives him the latest year the profile
        // has, which he does not hold yet.
        return [](CDialog& dialog) {
            auto* years = dialog.Item<QComboBox>(CHolYearDlg::IDC_YEAR_LIST);
            int latest = -1;
            for (int i = 0; years && i < years->count(); ++i)
                if (latest < 0 || years->itemText(i).toInt() > years->itemText(latest).toInt())
                    latest = i;
            if (latest >= 0)
                years->setCurrentIndex(latest);
        };
    case EEmpPage::Holidays:
        // A person books days the employee has nothing booked on yet: the dates typed from
        // the first day a person types, or as many weeks later as the bookings he has take.
        return [](CDialog& dialog) {
            if (auto* holiday = dynamic_cast<CHolidayDlg*>(&dialog))
                FillAsAPersonWould(dialog,
                                   FirstFreeDays(QStringLiteral("[e-hols]"), QStringLiteral("[StartDate]"),
                                                 QStringLiteral("[EndDate]"), holiday->m_empId,
                                                 DateFieldsInTabOrder(dialog).size()));
        };
    case EEmpPage::SalaryHistory:
    case EEmpPage::JobHistory:
        // A new salary or job starts after those the employee has dated already (a pay change
        // or a job added with its pay has one from the first day a person types).
        return [page](CDialog& dialog) {
            const QString table = page == EEmpPage::JobHistory ? QStringLiteral("[e-jobs]") : QStringLiteral("[e-payhist]");
            if (auto* record = dynamic_cast<CHistoryRecordDlg*>(&dialog))
                FillAsAPersonWould(dialog,
                                   FirstFreeDays(table, QStringLiteral("[datefrom]"), QStringLiteral("[dateto]"), record->m_empId,
                                                 DateFieldsInTabOrder(dialog).size()));
        };
    case EEmpPage::Training:
        // The course lookup books the course a person searches for and selects: its Select,
        // not OK, saves.
        return [](CDialog& dialog) {
            dialog.Click(CCourseLookupDlg::IDC_SEARCH);
            if (auto* courses = dialog.Item<CListCtrlEX>(CCourseLookupDlg::IDC_LIST); courses && courses->GetItemCount() > 0)
                courses->SelectItem(0);
            dialog.Click(CCourseLookupDlg::IDC_SELECT);
        };
    default:
        return {};
    }
}
