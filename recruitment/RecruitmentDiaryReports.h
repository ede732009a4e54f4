#pragma once

#include "recruitment/ApplicantActionFilter.h"

#include "reportengine/ReportView.h"

// The printed lists of recruitment actions: the open actions due up to a date, and the
// letters waiting to be merged.
//
//   command  view class                   form  title
//   32922    CVXRepApplicantActionDiary   428   "Recruitment Diary"
//   32923    CVXRepMailMergeQueue         429   "Mail Merge Queue"

class CVXRepApplicantActionDiary : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CVXRepApplicantActionDiary, 428)

public:
    enum : int {
        IDC_DIARY_ACTION = 155,
        IDC_DIARY_OWNER = 1564,
        IDC_UP_TO = 1684,
        IDC_NEXT_DAYS = 1685,
        IDC_OVERDUE = 1681,
        IDC_WORKING_DAYS = 1619,
        IDC_SHOW = 1250,
    };
    // The option buttons: each enables the field it names.
    void OnRangeMode();
    // The selection as the last read of the form built it.
    const CVXApplicantActionFilter& Filter() const { return m_filter; }
    // Reads the form and opens a Recruitment Diary on its selection; nothing opens when the
    // form refuses.
    void OnShow();

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    CVXApplicantActionFilter m_filter;
    int m_nWorkingDays = 5;
};

class CVXRepMailMergeQueue : public CReportView {
    Q_OBJECT
    KESTRO_REPORT_VIEW(CVXRepMailMergeQueue, 429)

public:
    enum : int { IDC_QUEUE_OWNER = 1564, IDC_QUEUE_TEMPLATE = 1578, IDC_SHOW = 1250 };
    const CVXApplicantActionFilter& Filter() const { return m_filter; }
    // Reads the form and opens the letter queue on its selection.
    void OnShow();

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    CVXApplicantActionFilter m_filter;
};
