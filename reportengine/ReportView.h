#pragma once

#include "BaseView.h"
#include "PreviewRunView.h"
#include "ReportCriteria.h"
#include "ReportTable.h"

#include "platform/db/Result.h"

#include <QDateTime>
#include <QHash>

#include <functional>

class QComboBox;

// A choice a profile may not use. For a profile that hides `column` of `table` (the
// employee's [DeptCode] or [LocCode] with the Work page, the post of [e-jobs] with the Job
// History tab) the list holds "<<ALL>>" alone and is disabled: a report run for each code in
// turn would otherwise tell which employees hold the value the profile hides. True when it
// withheld the choice.
bool WithholdHiddenChoice(QComboBox* combo, const QString& table, const QString& column);

// How a report form treats its date range.
enum class EReportDates {
    None,     // no dates on the form
    Optional, // a blank date opens the range; the range is checked when both are given
    Required, // both dates required, the range always checked
};

// What a report form is: its form id (also its help context), its default window title,
// its dates and orientation. The form's controls are the view's own table, built from the
// kit's pieces (ChoiceControls, DateControls, LevelControls, CheckControl) and its own.
struct CReportFormSpec {
    unsigned formId = 0;
    QString title;
    EReportDates dates = EReportDates::None;
    bool landscape = false;
    // The first of the level radios, when the form has them (0: none).
    int levelId = 0;
    // The range starts one month back plus a day (the management report) instead of a year.
    bool monthRange = false;
    // Forms whose report is printed only have no Export button.
    bool exportButton = true;
    // The buttons' captions: each letter is one the form's fields leave free.
    QString printCaption = QStringLiteral("&Print");
    QString closeCaption = QStringLiteral("C&lose");
    QString exportCaption = QStringLiteral("&Export");
    // Shown when the report file cannot be opened for writing.
    QString openFailMessage = kCouldNotOpenReportFile;
};

// The common form and writer of the report views. A report is a short declaration on it:
// its form's controls, its echo lines and heading, its query, and what each row writes.
//
//     class CRepLeaver : public CReportView {
//         CRepLeaver(QWidget* parent) : CReportView({235, "Leaver Analysis Report", EReportDates::Required}, parent)
//         {
//             AddForm({ChoiceControls(), DateControls()});
//         }
//         void WriteReport(CReportTable& table) override
//         {
//             EchoChoices(table); EchoDates(table);
//             table.Heading("Employee ID,...,");
//             table.Begin();
//             RunQuery(sql, values, [&](const CReportRow& q) { table.Row({...}); });
//         }
//     };
//
// Print reads the form back (dates checked) and opens print preview; the first page
// request runs WriteReport once, later pages are drawn from what it wrote. Export runs it
// again without page breaks, amounts as "%.2f".
class CReportView : public CBaseView {
public:
    enum : int {
        IDC_START = 1087,
        IDC_END = 1088,
        IDC_START_CALENDAR = 1213,
        IDC_END_CALENDAR = 1214,
        IDC_DEPT = 1199,
        IDC_LOC = 1203,
        IDC_REPORT_DATE = 1095,
        IDC_REPORT_DATE_CALENDAR = 1366,
        IDC_LEVEL_COMPANY = 1367,
        IDC_LEVEL_DEPT = 1368,
        IDC_LEVEL_LOC = 1369,
    };

    CReportView(const CReportFormSpec& spec, QWidget* parent = nullptr);

    void OnInitialUpdate() override;

    // ---- pieces of a form -----------------------------------------------------------
    // The "Selection Criteria:" group with the department and location choices.
    static std::vector<CControlSpec> ChoiceControls(const QString& deptCaption = QStringLiteral("Depart&ment:"),
                                                    const QString& locCaption = QStringLiteral("L&ocation:"));
    // The two date edits with their "..." buttons.
    static std::vector<CControlSpec> DateControls(const QString& startCaption = QStringLiteral("&Start Date:"),
                                                  const QString& endCaption = QStringLiteral("E&nd Date:"));
    // The one report date with its "..." button (the form opens on today).
    static std::vector<CControlSpec> ReportDateControls(const QString& caption = QStringLiteral("Report D&ate:"));
    // The "Report Level:" group: Company, Department, Location, from `firstId` on. A form
    // whose "Report D&ate:" marks the "a" gives `department` another letter.
    static std::vector<CControlSpec> LevelControls(int firstId = IDC_LEVEL_COMPANY,
                                                   const QString& department = QStringLiteral("Dep&artment"));
    // The group box that opens a part of the form.
    static CControlSpec GroupControl(const QString& caption);
    // A check box of the form, its caption its own text.
    static CControlSpec CheckControl(int id, const QString& caption);
    // Puts a "..." button right of its edit, in the edit's cell of the window's grid.
    static void AttachCalendarButton(QWidget* window, QWidget* edit, QWidget* button);
    // Builds the form: the pieces in order, then the report buttons.
    void AddForm(const std::vector<std::vector<CControlSpec>>& pieces);

