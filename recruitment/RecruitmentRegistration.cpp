/*
 * Connects the recruitment windows, one command and the code lists to the rest of the program.
 * RegisterRecruitmentArea gives the context a factory for each window kind, so no window is made
 * until one is asked for, and ends by declaring the code lists. The command rows are handed over
 * separately by RecruitmentCommands. Several factories keep a reference to the context, which
 * therefore has to live as long as they can be called.
 */
#include "RecruitmentRegistration.h"

#include "ActionMaintenance.h"
#include "AdvertisingProviders.h"
#include "ApplicantActionsDiary.h"
#include "ApplicantSearch.h"
#include "ApplicantWindow.h"
#include "RandomApplicants.h"
#include "RecruitmentCodeLists.h"
#include "RecruitmentCostReports.h"
#include "RecruitmentDiaryReports.h"
#include "RecruitmentEOReports.h"
#include "VacancyReports.h"
#include "VacancySearch.h"
#include "VacancyWindow.h"

#include "framework/AreaContext.h"
#include "framework/CodeHolds.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "recruitment/RecruitmentWindowKinds.h"

#include <utility>

using namespace Qt::StringLiterals;

void RegisterRecruitmentArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::VXActionList, ViewFactory<CVXActionList>());
    context.AddWindowKind(WindowKind::VXProviderList, ViewFactory<CVXProviderList>());
    context.AddWindowKind(WindowKind::VXAnalysisCode1List, ViewFactory<CVXAnalysisCode1List>());
    context.AddWindowKind(WindowKind::VXAnalysisCode2List, ViewFactory<CVXAnalysisCode2List>());
    context.AddWindowKind(WindowKind::VXCostTypeList, ViewFactory<CVXCostTypeList>());
    context.AddWindowKind(WindowKind::VXRejectionReasonList, ViewFactory<CVXRejectionReasonList>());
    context.AddWindowKind(WindowKind::VXSourceList, ViewFactory<CVXSourceList>());
    // A window kind with a document of its own passes two functions: the first makes the view on a
    // given document, the second makes the document. The applicant window below follows the same
    // pattern.
    context.AddWindowKind(
        WindowKind::VXVacancyView,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            // The cast gives null for a missing document or one of another class, and then no view
            // is made, so the view's constructor can count on a vacancy document.
            auto* doc = qobject_cast<CVXVacancyDoc*>(document);
            return doc ? new CVXVacancyView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CVXVacancyDoc>(); });
    // The context is captured by reference and its title is read when the window opens, not at
    // registration, so the view gets the title current at that moment.
    context.AddWindowKind(WindowKind::VXVacancySearchView, [&context](CDocument* document, QWidget* frame) -> QWidget* {
        auto* view = new CVXVacancySearchView(frame);
        // This view takes its document and title in a separate call after construction, and the
        // call has to come before the view is returned to the frame. The applicant search takes
        // its title in the constructor and uses no document.
        view->OnInitialUpdate(document, context.GetViewTitle());
        return view;
    });
    // The applicant window.
    context.AddWindowKind(
        WindowKind::VXApplicantView,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            auto* doc = qobject_cast<CVXApplicantDoc*>(document);
            return doc ? new CVXApplicantView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CVXApplicantDoc>(); });
    context.AddWindowKind(WindowKind::VXApplicantSearchView, [&context](CDocument*, QWidget* frame) -> QWidget* {
        return new CVXApplicantSearchView(context.GetViewTitle(), frame);
    });
    // The random applicant generator (no menu item sends it; ADMIN only, checked as it runs).
    context.AddCommand(ID_GENERATE_RANDOM_APPLICANTS, [&context] { RunRandomApplicantGenerator(context.MainWindow()); });
    // The Recruitment Diary, opened by the Show button of its report form.
    context.AddWindowKind(WindowKind::VXApplicantActionsDiaryView,
                          ViewFactory<CVXApplicantActionsDiaryView>(EViewStart::InFrame));
    // The recruitment cost reports.
    context.AddWindowKind(WindowKind::VXRepAgeProfile, TitledViewFactory<CVXRepAgeProfile>(context));
    // The report views are made by TitledViewFactory, which is given the context, where the code
    // lists above use the plain ViewFactory.
    context.AddWindowKind(WindowKind::RepRecruitmentCostAnalysisSummary,
                          TitledViewFactory<CRepRecruitmentCostAnalysisSummary>(context));
    context.AddWindowKind(WindowKind::VXRepByVacancySummary, TitledViewFactory<CVXRepByVacancySummary>(context));
    context.AddWindowKind(WindowKind::VXRepCostTypeAnalysis, TitledViewFactory<CVXRepCostTypeAnalysis>(context));
    context.AddWindowKind(WindowKind::VXRepCostTypeAnalysisByVacancy,
                          TitledViewFactory<CVXRepCostTypeAnalysisByVacancy>(context));
    context.AddWindowKind(WindowKind::VXRepCostTypeSummary, TitledViewFactory<CVXRepCostTypeSummary>(context));
    context.AddWindowKind(WindowKind::VXRepVacancyCost, TitledViewFactory<CVXRepVacancyCost>(context));
    // The recruitment equal-opportunities reports.
    context.AddWindowKind(WindowKind::VXReportDisabilityRep, TitledViewFactory<CVXReportDisabilityRep>(context));
    context.AddWindowKind(WindowKind::VXReportEthnicRep, TitledViewFactory<CVXReportEthnicRep>(context));
    context.AddWindowKind(WindowKind::VXReportGenderMix, TitledViewFactory<CVXReportGenderMix>(context));
    // The recruitment vacancy reports.
    context.AddWindowKind(WindowKind::VXReportVacancyDetails, TitledViewFactory<CVXReportVacancyDetails>(context));
    context.AddWindowKind(WindowKind::VXReportVacancySummary, TitledViewFactory<CVXReportVacancySummary>(context));
    // The recruitment action diary and mail merge queue reports.
    context.AddWindowKind(WindowKind::VXRepApplicantActionDiary, TitledViewFactory<CVXRepApplicantActionDiary>(context));
    context.AddWindowKind(WindowKind::VXRepMailMergeQueue, TitledViewFactory<CVXRepMailMergeQueue>(context));
    // Declaring the lists here means that a start-up which registers the area needs no second
    // call.
    DeclareRecruitmentCodeLists();
}

