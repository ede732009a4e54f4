#include "RecruitmentCodeLists.h"

namespace {

// A list of the codes of `table`, in code order, with its code column 270 pixels wide.
RecordListSpec<CTabSet3> OnVXCodeTable(RecordListSpec<CTabSet3> spec, const QString& table, const QString& column)
{
    spec.columns = {TextColumn(&CTabSet3::m_keyfield), YesNoColumn(&CTabSet3::m_InUse)};
    spec.fillSQL = QStringLiteral("SELECT * FROM %1").arg(table);
    spec.sortOrder = column;
    spec.positionSQL = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, column);
    return spec;
}

// A cost code is in use while a vacancy's or an applicant's cost names it.
std::vector<CodeUseCheck> VXCostChecks(const QString& column, const QString& message)
{
    return {
        {QStringLiteral("SELECT [CostID] FROM [Vacancy_Cost] WHERE %1 = ?").arg(column), message},
        {QStringLiteral("SELECT [CostID] FROM [Applicant_Cost] WHERE %1 = ?").arg(column), message},
    };
}

} // namespace

const RecordListSpec<CTabSet3>& VXAnalysisCode1Spec()
{
    static const RecordListSpec<CTabSet3> spec = OnVXCodeTable(
        {
            .command = 32945,
            .title = QStringLiteral("Maintain Recruitment Cost Analysis Code 1"),
            .header = QStringLiteral("#270#Analysis Code 1,In Use,"),
            .editor = &CVXAnalysisCode1MaintSheet::Edit,
            .inUseChecks =
                VXCostChecks(QStringLiteral("[AnalysisCode1]"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("[validVXAnalysisCode1]"), QStringLiteral("[AnalysisCode1]"));
    return spec;
}

const CodePageSpec& VXAnalysisCode1Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Analysis Code 1 Maintenance"),
                                   .label = QStringLiteral("&Analysis Code:"),
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& VXAnalysisCode2Spec()
{
    static const RecordListSpec<CTabSet3> spec = OnVXCodeTable(
        {
            .command = 32946,
            .title = QStringLiteral("Maintain Recruitment Cost Analysis Code 2"),
            .header = QStringLiteral("#270#Analysis Code 2,In Use,"),
            .editor = &CVXAnalysisCode2MaintSheet::Edit,
            .inUseChecks =
                VXCostChecks(QStringLiteral("[AnalysisCode2]"), QStringLiteral("This Analysis Code is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Analysis Code?"),
        },
        QStringLiteral("[validVXAnalysisCode2]"), QStringLiteral("[AnalysisCode2]"));
    return spec;
}

const CodePageSpec& VXAnalysisCode2Page()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Analysis Code 2 Maintenance"),
                                   .label = QStringLiteral("&Analysis Code:"),
                                   .requiredMessage = QStringLiteral("Analysis Code must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& VXCostTypeSpec()
{
    static const RecordListSpec<CTabSet3> spec = OnVXCodeTable(
        {
            .command = 32944,
            .title = QStringLiteral("Maintain Recruitment Cost Type"),
            .header = QStringLiteral("#270#Cost Type,In Use,"),
            .editor = &CVXCostTypeMaintSheet::Edit,
            .inUseChecks = VXCostChecks(QStringLiteral("[CostType]"), QStringLiteral("This Cost Type is in use. Cannot delete.")),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Cost Type?"),
        },
        QStringLiteral("[validVXCostType]"), QStringLiteral("[CostType]"));
    return spec;
}

const CodePageSpec& VXCostTypePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Cost Type Maintenance"),
                                   .label = QStringLiteral("&Cost Type:"),
                                   .requiredMessage = QStringLiteral("Cost Type must be entered.")};
    return spec;
}

const RecordListSpec<CTabSet3>& VXRejectionReasonSpec()
{
    static const RecordListSpec<CTabSet3> spec = OnVXCodeTable(
        {
            .command = 32940,
            .title = QStringLiteral("Maintain Rejection Reason"),
            .header = QStringLiteral("#270#Rejection Reason,In Use,"),
            .editor = &CVXRejectionReasonMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT [ApplicantID] FROM [Applicant] WHERE [RejectionReason] = ?"),
                             QStringLiteral("This Rejection Reason is in use. Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Rejection Reason?"),
        },
        QStringLiteral("[validVXRejectionReason]"), QStringLiteral("[RejectionReason]"));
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
    static const QString inUse = QStringLiteral("This Source is in use. Cannot delete.");
    static const RecordListSpec<CTabSet3> spec = OnVXCodeTable(
        {
            .command = 32943,
            .title = QStringLiteral("Maintain Recruitment Source"),
            .header = QStringLiteral("#270#Source,In Use,"),
            .editor = &CVXSourceMaintSheet::Edit,
            .inUseChecks = {{QStringLiteral("SELECT [ApplicantID] FROM [Applicant] WHERE [Source] = ?"), inUse},
                            {QStringLiteral("SELECT [AdvertID] FROM [Vacancy_Advert] WHERE [Source] = ?"), inUse}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Source?"),
        },
        QStringLiteral("[validVXSource]"), QStringLiteral("[Source]"));
    return spec;
}

const CodePageSpec& VXSourcePage()
{
    static const CodePageSpec spec{.sheetCaption = QStringLiteral("Recruitment Source Maintenance"),
                                   .label = QStringLiteral("&Source:"),
                                   .requiredMessage = QStringLiteral("Source must be entered.")};
    return spec;
}
