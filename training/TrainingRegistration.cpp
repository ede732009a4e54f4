#include "TrainingRegistration.h"

#include "CourseWindow.h"
#include "DelegatePlaceSets.h"

#include "StandardActions.h"
#include "StandardCourses.h"
#include "StandardTrainingNeeds.h"
#include "TNAProfiles.h"
#include "TrainingProviders.h"

#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "framework/WindowKindNames.h"

void RegisterTrainingArea(CAreaContext& context)
{
    RegisterDelegatePlaceRules();
    context.AddWindowKind(WindowKind::TrainingProviderList, ViewFactory<CTrainingProviderList>());
    context.AddWindowKind(WindowKind::StandardCourseList, ViewFactory<CStandardCourseList>());
    context.AddWindowKind(WindowKind::StandardTrainingNeedList, ViewFactory<CStandardTrainingNeedList>());
    context.AddWindowKind(WindowKind::StandardActionCourseList, ViewFactory<CStandardActionCourseList>());
    context.AddWindowKind(WindowKind::TNAProfileList, ViewFactory<CTNAProfileList>());
    // The course window: a new course's wizard or a stored course's tabs.
    context.AddWindowKind(
        kCourseViewKind,
        [](CDocument* document, QWidget* frame) -> QWidget* {
            auto* doc = qobject_cast<CCourseDoc*>(document);
            return doc ? new CCourseView(doc, frame) : nullptr;
        },
        [] { return std::make_unique<CCourseDoc>(); });
    context.AddCommand(ID_DIARY_TRAINING_COURSE, [] { CCourseView::DiaryNewCourse(); });
}