void DeclareRecruitmentCodeLists()
{
    // An action names its immediate follow-on, and each of its responses a follow-on, among the
    // actions: a save naming one holds it against its delete, which clears the follow-ons stored
    // before it, and one deleted meanwhile is refused rather than left named and never proposed.
    CodeListDeclaration actions = CodeListOf(VXActionListSpec());
    // The action list starts from the declaration made from its own specification and gains two
    // uses, one for each table that stores a follow-on: the actions themselves and their
    // responses. A new column that names an action needs a use here too. Both carry the same
    // in-use message.
    actions.uses.push_back(
        {u"SELECT [Action] FROM [validVXAction] WHERE [ImmediateFollowOnAction] = ?"_s, kActionListInUseMessage});
    actions.uses.push_back(
        {u"SELECT [Action] FROM [validVXAction_Response] WHERE [FollowOnAction] = ?"_s, kActionListInUseMessage});
    // The declaration is moved away, so the uses must be added before this line and `actions` not
    // read after it.
    DeclareCodeList(std::move(actions));
    DeclareCodeList(CodeListOf(VXProviderListSpec()));
    // These five lists need nothing beyond their specifications. The loop runs over function
    // pointers, so a specification added here must be a function with the same signature as the
    // others.
    for (auto spec : {&VXAnalysisCode1Spec, &VXAnalysisCode2Spec, &VXCostTypeSpec, &VXRejectionReasonSpec, &VXSourceSpec})
        DeclareCodeList(CodeListOf(spec()));
}

std::span<const CCommandSpec> RecruitmentCommands()
{
    using namespace CommandRow;
    // The rows are pulled in as text from the .inc file and may use the names of CommandRow, so
    // the using directive has to stand before them. The array is static because the returned span
    // only points at it; a local array would be gone once the function returned.
    static constexpr CCommandSpec commands[] = {
#include "recruitment/RecruitmentCommands.inc"
    };
    return commands;
}