    // ---- the criteria as the writer reads them -----------------------------------------
    // The chosen department or location code, trailing blanks removed ("<<ALL>>" when
    // nothing is chosen).
    QString DeptChoice() const { return Choice(IDC_DEPT); }
    QString LocChoice() const { return Choice(IDC_LOC); }
    QString Choice(int id) const;
    // The employees a report lists: the department and location chosen, unless
    // `includeLeavers` only those who have not left, and the signed-on user's access.
    void SelectEmployees(CReportSql& sql, bool includeLeavers) const;
    // " INNER JOIN [Employee] ON [Employee].[empid] = " the report's own employee column:
    // the employee columns a query over one of the employee's tables reads beside its rows.
    static QString EmployeeJoin(const QString& empColumn);
    // A check box counts when checked or in its third state.
    bool IsChecked(int id) const { return IsDlgButtonChecked(id) != 0; }
    // The descriptions of department and location codes ("" for a code without one).
    QString DeptDescription(const QString& code) const;
    QString LocDescription(const QString& code) const;
    // Every department's (or location's) description by code, read once per report.
    QHash<QString, QString> DeptDescriptions() const;
    QHash<QString, QString> LocDescriptions() const;

    // The date texts as the form holds them ("yyyy/mm/dd" when opened, "yyyy-mm-dd
    // 00:00:00" once read back, "" when blank).
    QString m_strStartDate;
    QString m_strEndDate;
    QString m_strReportDate;
    // The report level of forms with level radios: 0 company, 1 department, 2 location.
    int m_nLevel = 0;

    // ---- the standard echo lines ------------------------------------------------------
    void EchoChoices(CReportTable& table) const;
    void EchoDates(CReportTable& table) const;
    void EchoReportDate(CReportTable& table) const;
    void EchoLevel(CReportTable& table) const;

    // ---- the query ------------------------------------------------------------------
    // Reads the rows of a query forward-only, each given to `row`. A query the database
    // refuses shows the database's text and gives no rows; false then. The query reads the
    // tables whose rows the signed-on user's profile hides (a tab of the employee window) as
    // empty (WithHiddenRowsLeftOut), so no report needs to remember the page rule; `shown`
    // names the tables a figure reads whatever the profile hides, each with its reason.
    static bool RunQuery(const QString& sql, const QVariantList& values, const std::function<void(const CReportRow&)>& row,
                         std::initializer_list<CShownTable> shown = {});

    // Today, as the report's defaults and "current" tests see it (tests set it).
    static void SetToday(const QDate& today);
    static QDate Today();
    // Now, date and time of day (midnight of the day a test set; tests may set the time too).
    static void SetNow(const QDateTime& now);
    static QDateTime Now();

protected:
    // The writer of the report on an opened table; the frame around it (line heights,
    // report file, page count, drawing) is the base's.
    virtual void WriteReport(CReportTable& table) = 0;
    // The report's own controls filled when the form opens.
    virtual void InitialiseForm() { }
    // Why the signed-on user may not have this report (it counts employees by a value their
    // profile hides): shown when the report is asked for, before anything is read, and the
    // report is not written. Empty when they may.
    virtual QString WhyRefused() const { return QString(); }
    // Whether this read-back checks the dates (a form may leave them unchecked).
    virtual bool ChecksDates() const { return m_spec.dates != EReportDates::None; }

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Writes the report file of a page request that regenerates it; false when nothing is to
    // be drawn (no file, or an export pass).
    bool WriteReportFile(CDC* pDC, CPrintInfo* pInfo);
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    void OnCalendar(int editId);
    void FillChoice(int id, const QString& sql);

    CReportFormSpec m_spec;
};

extern template class TPreviewRunView<CReportView>;

// The question before a bulk update changes anything.
inline const QString kPermanentChangesQuestion = QStringLiteral("Are you sure you wish to continue and make permanent changes?");

// A report form whose two buttons run a bulk update: the trial button plans the run and
// writes the report of what would change; the update button asks kPermanentChangesQuestion,
// then plans, applies the plan in one transaction and writes the same report as the audit.
// Only the first page request of a button's preview runs; later pages, and Print from the
// form's menu, draw what was written and never change data again.
class CUpdateRunView : public TPreviewRunView<CReportView> {
public:
    CUpdateRunView(const CReportFormSpec& spec, QWidget* parent = nullptr);

    void OnTrialRun();
    void OnUpdateRun();
    // Whether the run being written changes data (the audit) or not (the trial).
    bool IsUpdate() const { return m_bUpdate; }

protected:
    // The right to run, checked when a button is pressed (the message shown when refused).
    virtual bool MayRun() const { return true; }
    // Reads what the run would change; false, after showing why, when it cannot.
    virtual bool PlanRun() = 0;
    // Writes the plan in one transaction.
    virtual CResult ApplyRun() = 0;
    // After an applied run: the form shows the changed data.
    virtual void AfterUpdate() { }
    bool WriteRun(CDC* pDC, CPrintInfo* pInfo) override;

private:
    bool m_bUpdate = false;
};

// What every report view declares: its form id, its constructor and its writer. A report
// class opens with this, then anything of its own; Q_OBJECT goes before it only when the
// class needs its meta-object (a qobject_cast or findChild to it):
//
//     class CRepLeaver : public CReportView {
//         KESTRO_REPORT_VIEW(CRepLeaver, 235)
//     };
#define KESTRO_REPORT_VIEW(Class, formId)                                                                                        \
public:                                                                                                                          \
    enum : int { IDD = formId };                                                                                                 \
    explicit Class(QWidget* parent = nullptr);                                                                                   \
                                                                                                                                 \
protected:                                                                                                                       \
    void WriteReport(CReportTable& table) override;                                                                              \
                                                                                                                                 \
public:
