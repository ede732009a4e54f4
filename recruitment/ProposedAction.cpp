/*
 * Turns an action definition into a proposal with a due date, a latest date and an owner, and
 * later lets the due date be moved only as far as the definition allows.
 */
#include "ProposedAction.h"

#include "VXDatabase.h"

#include "platform/db/SqlDialect.h"
#include "session/Session.h"

namespace {

// Proposals are told apart in lists by a number unique within the run.
long NextProposalId()
{
    static long counter = 0;
    return counter++;
}

} // namespace

CVXProposedAction::CVXProposedAction() : ProposalID(NextProposalId())
{
}

void CVXProposedAction::InitFromAction(CVXAction action, const QString& owner)
{
    action.Normalize();
    ProposalID = NextProposalId();
    Action = action.Action;
    Type = action.Type;
    ResponseReqd = Type == kActionTypeRR;
    Rejects = Type == kActionTypeRA;
    DateChangeable = action.ChangeDefaultTime;
    const QDate today = CVXDatabase::Today();
    const QDate due = action.DefaultActionTime < 1 ? today : CVXDatabase::AddWorkingDays(today, action.DefaultActionTime);
    ActionDate = DbDate::OfDay(due);
    DateLimit.clear();
    if (action.ChangeDefaultTime && action.MaximumActionTime > 0) {
        QDate limit = CVXDatabase::AddWorkingDays(today, action.MaximumActionTime);
        // The limit never falls before the due date: a default of 10 working days with a maximum
        // of 5 gives a limit equal to the 10-day due date.
        if (limit < due)
            limit = due;
        DateLimit = DbDate::OfDay(limit);
    }
    ProduceDocument = action.TriggerDocumentProduction;
    DocTemplate = action.DocumentTemplate;
    CreationNarrative.clear();
    Owner = owner.isEmpty() ? Session().UserInitials() : owner;
}

bool CVXProposedAction::SetActionDate(const QString& date, bool check)
{
    if (!check) {
        ActionDate = date;
        return true;
    }
    if (!DateChangeable)
        return false;
    // Both texts are cut to ten characters, so a time after the date does not count. An empty
    // limit lets every date through.
    if (DateLimit.isEmpty() || date.left(10) <= DateLimit.left(10)) {
        ActionDate = date;
        return true;
    }
    ActionDate = DateLimit;
    return false;
}
