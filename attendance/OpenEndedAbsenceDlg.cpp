/*
 * Asks which department, location and kinds of clash the absence conflicts window should show,
 * then requests the update run that collects them. OnOpenAbsenceConflicts drives it: it checks the
 * user's right, shows the dialog, makes sure there is an open-ended absence the user may see, and
 * only then asks for the run. The dialog hands no choices back directly; OnOK writes them into the
 * shared AbsenceConflictCriteria(), which the conflicts window reads later. OnOK also stores
 * yesterday as the last update date and reloads the system parameters.
 */
#include "OpenEndedAbsenceDlg.h"

#include "attendance/AbsenceConflicts.h"
#include "attendance/AttendanceLogging.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "lookups/SystemParameters.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportView.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QSqlQuery>

namespace {

// The codes of a code table with "<<ALL>>" and "<<BLANK>>" first. The lists are the
// whole tables: they choose codes, not employees.
void FillCodes(QComboBox* combo, const QString& sql)
{
    combo->clear();
    // The two fixed entries go in before the query, so a failed read still leaves a list with its
    // first entry selected.
    combo->addItem(kAllCode);
    combo->addItem(kBlankCode);
    try {
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery query = db->Prepare(sql);
        db->Exec(query);
        while (query.next())
            combo->addItem(query.value(0).toString());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
    }
    combo->setCurrentIndex(0);
}

} // namespace

COpenEndedAbsenceDlg::COpenEndedAbsenceDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(kConflictsTitle);
    AddControls({
        {-1, ControlKind::Group, QStringLiteral("Selection Criteria:")},
        {-1, ControlKind::Static, QStringLiteral("L&ocation:")},
        {IDC_LOCATION, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Depart&ment:")},
        {IDC_DEPARTMENT, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Check:")},
        {IDC_HOLIDAYS, ControlKind::Check, QStringLiteral("Ho&lidays")},
        {IDC_COURSES, ControlKind::Check, QStringLiteral("Cour&ses")},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

bool COpenEndedAbsenceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillCodes(Item<QComboBox>(IDC_DEPARTMENT),
              QStringLiteral("SELECT [v-dept].[DeptCode] FROM [v-dept] ORDER BY [v-dept].[DeptCode]"));
    FillCodes(Item<QComboBox>(IDC_LOCATION), QStringLiteral("SELECT [v-loc].[LocCode] FROM [v-loc] ORDER BY [v-loc].[LocCode]"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_DEPARTMENT), QStringLiteral("Employee"), QStringLiteral("DeptCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_LOCATION), QStringLiteral("Employee"), QStringLiteral("LocCode"));
    CAbsenceConflictCriteria& criteria = AbsenceConflictCriteria();
    // Cleared when the dialog opens, not on OK, so Cancel leaves it false as well. The run that
    // follows then collects conflicts without moving any end date.
    criteria.m_bUpdateAbsences = false;
    CheckDlgButton(IDC_HOLIDAYS, criteria.m_bHolidays ? 1 : 0);
    CheckDlgButton(IDC_COURSES, criteria.m_bCourses ? 1 : 0);
    return true;
}

void COpenEndedAbsenceDlg::OnOK()
{
    CAbsenceConflictCriteria& criteria = AbsenceConflictCriteria();
    criteria.m_bHolidays = IsDlgButtonChecked(IDC_HOLIDAYS) == 1;
    criteria.m_bCourses = IsDlgButtonChecked(IDC_COURSES) == 1;
    // Without a current entry the criteria keep the department of the previous use.
    if (auto* dept = Item<QComboBox>(IDC_DEPARTMENT); dept->currentIndex() >= 0)
        criteria.m_strDept = dept->currentText();
    if (auto* loc = Item<QComboBox>(IDC_LOCATION); loc->currentIndex() >= 0)
        criteria.m_strLoc = loc->currentText();
    // The condition's text and its parameters belong together, so neither may be replaced without
    // the other.
    const CEmployeeCondition condition = DeptLocCondition(criteria.m_strDept, criteria.m_strLoc);
    criteria.m_strFilter = condition.sql;
    criteria.m_filterParams = condition.params;
    // Yesterday: the next start-up brings the open-ended absences up to date again.
    QString error;
    const QString yesterday = DbDate::OfDay(QDate::currentDate().addDays(-1));
    // If today is 10 March, 9 March is stored and passes the test for a date before today in
    // AbsenceUpdateMayRun. A failed write is only logged, and the dialog still closes with OK.
    if (!CSystemParameters::WriteAbsencesUpdated(*CAppDatabase::Get(false), yesterday, &error))
        qCWarning(lcAttendance).noquote() << "Recording the absence update date failed:" << error;
    GetSystemParameters().Load();
    EndDialog(IDOK);
}

void OnOpenAbsenceConflicts(QWidget* parent)
{
    // The right is checked where the command runs, not only where its item is greyed.
    if (Session().ProfileFlag(QStringLiteral("OpenEndedAbsencesConflict")) != 0) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    COpenEndedAbsenceDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return;
    // Counted under the user's access filter, not the chosen department or location, so the count
    // can be positive though the choice matches nobody.
    if (CountVisibleOpenEndedAbsences(Session().AccessFilter()) <= 0) {
        AfxMessageBox(kNoOpenEndedAbsences, MB_OK);
        return;
    }
    // The marker opens the window even when the run finds no clash.
    if (QStringList* conflicts = AbsenceUpdateLinks().conflicts)
        conflicts->append(QStringLiteral("?"));
    if (QObject* window = AbsenceUpdateLinks().mainWindow)
        SendUserMessage(window, WM_START_ABSENCE_UPDATE_MSG);
    else
        StartOpenEndedAbsenceUpdate();
}
