/*
 * Builds the four-page sheet that edits the system parameters row. Each page keeps its own members
 * between the controls and the record: TransferRecord copies record to members to controls when
 * loading, and the reverse when saving, with DoDataExchange doing the control half. Training and
 * Recruitment share one page class and differ only in their texts and in the two flags they point
 * to. RunSystemParametersMaintenance opens the sheet on a recordset of its own, then reloads the
 * shared object so the rest of the program sees the saved values.
 */
#include "SystemParametersSheet.h"

#include "framework/RecordExchange.h"
#include "lookups/MaintSheetRunner.h"
#include "lookups/SpinEdit.h"
#include "lookups/SystemParameters.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

#include <QLabel>

namespace {

// The bool exists only for its initializer, which registers the caption during static
// initialization, before any sheet's constructor asks LoadString for it. The comma expression
// gives the variable its value.
const bool g_systemParameterStrings =
    (RegisterStrings({{CSystemParametersMaintSheet::IDS_CAPTION, QStringLiteral("System Parameters Maintenance")}}), true);

// Gives null for a null set or one of another class; every TransferRecord here turns that into
// false before touching anything.
CSystemParametersSet* ParametersOf(CRecordset* set)
{
    return dynamic_cast<CSystemParametersSet*>(set);
}

// Both warning edits step within the same limits that DoDataExchange checks. The parent passed to
// the edit owns it, as usual in Qt.
CControlSpec::Factory WarningEdit()
{
    return [](QWidget* parent) -> QWidget* { return new CSpinEdit(kMinWarningDays, kMaxWarningDays, parent); };
}

} // namespace

// ---- Personnel -----------------------------------------------------------------

CSystemParametersPersonnelPage::CSystemParametersPersonnelPage(QWidget* parent) : CMaintPage(QStringLiteral("Personnel"), parent)
{
    // Controls with id -1 are captions and notes that no exchange refers to; the checks need real
    // ids because DoDataExchange finds them by id.
    AddControls({
        {-1, ControlKind::Group, QStringLiteral("Payroll:")},
        {-1, ControlKind::Static, QStringLiteral("If you are using Payroll, check the Payroll box.")},
        {IDC_PAYROLL_IN_USE, ControlKind::Check, QStringLiteral("&Payroll In Use")},
        {-1, ControlKind::Group, QStringLiteral("Show in Action Diary:")},
        {IDC_DIARY_APPRAISAL, ControlKind::Check, QStringLiteral("&Appraisals")},
        {IDC_DIARY_GRIEVANCE, ControlKind::Check, QStringLiteral("&Grievances")},
        {IDC_DIARY_DISCIPLINARY, ControlKind::Check, QStringLiteral("&Disciplinary")},
        {IDC_DIARY_CAR, ControlKind::Check, QStringLiteral("&Car Details")},
        {IDC_DIARY_BENEFIT, ControlKind::Check, QStringLiteral("&Benefit Details")},
        {IDC_DIARY_NOTES, ControlKind::Check, QStringLiteral("&Notes")},
    });
}

void CSystemParametersPersonnelPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_PAYROLL_IN_USE, 0, m_bPayrollInUse);
    DDX_CheckBox(pDX, IDC_DIARY_APPRAISAL, 0, m_bAppraisal);
    DDX_CheckBox(pDX, IDC_DIARY_GRIEVANCE, 0, m_bGrievance);
    DDX_CheckBox(pDX, IDC_DIARY_DISCIPLINARY, 0, m_bDisciplinary);
    DDX_CheckBox(pDX, IDC_DIARY_CAR, 0, m_bCarReturn);
    DDX_CheckBox(pDX, IDC_DIARY_BENEFIT, 0, m_bBenefitEnd);
    DDX_CheckBox(pDX, IDC_DIARY_NOTES, 0, m_bNotes);
}

