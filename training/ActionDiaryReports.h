#pragma once

#include "reportengine/ReportView.h"

class QSpinBox;

// The printed course and delegate action diaries (commands 32933 and 32934): the open
// actions due up to a date, given as a date or as a number of days from today. Show opens
// the on-screen diary of the same date in a new window each time.
class CRepActionDiaryForm : public CReportView {
    Q_OBJECT
public:
    enum : int {
        IDC_UP_TO = 1169,
        IDC_FOR_DAYS = 1170,
        IDC_UP_TO_DATE = 1103,
        IDC_UP_TO_CALENDAR = 1213,
        IDC_DAYS = 1104,
        IDC_SHOW = 1250,
    };

    // The radios: each makes its own field usable; both values are kept.
    void OnSelectUpTo();
    void OnSelectForDays();
    void OnDateCalendar();
    // Validates the form and opens the on-screen diary of its date.
    void OnShow();

    // The date the diary runs up to ("yyyy-mm-dd"): the up-to date, or today plus the days.
    QString DiaryDate() const;
    QSpinBox* DaysBox() const;

    QString m_strUpToDate;
    int m_nDays = 0;
    bool m_bUpTo = true;

protected:
    CRepActionDiaryForm(unsigned formId, const QString& title, bool delegates, QWidget* parent);
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool ChecksDates() const override { return false; }
    // The diary's window: its date handed over, then a new window of the view.
    virtual void OpenDiary(const QString& date) = 0;
    // The report's header block: company, title with the date, two empty lines, captions.
    QString DiaryHead(const QString& captions) const;

    bool m_bDelegates;
};

class CRepCourseActionDiary : public CRepActionDiaryForm {
    KESTRO_REPORT_VIEW(CRepCourseActionDiary, 396)
protected:
    void OpenDiary(const QString& date) override;
};

// The delegate actions of the employees the signed-on user may see, leavers included.
class CRepDelegateActionDiary : public CRepActionDiaryForm {
    KESTRO_REPORT_VIEW(CRepDelegateActionDiary, 397)
protected:
    void OpenDiary(const QString& date) override;
};
