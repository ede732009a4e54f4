#pragma once

#include <QString>
#include <QVector>

#include <utility>

// The plain records a vacancy, an applicant, an applicant action and the action
// definitions travel in between the record sets, the data layer and the windows. Copying
// one copies every field.

// The vacancy statuses, compared exactly.
inline const QString kVacancyOpen = QStringLiteral("OPEN");
inline const QString kVacancySuspended = QStringLiteral("SUSPENDED");
inline const QString kVacancyClosed = QStringLiteral("CLOSED");

// One row of [Vacancy]; every text empty when made.
class CVXVacancy {
public:
    virtual ~CVXVacancy() = default;

    // The closed date is kept only while the vacancy is "CLOSED".
    void ClearClosedDate();

    QString VacancyRef;
    QString Post;
    QString Status;
    QString ClosingDate;
    QString TargetDate;
    QString Location;
    QString Department;
    QString SalaryBand;
    QString SpecificSalary;
    QString Notes;
    QString CreationDate;
    QString DateVacancyClosed;
};

// One row of [Applicant] (without [EmpID]); 0, empty texts and false when made.
class CVXApplicant {
public:
    virtual ~CVXApplicant() = default;

    // "Rejected", else "Accepted", else "Pending".
    QString GetStatusText() const;
    // "Surname, Forename", then " " and the other names when there are any.
    QString GetDisplayName() const;
    // The name as lists show it: the display name, marked when the applicant was made up by
    // the random applicant generator.
    QString GetListName() const;

    long ApplicantID = 0;
    QString VacancyRef, Post, Surname, Forename, OtherNames, KnownAs, Title;
    bool Sex = false; // true male, false female
    QString EnquiryDate, Source;
    QString Address1, Address2, Address3, Address4, Address5, Postcode;
    QString WorkPhone, HomePhone, MobilePhone, WorkEmail, HomeEmail;
    QString DateOfBirth, MaritalStatus, Nationality, EthnicOrigin;
    bool Disabled = false;
    QString Ref1Surname, Ref1Forenames, Ref1Title, Ref1Position, Ref1Organisation;
    QString Ref1Address1, Ref1Address2, Ref1Address3, Ref1Address4, Ref1Address5, Ref1Postcode, Ref1Phone, Ref1Relationship;
    QString Ref2Surname, Ref2Forenames, Ref2Title, Ref2Position, Ref2Organisation;
    QString Ref2Address1, Ref2Address2, Ref2Address3, Ref2Address4, Ref2Address5, Ref2Postcode, Ref2Phone, Ref2Relationship;
    QString Event1Type, Event1Date, Event1Time, Event1Location, Event1Participants;
    QString Event2Type, Event2Date, Event2Time, Event2Location, Event2Participants;
    QString Event3Type, Event3Date, Event3Time, Event3Location, Event3Participants;
    QString Event4Type, Event4Date, Event4Time, Event4Location, Event4Participants;
    QString Notes;
    bool Accepted = false;
    bool Rejected = false;
    QString RejectionReason;
    bool Generated = false; // made up by the random applicant generator
};

// One row of [Applicant_Action]; ApplicantName is filled only by the readers of actions
// with their applicants.
class CVXApplicantAction {
public:
    virtual ~CVXApplicantAction() = default;

    // Clears what does not apply before the action is shown or saved.
    void Normalise();
    bool IsAwaitingResponse() const { return ResponseReqd && !Closed; }

    long ID = 0;
    QString Action;
    long ApplicantID = 0;
    QString ApplicantName;
    QString VacancyRef;
    QString CreationDate;
    QString CreatedBy;
    QString CreationNarrative;
    bool TemplateAttached = false;
    QString DocTemplate;
    bool NeedToGenerate = false;
    QString DateProduced;
    bool ResponseReqd = false;
    QString ActionDate;
    QString ActionOwner;
    QString Response;
    bool Closed = false;
    QString ClosedDate;
    QString ClosedBy;
    QString CloseNarrative;
};

using CVXApplicantActionArray = QVector<CVXApplicantAction>;

// The first action entered for a new applicant.
class CVXFirstAction {
public:
    virtual ~CVXFirstAction() = default;
    QString Action;
    QString Owner;
    bool UseClosingDate = false; // take the vacancy's closing date instead of ActionDate
    QString ActionDate;
    QString Narrative;
};

// One letter of a recruitment mail merge; ActionID -1 when it belongs to no action.
class CVXMergeItem {
public:
    CVXMergeItem() = default;
    CVXMergeItem(QString templateName, long applicantID, long actionID)
        : Template(std::move(templateName)), ApplicantID(applicantID), ActionID(actionID)
    {
    }
    virtual ~CVXMergeItem() = default;
    CVXMergeItem(const CVXMergeItem&) = default;
    CVXMergeItem& operator=(const CVXMergeItem&) = default;
    QString Template;
    long ApplicantID = -1;
    long ActionID = -1;
};

// The action types, compared exactly.
inline const QString kActionTypeRR = QStringLiteral("RR");   // requires a response
inline const QString kActionTypeNRR = QStringLiteral("NRR"); // requires none
inline const QString kActionTypeRA = QStringLiteral("RA");   // rejects the applicant
inline const QString kActionTypeAA = QStringLiteral("AA");   // accepts the applicant

// One row of [validVXAction].
class CVXAction {
public:
    virtual ~CVXAction() = default;

    // Clears what the type and the two triggers make meaningless.
    void Normalize();

    QString Action;
    bool InUse = true;
    QString Type = kActionTypeNRR;
    bool TriggerImmediateFollowOn = false;
    QString ImmediateFollowOnAction;
    QString ImmediateFollowOnOwner;
    bool TriggerDocumentProduction = false;
    QString DocumentTemplate;
    bool ChangeDefaultTime = false;
    long DefaultActionTime = 0;
    long MaximumActionTime = 0;
};

// One response of an action ([validVXAction_Response] without its action).
class CVXActionDetail {
public:
    virtual ~CVXActionDetail() = default;
    QString Response;
    bool InUse = false;
    bool TriggerFollowOnAction = false;
    QString FollowOnAction;
    QString FollowOnOwner;
};