// Loading must fill the members before UpdateData(false), which shows whatever they hold at that
// moment. Saving runs the other way, and the record is written only after UpdateData(true)
// succeeds, so a refused entry leaves it unchanged.
bool CSystemParametersPersonnelPage::TransferRecord(bool bSave, CRecordset* set)
{
    CSystemParametersSet* s = ParametersOf(set);
    if (!s)
        return false;
    if (!bSave) {
        m_bPayrollInUse = s->m_PayrollInUse;
        m_bAppraisal = s->m_Diary_QX_Appraisal;
        m_bGrievance = s->m_Diary_QX_Grievance;
        m_bDisciplinary = s->m_Diary_QX_Disciplinary;
        m_bCarReturn = s->m_Diary_QX_Car_Return;
        m_bBenefitEnd = s->m_Diary_QX_Benefit_End;
        m_bNotes = s->m_Diary_QX_Notes;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    s->m_PayrollInUse = m_bPayrollInUse;
    s->m_Diary_QX_Appraisal = m_bAppraisal;
    s->m_Diary_QX_Grievance = m_bGrievance;
    s->m_Diary_QX_Disciplinary = m_bDisciplinary;
    s->m_Diary_QX_Car_Return = m_bCarReturn;
    s->m_Diary_QX_Benefit_End = m_bBenefitEnd;
    s->m_Diary_QX_Notes = m_bNotes;
    return true;
}

// Payroll In Use stays open to such a user; only the six diary boxes are disabled. They remain in
// DoDataExchange and TransferRecord, so a save still carries their values along with the rest.
void CSystemParametersPersonnelPage::LockKeyFields()
{
    if (!m_bDiaryViewDisabled)
        return;
    for (int id :
         {IDC_DIARY_APPRAISAL, IDC_DIARY_GRIEVANCE, IDC_DIARY_DISCIPLINARY, IDC_DIARY_CAR, IDC_DIARY_BENEFIT, IDC_DIARY_NOTES})
        EnableItem(id, false);
}

// ---- Absences ------------------------------------------------------------------

CSystemParametersAbsencesPage::CSystemParametersAbsencesPage(QWidget* parent) : CMaintPage(QStringLiteral("Absences"), parent)
{
    AddControls({
        {-1, ControlKind::Static,
         QStringLiteral("Please enter the amount of advance warning (in days) you\nrequire before any open ended absences "
                        "overlap with holiday\nand training records.")},
        {-1, ControlKind::Static, QStringLiteral("&Holidays:")},
        {IDC_HOLIDAY_WARNING, ControlKind::Custom, QString(), {}, WarningEdit()},
        {-1, ControlKind::Static, QStringLiteral("&Training:")},
        {IDC_COURSE_WARNING, ControlKind::Custom, QString(), {}, WarningEdit()},
    });
}

void CSystemParametersAbsencesPage::DoDataExchange(CDataExchange* pDX)
{
    // Each range check directly follows the exchange of its own field, since MFC-style validation
    // reports against the control exchanged last. The check is needed despite the spin edit: its
    // arrows stop at 366, but a typed 400 stays in the field until it is refused here.
    DDX_Text(pDX, IDC_HOLIDAY_WARNING, m_nHolidayWarning);
    DDV_MinMaxInt(pDX, m_nHolidayWarning, kMinWarningDays, kMaxWarningDays);
    DDX_Text(pDX, IDC_COURSE_WARNING, m_nCourseWarning);
    DDV_MinMaxInt(pDX, m_nCourseWarning, kMinWarningDays, kMaxWarningDays);
}

bool CSystemParametersAbsencesPage::TransferRecord(bool bSave, CRecordset* set)
{
    CSystemParametersSet* s = ParametersOf(set);
    if (!s)
        return false;
    if (!bSave) {
        m_nHolidayWarning = s->m_AbsenceHolidayWarning;
        m_nCourseWarning = s->m_AbsenceCourseWarning;
        UpdateData(false);
        return true;
    }
    // A warning outside the range stops here, before either number reaches the record.
    if (!UpdateData(true))
        return false;
    s->m_AbsenceHolidayWarning = m_nHolidayWarning;
    s->m_AbsenceCourseWarning = m_nCourseWarning;
    return true;
}

// ---- Training and Recruitment --------------------------------------------------

CSystemParametersAnalysisPage::CSystemParametersAnalysisPage(const QString& caption, const QString& text, QWidget* parent)
    : CMaintPage(caption, parent)
{
    // The note is the only Static in this list, which is what lets the search below pick it by
    // type alone. A label added ahead of it could be the one that gets wrapped instead.
    AddControls({
        {-1, ControlKind::Static, text},
        {IDC_ANALYSIS_CODE1, ControlKind::Check, QStringLiteral("&Analysis Code 1")},
        {IDC_ANALYSIS_CODE2, ControlKind::Check, QStringLiteral("A&nalysis Code 2")},
    });
    // The long note wraps rather than being cut where the sheet is narrower than its line.
    if (auto* note = findChild<QLabel*>())
        note->setWordWrap(true);
}

void CSystemParametersAnalysisPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CheckBox(pDX, IDC_ANALYSIS_CODE1, 0, m_bCode1Mandatory);
    DDX_CheckBox(pDX, IDC_ANALYSIS_CODE2, 0, m_bCode2Mandatory);
}

