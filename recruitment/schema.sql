-- Recruitment tables.

-- Vacancies, keyed by the reference the user gives. [Status] is "OPEN", "SUSPENDED"
-- or "CLOSED"; [DateVacancyClosed] is kept only while it is "CLOSED". [Location] and
-- [Department] are codes of [v-loc] and [v-dept].
CREATE TABLE [Vacancy] (
    [VacancyRef] TEXT(255) NOT NULL,
    [Post] TEXT(255),
    [Status] TEXT(255),
    [ClosingDate] DATE,
    [TargetDate] DATE,
    [Location] TEXT(255),
    [Department] TEXT(255),
    [SalaryBand] TEXT(255),
    [SpecificSalary] TEXT(255),
    [Notes] MEMO,
    [CreationDate] DATE,
    [DateVacancyClosed] DATE,
    PRIMARY KEY ([VacancyRef])
);

CREATE INDEX [ix_Vacancy_Department] ON [Vacancy] ([Department]);
CREATE INDEX [ix_Vacancy_Location] ON [Vacancy] ([Location]);

-- Applicants, each applying for one vacancy. A new [ApplicantID] is the highest plus
-- one. [EmpID] is the employee a converted applicant became (0 or NULL: none).
CREATE TABLE [Applicant] (
    [ApplicantID] LONG NOT NULL,
    [VacancyRef] TEXT(255),
    [Post] TEXT(255),
    [Surname] TEXT(255),
    [Forename] TEXT(255),
    [OtherNames] TEXT(255),
    [KnownAs] TEXT(255),
    [Title] TEXT(255),
    [Sex] BOOL,
    [EnquiryDate] DATE,
    [Source] TEXT(255),
    [Address1] TEXT(255),
    [Address2] TEXT(255),
    [Address3] TEXT(255),
    [Address4] TEXT(255),
    [Address5] TEXT(255),
    [Postcode] TEXT(255),
    [WorkPhone] TEXT(255),
    [HomePhone] TEXT(255),
    [MobilePhone] TEXT(255),
    [WorkEmail] TEXT(255),
    [HomeEmail] TEXT(255),
    [DateOfBirth] DATE,
    [MaritalStatus] TEXT(255),
    [Nationality] TEXT(255),
    [EthnicOrigin] TEXT(255),
    [Disabled] BOOL,
    [Ref1Surname] TEXT(255),
    [Ref1Forenames] TEXT(255),
    [Ref1Title] TEXT(255),
    [Ref1Position] TEXT(255),
    [Ref1Organisation] TEXT(255),
    [Ref1Address1] TEXT(255),
    [Ref1Address2] TEXT(255),
    [Ref1Address3] TEXT(255),
    [Ref1Address4] TEXT(255),
    [Ref1Address5] TEXT(255),
    [Ref1Postcode] TEXT(255),
    [Ref1Phone] TEXT(255),
    [Ref1Relationship] TEXT(255),
    [Ref2Surname] TEXT(255),
    [Ref2Forenames] TEXT(255),
    [Ref2Title] TEXT(255),
    [Ref2Position] TEXT(255),
    [Ref2Organisation] TEXT(255),
    [Ref2Address1] TEXT(255),
    [Ref2Address2] TEXT(255),
    [Ref2Address3] TEXT(255),
    [Ref2Address4] TEXT(255),
    [Ref2Address5] TEXT(255),
    [Ref2Postcode] TEXT(255),
    [Ref2Phone] TEXT(255),
    [Ref2Relationship] TEXT(255),
    [Event1Type] TEXT(255),
    [Event1Date] DATE,
    [Event1Time] TEXT(255),
    [Event1Location] TEXT(255),
    [Event1Participants] TEXT(255),
    [Event2Type] TEXT(255),
    [Event2Date] DATE,
    [Event2Time] TEXT(255),
    [Event2Location] TEXT(255),
    [Event2Participants] TEXT(255),
    [Event3Type] TEXT(255),
    [Event3Date] DATE,
    [Event3Time] TEXT(255),
    [Event3Location] TEXT(255),
    [Event3Participants] TEXT(255),
    [Event4Type] TEXT(255),
    [Event4Date] DATE,
    [Event4Time] TEXT(255),
    [Event4Location] TEXT(255),
    [Event4Participants] TEXT(255),
    [Notes] MEMO,
    [Rejected] BOOL,
    [Accepted] BOOL,
    [RejectionReason] TEXT(255),
    [EmpID] LONG,
    [Generated] BOOL DEFAULT FALSE,
    PRIMARY KEY ([ApplicantID]),
    FOREIGN KEY ([VacancyRef]) REFERENCES [Vacancy] ([VacancyRef]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Applicant_VacancyRef] ON [Applicant] ([VacancyRef]);
CREATE INDEX [ix_Applicant_EmpID] ON [Applicant] ([EmpID]);



-- Actions recorded against applicants. A new [ID] is the highest plus one, taken inside
-- the writing transaction. An action is created open only when it waits for a response;
-- [NeedToGenerate] marks a letter still to be produced (the letter queue).
CREATE TABLE [Applicant_Action] (
    [ID] LONG NOT NULL,
    [Action] TEXT(255),
    [ApplicantID] LONG,
    [VacancyRef] TEXT(255),
    [CreationDate] DATE,
    [CreatedBy] TEXT(255),
    [CreationNarrative] TEXT(255),
    [TemplateAttached] BOOL,
    [DocTemplate] TEXT(255),
    [NeedToGenerate] BOOL,
    [DateProduced] DATE,
    [ResponseReqd] BOOL,
    [ActionDate] DATE,
    [ActionOwner] TEXT(255),
    [Response] TEXT(255),
    [Closed] BOOL,
    [ClosedDate] DATE,
    [ClosedBy] TEXT(255),
    [CloseNarrative] TEXT(255),
    PRIMARY KEY ([ID]),
    FOREIGN KEY ([ApplicantID]) REFERENCES [Applicant] ([ApplicantID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Applicant_Action_ApplicantID] ON [Applicant_Action] ([ApplicantID]);
CREATE INDEX [ix_Applicant_Action_VacancyRef] ON [Applicant_Action] ([VacancyRef]);
CREATE INDEX [ix_Applicant_Action_Action] ON [Applicant_Action] ([Action], [Response]);

-- The actions users may record. [Type] is "RR" (requires a response), "NRR" (does not),
-- "RA" (rejects the applicant) or "AA" (accepts the applicant); the times are working days.
CREATE TABLE [validVXAction] (
    [Action] TEXT(50) NOT NULL,
    [InUse] BOOL,
    [Type] TEXT(255),
    [TriggerImmediateFollowOn] BOOL,
    [ImmediateFollowOnAction] TEXT(255),
    [ImmediateFollowOnOwner] TEXT(255),
    [TriggerDocumentProduction] BOOL,
    [DocumentTemplate] TEXT(255),
    [ChangeDefaultTime] BOOL,
    [DefaultActionTime] LONG,
    [MaximumActionTime] LONG,
    PRIMARY KEY ([Action])
);

-- The responses an action that requires one may receive, each possibly starting a
-- follow-on action.
CREATE TABLE [validVXAction_Response] (
    [Action] TEXT(50) NOT NULL,
    [Response] TEXT(50) NOT NULL,
    [InUse] BOOL,
    [TriggerFollowOnAction] BOOL,
    [FollowOnAction] TEXT(255),
    [FollowOnOwner] TEXT(255),
    PRIMARY KEY ([Action], [Response])
);

CREATE INDEX [ix_validVXAction_Response_FollowOnAction] ON [validVXAction_Response] ([FollowOnAction]);

-- Costs of an applicant and of a vacancy; each table numbers its own [CostID].
CREATE TABLE [Applicant_Cost] (
    [CostID] LONG NOT NULL,
    [ApplicantID] LONG,
    [VacancyRef] TEXT(255),
    [Date] DATE,
    [CostType] TEXT(255),
    [AnalysisCode1] TEXT(255),
    [AnalysisCode2] TEXT(255),
    [Description] TEXT(255),
    [Cost] DOUBLE,
    [Notes] TEXT(255),
    PRIMARY KEY ([CostID]),
    FOREIGN KEY ([ApplicantID]) REFERENCES [Applicant] ([ApplicantID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Applicant_Cost_ApplicantID] ON [Applicant_Cost] ([ApplicantID]);
CREATE INDEX [ix_Applicant_Cost_VacancyRef] ON [Applicant_Cost] ([VacancyRef]);

CREATE TABLE [Vacancy_Cost] (
    [CostID] LONG NOT NULL,
    [ApplicantID] LONG,
    [VacancyRef] TEXT(255),
    [Date] DATE,
    [CostType] TEXT(255),
    [AnalysisCode1] TEXT(255),
    [AnalysisCode2] TEXT(255),
    [Description] TEXT(255),
    [Cost] DOUBLE,
    [Notes] TEXT(255),
    PRIMARY KEY ([CostID]),
    FOREIGN KEY ([VacancyRef]) REFERENCES [Vacancy] ([VacancyRef]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Vacancy_Cost_VacancyRef] ON [Vacancy_Cost] ([VacancyRef]);

-- The adverts of a vacancy: a provider of [validVXProvider] and a source of [validVXSource].
CREATE TABLE [Vacancy_Advert] (
    [AdvertID] LONG NOT NULL,
    [VacancyRef] TEXT(255),
    [Provider] TEXT(255),
    [Source] TEXT(255),
    [Description] TEXT(255),
    [Date] DATE,
    PRIMARY KEY ([AdvertID]),
    FOREIGN KEY ([VacancyRef]) REFERENCES [Vacancy] ([VacancyRef]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Vacancy_Advert_VacancyRef] ON [Vacancy_Advert] ([VacancyRef]);
CREATE INDEX [ix_Vacancy_Advert_Provider] ON [Vacancy_Advert] ([Provider]);
CREATE INDEX [ix_Vacancy_Advert_Source] ON [Vacancy_Advert] ([Source]);

-- Documents kept with an applicant or a vacancy, the file's own bytes in [Document]. A
-- document is told apart by its owner and [Description]; [InUse] is TRUE while open.
CREATE TABLE [ApplicantOLEDocument] (
    [VacancyRef] TEXT(255),
    [ApplicantID] LONG,
    [Description] TEXT(255),
    [Notes] TEXT(255),
    [Location] TEXT(255),
    [Type] BOOL,
    [ClassType] TEXT(255),
    [DocCat] TEXT(255),
    [InUse] BOOL DEFAULT FALSE,
    [Document] BINARY,
    FOREIGN KEY ([ApplicantID]) REFERENCES [Applicant] ([ApplicantID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_ApplicantOLEDocument_ApplicantID] ON [ApplicantOLEDocument] ([ApplicantID]);
CREATE INDEX [ix_ApplicantOLEDocument_VacancyRef] ON [ApplicantOLEDocument] ([VacancyRef]);

CREATE TABLE [VacancyOLEDocument] (
    [VacancyRef] TEXT(255),
    [Description] TEXT(255),
    [Notes] TEXT(255),
    [Location] TEXT(255),
    [Type] BOOL,
    [ClassType] TEXT(255),
    [DocCat] TEXT(255),
    [InUse] BOOL DEFAULT FALSE,
    [Document] BINARY,
    FOREIGN KEY ([VacancyRef]) REFERENCES [Vacancy] ([VacancyRef]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_VacancyOLEDocument_VacancyRef] ON [VacancyOLEDocument] ([VacancyRef]);

-- The outlets vacancies are advertised in, keyed by name.
CREATE TABLE [validVXProvider] (
    [Provider] TEXT(50) NOT NULL,
    [InUse] BOOL,
    [Telephone] TEXT(255),
    [Fax] TEXT(255),
    [Email] TEXT(255),
    [Address1] TEXT(255),
    [Address2] TEXT(255),
    [Address3] TEXT(255),
    [Address4] TEXT(255),
    [Address5] TEXT(255),
    [Postcode] TEXT(255),
    [Contact] TEXT(255),
    PRIMARY KEY ([Provider])
);

-- The recruitment code tables: a code and whether it is offered for new entries.
CREATE TABLE [validVXAnalysisCode1] (
    [AnalysisCode1] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([AnalysisCode1])
);

CREATE TABLE [validVXAnalysisCode2] (
    [AnalysisCode2] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([AnalysisCode2])
);

CREATE TABLE [validVXCostType] (
    [CostType] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([CostType])
);

CREATE TABLE [validVXRejectionReason] (
    [RejectionReason] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([RejectionReason])
);

CREATE TABLE [validVXSource] (
    [Source] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([Source])
);
