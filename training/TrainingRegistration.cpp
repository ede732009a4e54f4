#include "TrainingRegistration.h"

#include "DelegatePlaceSets.h"

#include "framework/AreaContext.h"

void RegisterTrainingArea(CAreaContext& context)
{
    Q_UNUSED(context);
    RegisterDelegatePlaceRules();
}
