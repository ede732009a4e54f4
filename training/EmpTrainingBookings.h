#pragma once

#include "DelegatePlaceSets.h"
#include "EmpTrainingPages.h"

#include "platform/db/Result.h"

inline const QString kBookingOpenEndedAbsenceWarning =
    QStringLiteral("This course could conflict with an open ended absence during the last %1 days.");
inline const QString kBookingPlaceFailedMessage =
    QStringLiteral("Failed to add this employee as a delegate for the specified course.  Please investigate and try again.");
inline const QString kBookingNewCoursePlaceFailedMessage =
    QStringLiteral("Failed to add this employee as a delegate for the new course.  Please try again using the Add button.");

// Removes a course that was created for a booking that was then not made, with its course
// actions, in one transaction; a course that has meanwhile gained a place stays.
CResult RemoveUnbookedCourse(CDatabase& db, long courseId);

// "Training": the employee's course bookings, filtered by the place's status. From it the
// user books the employee on a course or on a new ad hoc course, opens a booking in the
// delegate place window and removes a booking.
class CEmpPageTrainingTABS : public CEmpTrainingPageBase {
public:
    enum : int {
        IDD = 392,
        IDC_LIST = 1170,
        IDC_NEW = 1043,
        IDC_CANCELLED = 1425,
        IDC_COMPLETED = 1427,
        IDC_SCHEDULED = 1426,
    };
    explicit CEmpPageTrainingTABS(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // Refills the list for the document's employee from the ticked status boxes.
    void LoadBookings(CEmpDoc* doc);
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void UpdateListButtons(CListCtrlEX* list) override;

    void OnBookCourse();
    void OnNewCourse();
    void OnDetails();
    void OnDeleteBooking();
    void OnAdd() override { OnBookCourse(); }
    void OnUpdate() override { OnDetails(); }
    void OnDelete() override { OnDeleteBooking(); }

    CListCtrlEX* List() const { return RecordList(); }
    bool m_bCancelled = false;
    bool m_bCompleted = false;
    bool m_bScheduled = true;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void Reload() override { LoadBookings(m_pEmpDoc); }

private:
    // Books the employee on the course after the checks that may stop it; true when a place
    // was written.
    bool BookOn(long courseId);
    void ReadFilters();
    void TickStatus(const QString& status);
    void SelectCourse(long courseId);
};
