#pragma once

#include "CourseWindow.h"

#include "framework/RecordFields.h"
#include "platform/ui/Dialog.h"

// "Main": the course's identity, status and dates, read-only, with Reschedule, Cancel
// Course and Delete Course, each written at once.
class CCourseMainPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 389,
        IDC_COURSE_CODE = 1428,
        IDC_DESCRIPTION = 1497,
        IDC_STATUS = 1041,
        IDC_START_DATE = 1087,
        IDC_DURATION = 1123,
        IDC_END_DATE = 1088,
        IDC_RESCHEDULE = 1402,
        IDC_CANCEL_COURSE = 1403,
        IDC_DELETE_COURSE = 1404,
    };
    explicit CCourseMainPage(QWidget* parent = nullptr);

    void OnReschedule();
    void OnCancelCourse();
    void OnDeleteCourse();

    // Whether a delegate place window shows a place on the course.
    static bool IsPlaceWindowOpen(long courseId);

protected:
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    TRecordFields<CDiariedCourseSet> m_fields;
};

// "Details": location, administration, places, trainer and notes; written by the window's
// Save.
class CCourseDetailsPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 345,
        IDC_LOCATION = 1085,
        IDC_EXTERNAL = 1120,
        IDC_INTERNAL = 1119,
        IDC_MAXIMUM = 1035,
        IDC_MINIMUM = 1401,
        IDC_TRAINER = 1089,
        IDC_TYPE = 1123,
        IDC_NOTES = 1084,
    };
    explicit CCourseDetailsPage(QWidget* parent = nullptr);

    // The maximum places as the tab holds them, an edit not yet saved included.
    int MaximumPlaces() const { return m_fields.Values().m_MaximumPlaces; }

protected:
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    TRecordFields<CDiariedCourseSet> m_fields;
};

// "Provider": the course's training provider and the provider's contact details.
class CCourseProviderPage : public CCoursePage {
public:
    enum : int {
        IDD = 373,
        IDC_PROVIDER = 1012,
        IDC_CONTACT = 1431,
        IDC_TELEPHONE = 1456,
        IDC_FAX = 1457,
        IDC_EMAIL = 1458,
        IDC_ADDRESS1 = 1450, // to 1454
        IDC_POSTCODE = 1455,
    };
    explicit CCourseProviderPage(QWidget* parent = nullptr);

    void RecordToPage(CCourseDoc* document) override;
    void PageToRecord() override;
    bool OnSetActive() override;
    void OnSelChangeProvider();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowProvider(const QString& provider);
    QString m_provider;
};

// "Enter Details": the new dates and duration of a rescheduled course.
class CRescheduleCourseDlg : public CDialog {
public:
    enum : int {
        IDD = 372,
        IDC_START_DATE = 1087,
        IDC_START_PICK = 1213,
        IDC_DURATION = 1123,
        IDC_END_DATE = 1088,
        IDC_END_PICK = 1214
    };
    explicit CRescheduleCourseDlg(QWidget* parent = nullptr);

    QString m_startDate; // stored form
    QString m_endDate;
    double m_duration = 0;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
