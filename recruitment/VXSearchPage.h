#pragma once

#include "platform/ui/PropertySheet.h"

#include <vector>

class CListCtrlEX;

// The page of a recruitment search window (the applicants', the vacancies'): its criteria
// under "Search Criteria:", then the results, the animation a longer search plays, and
// Search, Select and Close. Select, a double click on a line and a search that finds just one
// open the record found.
class CVXSearchPage : public CPropertyPage {
public:
    enum : int { IDC_ANIMATE = 1211 };

    virtual void OnSearch() = 0;
    void OnSelect();
    // Closes the search window once this command has finished.
    void OnClose();
    // A click on a column header: the results sorted by that column.
    virtual void OnColumnClick(int column) = 0;

protected:
    struct Ids {
        int list, search, select, close;
    };
    CVXSearchPage(const QString& caption, Ids ids, QWidget* parent);
    // The criteria's controls, then the results, the animation and the three buttons.
    void AddSearchControls(std::vector<CControlSpec> criteria);
    // Opens the record of the results' line `row`.
    virtual void OpenRow(int row) = 0;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    // A search's start: Search and Select off, the animation played from its start and the
    // results emptied.
    void BeginSearch();
    // Line `row` found: the animation goes on, shown from line `shownFrom`.
    void SearchProgress(int row, int shownFrom);
    // A search's end: Search on; the first line found selected and Select on; the animation
    // stopped; one line found is opened at once.
    void EndSearch();

    CListCtrlEX* m_pList = nullptr;

private:
    Ids m_ids;
};
