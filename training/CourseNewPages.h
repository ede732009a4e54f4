#pragma once

#include "CourseWindow.h"

#include <QDate>

class CNewCourseMainPage;

// The days the end date of a new course lies after its start for a duration in days: the
// whole days, one fewer when the duration is whole (1 gives the start day itself), each
// step moved past a Saturday and a Sunday. An empty date for a start that is no date or a
// duration of 0.
QDate NewCourseEndDate(const QDate& start, double duration);

// "Diary Training Course", first page: a standard course of the catalogue, or an ad hoc
// course or conference typed in and compared with the catalogue and the diaried courses.
class CNewCourseInitialPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 338,
        IDC_STANDARD = 1432,
        IDC_NON_STANDARD = 1434,
        IDC_STANDARD_CODE = 1435,
        IDC_STANDARD_DESCRIPTION = 1449,
        IDC_CODE = 1219,
        IDC_DESCRIPTION = 1218,
        IDC_CONFERENCE = 1171,
    };
    explicit CNewCourseInitialPage(QWidget* parent = nullptr);

    void SetSecondPage(CNewCourseMainPage* page) { m_pSecondPage = page; }
    void PageToRecord() override;

    int m_choice = 0; // 0 standard, 1 non-standard
    QString m_standardCode;
    QString m_standardDescription;
    QString m_code;
    QString m_description;
    bool m_conference = false;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableChoice();
    bool CheckNonStandard(CDataExchange* pDX);

    CNewCourseMainPage* m_pSecondPage = nullptr;
    bool m_bChoiceChanged = true;
};

// "Diary Training Course", second page: dates, duration, trainer, provider, location,
// administration and places.
class CNewCourseMainPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 395,
        IDC_START_DATE = 1087,
        IDC_START_PICK = 1213,
        IDC_END_DATE = 1088,
        IDC_END_PICK = 1214,
        IDC_DURATION = 1123,
        IDC_TRAINER = 1089,
        IDC_PROVIDER = 1430,
        IDC_LOCATION = 1085,
        IDC_EXTERNAL = 1120,
        IDC_INTERNAL = 1119,
        IDC_MAXIMUM = 1035,
        IDC_MINIMUM = 1401,
    };
    explicit CNewCourseMainPage(QWidget* parent = nullptr);

    void PageToRecord() override;
    void ResetFields();
    // The end date from the start and the duration, when no end date was typed.
    void OnKillFocusDuration();

    QString m_startDate;
    QString m_endDate;
    double m_duration = 0;
    QString m_trainer;
    QString m_provider = QStringLiteral(" ");
    QString m_location;
    bool m_internal = false;
    int m_maximum = 0;
    int m_minimum = 0;

    bool OnSetActive() override;
    bool OnWizardBack() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    bool m_bGoingBack = false;
};
