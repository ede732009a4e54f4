#pragma once

#include "VXRecords.h"

#include <QVector>

// An applicant action before it is written: made from an action definition and an owner,
// then possibly changed by the user, then created by the data layer.
class CVXProposedAction {
public:
    CVXProposedAction();
    virtual ~CVXProposedAction() = default;

    // Fills the proposal from a definition (normalised first): type, due date in working
    // days from today, the latest date the user may choose, the letter, and the owner
    // (the signed-on user when none is given).
    void InitFromAction(CVXAction action, const QString& owner);
    // Sets the due date; with `check`, a date the definition does not let the user change
    // is refused (false, unchanged) and one after the limit becomes the limit (false).
    bool SetActionDate(const QString& date, bool check);

    long ProposalID = 0;
    QString Action;
    QString Type = kActionTypeNRR;
    bool ResponseReqd = false;
    QString ActionDate;
    bool DateChangeable = false;
    QString DateLimit;
    bool ProduceDocument = false;
    QString DocTemplate;
    QString Owner;
    QString CreationNarrative;
    bool Rejects = false;
};

using CVXProposedActionList = QVector<CVXProposedAction>;
