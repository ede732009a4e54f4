#include "TrainingRegistration.h"

#include "ActionDiaryViews.h"
#include "CourseCodeList.h"
#include "CourseDelegatesReport.h"
#include "CourseDiaryView.h"
#include "CourseReports.h"
#include "CourseSelection.h"
#include "CourseSets.h"
#include "CourseWindow.h"
#include "DelegatePlaceSets.h"
#include "DelegatePlaceWindow.h"
#include "EmpTrainingBookings.h"
#include "EmpTrainingPages.h"

#include "ActionDiaryReports.h"
#include "StandardActions.h"
#include "StandardCourses.h"
#include "StandardTrainingNeeds.h"
#include "TNAProfiles.h"
#include "TrainingBudgetReport.h"
#include "TrainingBudgets.h"
#include "TrainingCatalogueReports.h"
#include "TrainingCostAnalysisSummaryReport.h"
#include "TrainingCostDetailReport.h"
#include "TrainingNeedsReport.h"
#include "TrainingProviders.h"
#include "TrainingReport.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "employee/EmployeeWindowKinds.h"
#include "framework/AreaContext.h"
#include "framework/CodeHolds.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "training/TrainingWindowKinds.h"

#include <utility>

using namespace Qt::StringLiterals;

void RegisterTrainingArea(CAreaContext& context)
{
    RegisterDelegatePlaceRules();
    context.AddWindowKind(WindowKind::TrainingProviderList, ViewFactory<CTrainingProviderList>());
    context.AddWindowKind(WindowKind::StandardCourseList, ViewFactory<CStandardCourseList>());
    context.AddWindowKind(WindowKind::StandardTrainingNeedList, ViewFactory<CStandardTrainingNeedList>());
    context.AddWindowKind(WindowKind::StandardActionCourseList, ViewFactory<CStandardActionCourseList>());
    context.AddWindowKind(WindowKind::TNAProfileList, ViewFactory<CTNAProfileList>());
    // The course codes of the training history (Tables > Work > Courses).
    context.AddWindowKind(WindowKind::TrainList, ViewFactory<CTrainList>());
    // The course window: a new course's wizard or a stored course's tabs.
    context.AddWindowKind(
        kCourseViewKind,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            auto* doc = qobject_cast<CCourseDoc*>(document);
            return doc ? new CCourseView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CCourseDoc>(); });
    context.AddCommand(ID_DIARY_TRAINING_COURSE, [] { CCourseView::DiaryNewCourse(); });
    // Course selection and the diaries open a course in its window.
    CourseWindowOpener() = [](long courseId) { CCourseView::OpenCourse(courseId); };
    // Delegate places.
    context.AddWindowKind(
        WindowKind::PlaceView,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            auto* doc = qobject_cast<CPlaceDoc*>(document);
            return doc ? new CPlaceView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CPlaceDoc>(); });
    EmployeeWindowHooks().isDelegatePlaceOpen = &CPlaceView::IsEmployeeOpen;
    // Course selection and the on-screen diaries.
    context.AddWindowKind(WindowKind::CourseSelectView, ViewFactory<CCourseSelectView>(EViewStart::InFrame));
    context.AddWindowKind(WindowKind::CourseActionDiaryView, ViewFactory<CCourseActionDiaryView>(EViewStart::InFrame));
    context.AddWindowKind(WindowKind::DelegateActionDiaryView, ViewFactory<CDelegateActionDiaryView>(EViewStart::InFrame));
    context.AddWindowKind(WindowKind::CourseDiaryView, ViewFactory<CCourseDiaryView>(EViewStart::InFrame));
    // The employee window's training pages.
    SetEmpPageFactory(EEmpPage::TrainingNeeds, [](CEmpView&) -> CBasePage* { return new CEmpPageTrainingNeeds; });
    SetEmpPageFactory(EEmpPage::TrainingProfiles, [](CEmpView&) -> CBasePage* { return new CEmpPageTrainingProfiles; });
    SetEmpPageFactory(EEmpPage::Training, [](CEmpView&) -> CBasePage* { return new CEmpPageTrainingTABS; });
    EmployeeWindowHooks().reloadTrainingBookings = [](CBasePage& page) {
        if (auto* bookings = dynamic_cast<CEmpPageTrainingTABS*>(&page))
            bookings->LoadBookings(bookings->GetEmpDocument());
    };
    // The training cost, budget and action diary reports.
    context.AddWindowKind(WindowKind::RepTrainingCostAnalysisSummary,
                          TitledViewFactory<CRepTrainingCostAnalysisSummary>(context));
    context.AddWindowKind(WindowKind::RepTrainingBudget, TitledViewFactory<CRepTrainingBudget>(context));
    context.AddWindowKind(WindowKind::RepCourseActionDiary, TitledViewFactory<CRepCourseActionDiary>(context));
    context.AddWindowKind(WindowKind::RepDelegateActionDiary, TitledViewFactory<CRepDelegateActionDiary>(context));
    // Training budgets.
    context.AddWindowKind(WindowKind::TrainingBudgetList, ViewFactory<CTrainingBudgetList>());
    // The course booking, diary, delegates and training details reports.
    context.AddWindowKind(WindowKind::CourseBookingReport, TitledViewFactory<CRepCourseBooking>(context));
    context.AddWindowKind(WindowKind::CourseDiaryReport, TitledViewFactory<CRepCourseDiary>(context));
    context.AddWindowKind(WindowKind::CourseDelegatesReport, TitledViewFactory<CRepCourseDelegates>(context));
    // From the menu the report is preset to no course; an active course window takes the
    // command first and presets its own.
    context.AddCommand(ID_COURSE_DELEGATES_REPORT, [] { CRepCourseDelegates::Open(0); });
    context.AddWindowKind(WindowKind::TrainingDetailsReport, TitledViewFactory<CRepTrainingDetails>(context));
    // The training needs report.
    context.AddWindowKind(WindowKind::TrainingNeedsReport, TitledViewFactory<CRepTrainingNeeds>(context));
    // The cost detail report: from the menu for all courses, from an active course window
    // preset to that course.
    context.AddWindowKind(WindowKind::RepTrainingCostDetail, TitledViewFactory<CRepTrainingCostDetail>(context));
    context.AddCommand(ID_COST_DETAIL_REPORT, [] { CRepTrainingCostDetail::Open(0); });
    // The training history and the catalogue reports.
    context.AddWindowKind(WindowKind::RepStandardCourses, TitledViewFactory<CRepStandardCourses>(context));
    context.AddWindowKind(WindowKind::RepStandardTrainingNeeds, TitledViewFactory<CRepStandardTrainingNeeds>(context));
    context.AddWindowKind(WindowKind::RepTrain, TitledViewFactory<CRepTrain>(context));
    DeclareTrainingCodeLists();
}

