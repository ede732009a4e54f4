#pragma once

#include "CourseWindow.h"
#include "DelegatePlaceSets.h"

class CListCtrlEX;

// The course window's Delegates tab: the course's places in employee order, booking a
// delegate, opening a delegate's place and removing it. The page writes its rows at once;
// it keeps nothing for the window's save.
class CCourseDelegatesPage : public CCoursePage {
    Q_OBJECT
public:
    enum : int { IDD = 320, IDC_LIST = 1170, IDC_ADD = 1001, IDC_DETAILS = 1064, IDC_DELETE = 1002, IDC_DESIGNER = 1280 };
    explicit CCourseDelegatesPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // Fills the list with the course's places of the employees the user may see; false
    // when they could not be read.
    bool LoadDelegates(CCourseDoc* document);
    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;

    void OnAddDelegate();
    void OnDelegateDetails();
    void OnDeleteDelegate();
    void OnAdd() override { OnAddDelegate(); }
    void OnUpdate() override { OnDelegateDetails(); }
    void OnDelete() override { OnDeleteDelegate(); }

    CListCtrlEX* List() const { return m_pList; }

private:
    // The employee of the selected row, after checking the place is still there; 0 when
    // no row is selected (having said so) or the place has gone (`gone` then set).
    long SelectedPlace(int* pRow, bool* gone);
    void SelectRowAfterRemoving(int row);

    CListCtrlEX* m_pList = nullptr;
    CDelegatePlaceSet m_set{nullptr, false, true, false};
};