// Common to both analysis pages: the virtual Flags decides which two columns the boxes stand for,
// and the rest is the same load and save as on the other pages.
bool CSystemParametersAnalysisPage::TransferRecord(bool bSave, CRecordset* set)
{
    CSystemParametersSet* s = ParametersOf(set);
    if (!s)
        return false;
    // These are pointers into the record itself, so the assignments through them at the end store
    // straight into its fields. They are good only while the set exists.
    const auto [code1, code2] = Flags(s);
    if (!bSave) {
        m_bCode1Mandatory = *code1;
        m_bCode2Mandatory = *code2;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    *code1 = m_bCode1Mandatory;
    *code2 = m_bCode2Mandatory;
    return true;
}

CSystemParametersTrainingPage::CSystemParametersTrainingPage(QWidget* parent)
    : CSystemParametersAnalysisPage(
        QStringLiteral("Training"),
        QStringLiteral("If checked, the addition of the following against a training cost will be mandatory:"), parent)
{
}

// The order matters: first is the flag behind the Analysis Code 1 box, second the one behind
// Analysis Code 2.
std::pair<bool*, bool*> CSystemParametersTrainingPage::Flags(CSystemParametersSet* set) const
{
    return {&set->m_JXAnalysisCode1Mandatory, &set->m_JXAnalysisCode2Mandatory};
}

CSystemParametersRecruitmentPage::CSystemParametersRecruitmentPage(QWidget* parent)
    : CSystemParametersAnalysisPage(QStringLiteral("Recruitment"),
                                    QStringLiteral("If checked, the addition of the following against a recruitment cost will be "
                                                   "mandatory:"),
                                    parent)
{
}

// Same order as the training page, but on the VX pair of columns, so the two pages never write
// each other's flags.
std::pair<bool*, bool*> CSystemParametersRecruitmentPage::Flags(CSystemParametersSet* set) const
{
    return {&set->m_VXAnalysisCode1Mandatory, &set->m_VXAnalysisCode2Mandatory};
}

// ---- the sheet -----------------------------------------------------------------

CSystemParametersMaintSheet::CSystemParametersMaintSheet(QWidget* parent) : CMaintSheet(LoadString(IDS_CAPTION), parent)
{
    // The pages are members of the sheet and are passed by address, so they live exactly as long
    // as it does and must not be deleted separately.
    AddPage(&m_PersonnelPage);
    AddPage(&m_AbsencesPage);
    AddPage(&m_TrainingPage);
    AddPage(&m_RecruitmentPage);
}

bool RunSystemParametersMaintenance(bool diaryViewDisabled, QWidget* parent)
{
    CSystemParametersMaintSheet sheet(parent);
    // Set before the sheet runs, because LockKeyFields reads it to decide whether to disable the
    // diary boxes.
    sheet.m_PersonnelPage.m_bDiaryViewDisabled = diaryViewDisabled;
    CSystemParametersSet set;
    if (RunMaintSheet(sheet, set) != IDOK)
        return false;
    // The sheet wrote through its own recordset, so the shared object still holds the old values
    // until this reload. A cancelled sheet returns earlier and leaves the object alone.
    GetSystemParameters().Load();
    return true;
}
