#pragma once

#include "BaseView.h"
#include "ReportCriteria.h"
#include "ReportTable.h"

#include <QHash>
#include <QSqlQuery>

#include <functional>

// How a report form treats its date range.
enum class EReportDates {
    None,     // no dates on the form
    Optional, // a blank date opens the range; the range is checked when both are given
    Required, // both dates required, the range always checked
};

// What a report form is: its form id (also its help context), its default window title,
// its dates and orientation. The form's controls are the view's own table, built from the
// kit's pieces (ChoiceControls, DateControls, CheckControl, RadioControls) and its own.
struct CReportFormSpec {
    unsigned formId = 0;
    QString title;
    EReportDates dates = EReportDates::None;
    bool landscape = false;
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
//             RunQuery(sql, values, [&](const QSqlQuery& q) { table.Row({...}); });
//         }
//     };
//
// Print reads the form back (dates checked) and opens print preview; the first page
// request runs WriteReport once, later pages are drawn from what it wrote. Export runs it
// again without page breaks, amounts as "%.2f".
class CReportView : public CBaseView {
    Q_OBJECT
public:
    enum : int {
        IDC_START = 1087,
        IDC_END = 1088,
        IDC_START_CALENDAR = 1213,
        IDC_END_CALENDAR = 1214,
        IDC_DEPT = 1199,
        IDC_LOC = 1203,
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
    // The group box that opens a part of the form.
    static CControlSpec GroupControl(const QString& caption);
    // Builds the form: the pieces in order, then the report buttons.
    void AddForm(const std::vector<std::vector<CControlSpec>>& pieces);

    // ---- the criteria as the writer reads them -----------------------------------------
    // The chosen department or location code, trailing blanks removed ("<<ALL>>" when
    // nothing is chosen).
    QString DeptChoice() const { return Choice(IDC_DEPT); }
    QString LocChoice() const { return Choice(IDC_LOC); }
    QString Choice(int id) const;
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

    // ---- the standard echo lines ------------------------------------------------------
    void EchoChoices(CReportTable& table) const;
    void EchoDates(CReportTable& table) const;

    // ---- the query ------------------------------------------------------------------
    // Reads the rows of a query forward-only, each given to `row`. A query the database
    // refuses shows the database's text and gives no rows; false then.
    static bool RunQuery(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row);

    // Today, as the report's defaults and "current" tests see it (tests set it).
    static void SetToday(const QDate& today);
    static QDate Today();

protected:
    // The writer of the report on an opened table; the frame around it (line heights,
    // report file, page count, drawing) is the base's.
    virtual void WriteReport(CReportTable& table) = 0;
    // The report's own controls filled when the form opens.
    virtual void InitialiseForm() {}
    // Whether this read-back checks the dates (a form may leave them unchecked).
    virtual bool ChecksDates() const { return m_spec.dates != EReportDates::None; }

    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    bool OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    void OnCalendar(int editId);
    void FillChoice(int id, const QString& sql);

    CReportFormSpec m_spec;
};

// A view factory's product: the report view in its frame, its title, its form filled.
template <typename View>
QWidget* OpenReportView(QWidget* frame, const QString& title)
{
    auto* view = new View(frame);
    if (!title.isEmpty())
        view->SetDocumentTitle(title);
    view->OnInitialUpdate();
    return view;
}
