/*
 * Builds the fixed descriptions of the recruitment code lists and of their one-page edit sheets. A
 * list description joins the command, title, editor, delete question and in-use queries with the
 * lookup table and column to work on; the matching page description holds the sheet's caption,
 * label and required message. The list and page templates take these functions as template
 * arguments and reach the descriptions through them. Each description is a function-local static,
 * built on the first call and shared by later ones, so a caller may keep the reference.
 */
#include "RecruitmentCodeLists.h"

#include "framework/ListCtrlEX.h"

namespace {

// The code column, 270 pixels wide.
constexpr int kCodeWidth = 270 / kListCharWidth;

// A cost code is in use while a vacancy's or an applicant's cost names it.
std::vector<CodeUseCheck> VXCostChecks(const QString& column, const QString& message)
{
    // The column name goes into the SQL text through %1 while the code stays a bound ?, so pass a
    // bracketed name fixed in the program. For [CostType] the first query ends in WHERE [CostType]
    // = ?. The column must have the same name in both cost tables.
    return {
        {QStringLiteral("SELECT [CostID] FROM [Vacancy_Cost] WHERE %1 = ?").arg(column), message},
        {QStringLiteral("SELECT [CostID] FROM [Applicant_Cost] WHERE %1 = ?").arg(column), message},
    };
}

} // namespace

// The column is named twice, once for the in-use checks on the cost tables and once for the lookup
// table, so a rename has to reach both places.
const RecordListSpec<CTabSet3>& VXAnalysisCode1Spec()
{
    static const RecordListSpec<CTabSet3> spec = CodeTableList(
        {
            .command = 32945,
            .title = QStringLiteral("Maintain Recruitment Cost Analysis Code 1"),
            .editor = &CVXAnalysisCode1MaintSheet::Edit,
            .inUseChecks =
                VXCostChecks(QStringLiteral("[AnalysisCode1]"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("[validVXAnalysisCode1]"), QStringLiteral("[AnalysisCode1]"), QStringLiteral("Analysis Code 1"),
        kCodeWidth);
    return spec;
}

// Its address is the template argument of CVXAnalysisCode1MaintPage, so it must stay a plain
// function that can be named at compile time.
const CodePageSpec& VXAnalysisCode1Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Analysis Code 1 Maintenance"),
                                   .label = QStringLiteral("&Analysis Code:"),
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

// The checks look at [AnalysisCode2] alone, so a cost that holds the same text as its first
// analysis code does not block a delete here.
const RecordListSpec<CTabSet3>& VXAnalysisCode2Spec()
{
    static const RecordListSpec<CTabSet3> spec = CodeTableList(
        {
            .command = 32946,
            .title = QStringLiteral("Maintain Recruitment Cost Analysis Code 2"),
            .editor = &CVXAnalysisCode2MaintSheet::Edit,
            .inUseChecks =
                VXCostChecks(QStringLiteral("[AnalysisCode2]"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("[validVXAnalysisCode2]"), QStringLiteral("[AnalysisCode2]"), QStringLiteral("Analysis Code 2"),
        kCodeWidth);
    return spec;
}

// Label and message equal those of code 1; the sheet caption alone tells the user which of the two
// codes is being edited.
const CodePageSpec& VXAnalysisCode2Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Analysis Code 2 Maintenance"),
                                   .label = QStringLiteral("&Analysis Code:"),
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

// A single cost of either a vacancy or an applicant that names the type is enough to refuse the
// delete.
const RecordListSpec<CTabSet3>& VXCostTypeSpec()
{
    static const RecordListSpec<CTabSet3> spec = CodeTableList(
        {
            .command = 32944,
            .title = QStringLiteral("Maintain Recruitment Cost Type"),
            .editor = &CVXCostTypeMaintSheet::Edit,
            .inUseChecks = VXCostChecks(QStringLiteral("[CostType]"), QStringLiteral("This Cost Type is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Cost Type?"),
        },
        QStringLiteral("[validVXCostType]"), QStringLiteral("[CostType]"), QStringLiteral("Cost Type"), kCodeWidth);
    return spec;
}

const CodePageSpec& VXCostTypePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Type Maintenance"),
                                   .label = QStringLiteral("&Cost Type:"),
                                   .requiredMessage = QStringLiteral("Cost Type must be entered.")};
    return spec;
}

// The reason is looked for in the applicant rows and not in the cost tables, so the one check is
// written out here instead of coming from VXCostChecks.
const RecordListSpec<CTabSet3>& VXRejectionReasonSpec()
{
    static const RecordListSpec<CTabSet3> spec = CodeTableList(
        {
            .command = 32940,
            .title = QStringLiteral("Maintain Rejection Reason"),
            .editor = &CVXRejectionReasonMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT [ApplicantID] FROM [Applicant] WHERE [RejectionReason] = ?"),
                             QStringLiteral("This Rejection Reason is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Rejection Reason?"),
        },
        QStringLiteral("[validVXRejectionReason]"), QStringLiteral("[RejectionReason]"), QStringLiteral("Rejection Reason"),
        kCodeWidth);
    return spec;
}

const CodePageSpec& VXRejectionReasonPage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Rejection Reason Maintenance"),
                                   .label = QStringLiteral("R&eason:"),
                                   .requiredMessage = QStringLiteral("Rejection Reason must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& VXSourceSpec()
{
    // Declared before the list description because both of its checks use this text: applicants
    // and adverts each name a source, and the user gets the same message for either.
    static const QString inUse = QStringLiteral("This Source is in use. Cannot delete.");
    static const RecordListSpec<CTabSet3> spec = CodeTableList(
        {
            .command = 32943,
            .title = QStringLiteral("Maintain Recruitment Source"),
            .editor = &CVXSourceMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT [ApplicantID] FROM [Applicant] WHERE [Source] = ?"), inUse},
                            {QStringLiteral("SELECT [AdvertID] FROM [Vacancy_Advert] WHERE [Source] = ?"), inUse}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Source?"),
        },
        QStringLiteral("[validVXSource]"), QStringLiteral("[Source]"), QStringLiteral("Source"), kCodeWidth);
    return spec;
}

const CodePageSpec& VXSourcePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Source Maintenance"),
                                   .label = QStringLiteral("&Source:"),
                                   .requiredMessage = QStringLiteral("Source must be entered.")};
    return spec;
}
