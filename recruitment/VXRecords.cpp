/*
 * Keeps fields that depend on a flag, type or status in step with it, and makes the display texts
 * for applicants.
 */
#include "VXRecords.h"

void CVXVacancy::ClearClosedDate()
{
    if (Status != kVacancyClosed)
        DateVacancyClosed.clear();
}

QString CVXApplicant::GetStatusText() const
{
    // Rejected is tested first, so it wins when both flags are set.
    if (Rejected)
        return QStringLiteral("Rejected");
    if (Accepted)
        return QStringLiteral("Accepted");
    return QStringLiteral("Pending");
}

QString CVXApplicant::GetDisplayName() const
{
    QString name = Surname + QStringLiteral(", ") + Forename;
    if (!OtherNames.isEmpty())
        name += QLatin1Char(' ') + OtherNames;
    return name;
}

QString CVXApplicant::GetListName() const
{
    return Generated ? GetDisplayName() + QStringLiteral(" (generated)") : GetDisplayName();
}

void CVXApplicantAction::Normalise()
{
    if (!Closed) {
        ClosedDate.clear();
        Response.clear();
    }
    // Comes after the clearing above, so an open action that needs no response ends with "-", not
    // an empty text.
    if (!ResponseReqd)
        Response = QStringLiteral("-");
    if (!TemplateAttached) {
        DocTemplate.clear();
        NeedToGenerate = false;
        DateProduced.clear();
    }
    // Tested last because a missing template has just reset the flag; a document still to be
    // generated has no production date.
    if (NeedToGenerate)
        DateProduced.clear();
}

void CVXAction::Normalize()
{
    if (Type != kActionTypeRR) {
        ChangeDefaultTime = false;
        DefaultActionTime = 0;
        MaximumActionTime = 0;
    }
    if (!TriggerImmediateFollowOn) {
        ImmediateFollowOnAction.clear();
        ImmediateFollowOnOwner.clear();
    }
    if (!TriggerDocumentProduction)
        DocumentTemplate.clear();
}