void DeclareTrainingCodeLists()
{
    DeclareCodeList(CodeListOf(CourseCodeListSpec()));
    // A diaried course's code is a standard course's only when its type says so; the other
    // types' codes are typed in. A need's course is a standard course's or a non-standard
    // course's, and a need is a standard need or one typed for the employee alone: there the
    // code is held as a code where the writer names it as one (a course or need picked from
    // the catalogue), else only while the catalogue has it.
    CodeListDeclaration courses = CodeListOf(StandardCourseListSpec());
    courses.typed = {{u"[DiariedCourse]"_s, u"[CourseCode]"_s, u"[Type]"_s, kCourseTypeStandard},
                     {u"[ValidStandardTrainingNeed]"_s, u"[CourseCode]"_s},
                     {u"[Employee_TrainingNeed]"_s, u"[CourseCode]"_s}};
    DeclareCodeList(std::move(courses));
    CodeListDeclaration needs = CodeListOf(StandardTrainingNeedListSpec());
    needs.typed = {{u"[Employee_TrainingNeed]"_s, u"[TrainingNeed]"_s}};
    DeclareCodeList(std::move(needs));
    DeclareCodeList(CodeListOf(TNAProfileListSpec()));
    DeclareCodeList(CodeListOf(TrainingProviderListSpec()));
}

std::span<const CCommandSpec> TrainingCommands()
{
    using namespace CommandRow;
    static constexpr CCommandSpec commands[] = {
#include "training/TrainingCommands.inc"
    };
    return commands;
}
