#include "TrainingRegistration.h"

#include "DelegatePlaceSets.h"

#include "StandardActions.h"
#include "StandardCourses.h"
#include "StandardTrainingNeeds.h"
#include "TNAProfiles.h"
#include "TrainingProviders.h"

#include "framework/AreaContext.h"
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
}
