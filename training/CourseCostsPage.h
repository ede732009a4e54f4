#pragma once

#include "CourseWindow.h"
#include "TrainingCosts.h"

class CListCtrlEX;

// The course window's Costs tab: the course-level costs with their total, the delegate-level
// costs of all its places and the sum of both. Costs are added and changed through the
// training cost sheet and deleted here, each written at once; the window's save has no part.
class CCourseCostsPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 321,
        IDC_LIST = 1170,
        IDC_ADD = 1001,
        IDC_UPDATE = 1064,
        IDC_DELETE = 1002,
        IDC_DESIGNER = 1280,
        IDC_COURSE_TOTAL = 1487,
        IDC_DELEGATE_TOTAL = 1164,
        IDC_TOTAL = 1488,
    };
    explicit CCourseCostsPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
    void OnAdd() override;
    void OnUpdate() override;
    void OnDelete() override;

    // Reads the delegate-level costs again and shows the three totals.
    void UpdateTotals(CCourseDoc* document);

    CListCtrlEX* List() const { return m_pList; }
    double CourseTotal() const { return m_dCourseTotal; }
    double DelegateTotal() const { return m_dDelegateTotal; }

private:
    CListCtrlEX* m_pList = nullptr;
    CTrainingCostSet m_set{nullptr, true};
    double m_dCourseTotal = 0;
    double m_dDelegateTotal = 0;
};
