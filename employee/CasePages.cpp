/*
 * Describes six employee history tabs as data: for each record type, a specification with its
 * columns, query, record dialog and delete question. The page constructors at the end hand these
 * to THistoryPage, which does the listing and editing, so a tab is changed by editing its
 * specification. Every query takes the employee's id as its one parameter and sorts descending on
 * a date. The specifications are static locals, built when the first page of their kind is
 * constructed and shared by later ones.
 */
#include "CasePages.h"

#include "employee/AppraisalReviewDlg.h"
#include "employee/BenefitDlg.h"
#include "employee/CarHistoryDlg.h"
#include "employee/DisciplinaryDlg.h"
#include "employee/GrievanceDlg.h"
#include "employee/QualDlg.h"

namespace {

// Benefit code and start date are both marked as keys, matching the key fields of BenefitFields.
// The same benefit starting on two different dates is therefore two separate rows, and neither
// column alone picks one out.
const HistoryPageSpec<CBenefitSet>& BenefitPageSpec()
{
    // Table and key names are given as text apart from the record members, so a renamed column
    // must be changed here as well as in the dialog's field table.
    static const HistoryPageSpec<CBenefitSet> spec{
        .caption = QStringLiteral("Benefit 2"),
        .columns =
            {
                Column(QStringLiteral("Benefit"), 12, TextColumn(&CBenefitSet::m_BenCode)).Key(QStringLiteral("BenCode")),
                Column(QStringLiteral("Start"), 8, DateColumn(&CBenefitSet::m_StartDate)).Key(QStringLiteral("StartDate")),
                Column(QStringLiteral("End"), 8, DateColumn(&CBenefitSet::m_EndDate)),
                Column(QStringLiteral("Number"), 6, NumberColumn(&CBenefitSet::m_Number)),
                Column(QStringLiteral("Value"), 7, TextColumn<CBenefitSet>([](const CBenefitSet& set) {
                           // The amount needs currency formatting, so a function builds the text
                           // from the whole record where the plain columns just name a member.
                           // Unlike pay in the job and salary lists, it passes through no salary
                           // check.
                           return CBasePage::FormatCurrency(set.m_AnnualValue);
                       }))
                    .Right(),
                Column(QStringLiteral("Notes"), 16, TextColumn(&CBenefitSet::m_notes)),
            },
        .table = QStringLiteral("[e-benefit]"),
        .fillSQL = QStringLiteral("[e-benefit] where [e-benefit].empid = ? order by [e-benefit].StartDate DESC"),
        .addEntry = &CBenefitDlg::AddEntry,
        .updateEntry = &CBenefitDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CBenefitDlg>,
        .deleteQuestion = kDeleteBenefitQuestion,
        .diaryTypeId = 350,
    };
    // Returned by reference to an object that lasts until the program ends, so a page can rely on
    // it for its whole life.
    return spec;
}

// The review date is the only key, and the list is sorted on it; the next review date is shown but
// plays no part in finding or ordering rows. Adding and changing both go through
// CAppraisalReviewDlg.
const HistoryPageSpec<CAppraisalSet>& AppraisalPageSpec()
{
    // The query must keep exactly one parameter mark, for the employee's id, and must name the
    // same table as .table.
    static const HistoryPageSpec<CAppraisalSet> spec{
        .caption = QStringLiteral("Appraisal"),
        .columns =
            {
                Column(QStringLiteral("Review Date"), 11, DateColumn(&CAppraisalSet::m_rdate)).Key(QStringLiteral("rdate")),
                Column(QStringLiteral("Reviewer"), 12, TextColumn(&CAppraisalSet::m_doneby)),
                Column(QStringLiteral("Notes"), 13, TextColumn(&CAppraisalSet::m_notes)),
                Column(QStringLiteral("Next Review"), 11, DateColumn(&CAppraisalSet::m_nextrdate)),
                Column(QStringLiteral("Closed"), 6, YesNoColumn(&CAppraisalSet::m_closed)),
            },
        .table = QStringLiteral("[e-appraisal]"),
        .fillSQL = QStringLiteral("[e-appraisal] where [e-appraisal].empid = ? order by [e-appraisal].rdate DESC"),
        .addEntry = &CAppraisalReviewDlg::AddEntry,
        .updateEntry = &CAppraisalReviewDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CAppraisalReviewDlg>,
        .deleteQuestion = kDeleteAppraisalQuestion,
        .diaryTypeId = 345,
    };
    return spec;
}

// The issue date is the key here and in CarHistoryFields. The list leaves out the dialog's two
// memo fields, details and return notes, so those can be read only by opening the record.
const HistoryPageSpec<CCarHisSet>& CarPageSpec()
{
    // The diary type 351 equals the one CCarHistoryDlg passes to its base; the list and the dialog
    // have to name the same type.
    static const HistoryPageSpec<CCarHisSet> spec{
        .caption = QStringLiteral("Car History"),
        .columns =
            {
                Column(QStringLiteral("Date Issued"), 11, DateColumn(&CCarHisSet::m_DateIssued))
                    .Key(QStringLiteral("DateIssued")),
                Column(QStringLiteral("Make"), 9, TextColumn(&CCarHisSet::m_Make)),
                Column(QStringLiteral("Model"), 9, TextColumn(&CCarHisSet::m_Model)),
                Column(QStringLiteral("Reg."), 10, TextColumn(&CCarHisSet::m_RegNo)),
                Column(QStringLiteral("Returned"), 8, DateColumn(&CCarHisSet::m_DateReturned)),
                Column(QStringLiteral("Closed"), 6, YesNoColumn(&CCarHisSet::m_Closed)),
            },
        .table = QStringLiteral("[e-carhistory]"),
        .fillSQL = QStringLiteral("[e-carhistory] where [e-carhistory].empid = ? order by [e-carhistory].DateIssued DESC"),
        .addEntry = &CCarHistoryDlg::AddEntry,
        .updateEntry = &CCarHistoryDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CCarHistoryDlg>,
        .deleteQuestion = kDeleteCarQuestion,
        .diaryTypeId = 351,
    };
    return spec;
}

// The action date is the key and the sort column. The appeal date is shown as an ordinary column,
// so a later appeal does not move a row up the list.
const HistoryPageSpec<CDiscipSet>& DisciplinaryPageSpec()
{
    // Its diary type, 347, differs from those of the other lists here; a copied specification
    // needs this number changed along with the table and dialog.
    static const HistoryPageSpec<CDiscipSet> spec{
        .caption = QStringLiteral("Disciplinary"),
        .columns =
            {
                Column(QStringLiteral("Action Date"), 11, DateColumn(&CDiscipSet::m_ActDate)).Key(QStringLiteral("ActDate")),
                Column(QStringLiteral("Problem"), 13, TextColumn(&CDiscipSet::m_ProblemDesc)),
                Column(QStringLiteral("Action Type"), 13, TextColumn(&CDiscipSet::m_ActType)),
                Column(QStringLiteral("Appeal Date"), 11, DateColumn(&CDiscipSet::m_AppealDate)),
                Column(QStringLiteral("Closed"), 6, YesNoColumn(&CDiscipSet::m_closed)),
            },
        .table = QStringLiteral("[e-discipline]"),
        .fillSQL = QStringLiteral("[e-discipline] where [e-discipline].empid = ? order by [e-discipline].ActDate DESC"),
        .addEntry = &CDisciplinaryDlg::AddEntry,
        .updateEntry = &CDisciplinaryDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CDisciplinaryDlg>,
        .deleteQuestion = kDeleteDisciplinaryQuestion,
        .diaryTypeId = 347,
    };
    return spec;
}

// Keyed and sorted on the grievance's own date, m_grdate. The list also has an action date,
// m_ActionByDate, and the two are easily confused: only the first identifies the row.
const HistoryPageSpec<CGrievanceSet>& GrievancePageSpec()
{
    // The add, update and designer entries must all name the same dialog class, as they do here
    // with CGrievanceDlg, or a row would be added through one dialog and changed through another.
    static const HistoryPageSpec<CGrievanceSet> spec{
        .caption = QStringLiteral("Grievances"),
        .columns =
            {
                Column(QStringLiteral("Date"), 8, DateColumn(&CGrievanceSet::m_grdate)).Key(QStringLiteral("grdate")),
                Column(QStringLiteral("Details"), 12, TextColumn(&CGrievanceSet::m_details)),
                Column(QStringLiteral("To Be Actioned By"), 17, TextColumn(&CGrievanceSet::m_ToBeActionedBy)),
                Column(QStringLiteral("Action Date"), 11, DateColumn(&CGrievanceSet::m_ActionByDate)),
                Column(QStringLiteral("Closed"), 6, YesNoColumn(&CGrievanceSet::m_closed)),
            },
        .table = QStringLiteral("[e-griev]"),
        .fillSQL = QStringLiteral("[e-griev] where [e-griev].empid = ? order by [e-griev].grdate DESC"),
        .addEntry = &CGrievanceDlg::AddEntry,
        .updateEntry = &CGrievanceDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CGrievanceDlg>,
        .deleteQuestion = kDeleteGrievanceQuestion,
        .diaryTypeId = 346,
    };
    return spec;
}

// Qualification and subject together form the key, so one qualification held in two subjects gives
// two rows. The sort is on the date passed, which is not a key, so correcting that date can change
// a row's position but not its identity.
const HistoryPageSpec<CQualificationSet>& QualificationPageSpec()
{
    // This is the one list here with a diary type of 0, as in the job and salary lists; the other
    // five each carry a number of their own.
    static const HistoryPageSpec<CQualificationSet> spec{
        .caption = QStringLiteral("Qualifications"),
        .columns =
            {
                Column(QStringLiteral("Qualification"), 13, TextColumn(&CQualificationSet::m_QualCode))
                    .Key(QStringLiteral("QualCode")),
                Column(QStringLiteral("Subject"), 9, TextColumn(&CQualificationSet::m_SubjectCode))
                    .Key(QStringLiteral("SubjectCode")),
                Column(QStringLiteral("Date Passed"), 11, DateColumn(&CQualificationSet::m_DatePassed)),
                Column(QStringLiteral("Grade"), 8, TextColumn(&CQualificationSet::m_Grade)),
                Column(QStringLiteral("Notes"), 13, TextColumn(&CQualificationSet::m_Notes)),
            },
        .table = QStringLiteral("[e-qualifications]"),
        .fillSQL =
            QStringLiteral("[e-qualifications] where [e-qualifications].empid = ? order by [e-qualifications].DatePassed DESC"),
        .addEntry = &CQualDlg::AddEntry,
        .updateEntry = &CQualDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CQualDlg>,
        .deleteQuestion = kDeleteQualificationQuestion,
        .diaryTypeId = 0,
    };
    return spec;
}

} // namespace

// The constructors add nothing of their own. The template argument and the specification must name
// the same record set, which the compiler checks through the specification's type.
CBenefitHistoryPage::CBenefitHistoryPage(QWidget* parent) : THistoryPage<CBenefitSet>(BenefitPageSpec(), parent)
{
}
CAppraisalPage::CAppraisalPage(QWidget* parent) : THistoryPage<CAppraisalSet>(AppraisalPageSpec(), parent)
{
}
CCarHistoryPage::CCarHistoryPage(QWidget* parent) : THistoryPage<CCarHisSet>(CarPageSpec(), parent)
{
}
CDisciplinaryPage::CDisciplinaryPage(QWidget* parent) : THistoryPage<CDiscipSet>(DisciplinaryPageSpec(), parent)
{
}
CGrievancesPage::CGrievancesPage(QWidget* parent) : THistoryPage<CGrievanceSet>(GrievancePageSpec(), parent)
{
}
CQualificationsPage::CQualificationsPage(QWidget* parent) : THistoryPage<CQualificationSet>(QualificationPageSpec(), parent)
{
}
