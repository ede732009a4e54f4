#pragma once

#include "VXRecords.h"
#include "VXSearchPage.h"

#include "framework/ViewCommands.h"
#include "platform/ui/PropertySheet.h"

#include <QVariantList>
#include <QWidget>

class CListCtrlEX;
class CPropertySheet;

// "<<ALL>>" at the start of a filter list's choice means no condition: the text, or empty.
QString StripAllMarker(const QString& text);

// What an applicant search finds and in what order: a WHERE text with "?" marks and the
// values they take, and an ORDER BY text. Neither carries its keyword.
class CVXApplicantFilter {
public:
    CVXApplicantFilter() { Reset(); }
    virtual ~CVXApplicantFilter() = default;

    void Reset();
    void SetApplicantID(long id) { m_nApplicantID = id; }
    // The beginning of the surnames found, as typed: "*" and "?" are its only wildcards.
    void SetSurname(const QString& surname) { m_strSurname = StripAllMarker(surname); }
    void SetIncludeRejected(bool include) { m_bIncludeRejected = include; }
    void SetVacancyRef(const QString& ref) { m_strVacancyRef = ref; }
    void SetSort(int code, bool ascending)
    {
        m_nSort = code;
        m_bAscending = ascending;
    }
    QString GetFilter() const;
    QVariantList GetFilterValues() const;
    QString GetSort() const;

private:
    long m_nApplicantID = -1;
    QString m_strSurname;
    bool m_bIncludeRejected = false;
    QString m_strVacancyRef;
    int m_nSort = 0;
    bool m_bAscending = true;
};

// "Applicant Search": finds applicants by id or surname and opens them.
class CVXApplicantSearchMainPage : public CVXSearchPage {
public:
    enum : int {
        IDC_ID = 1780,
        IDC_SURNAME,
        IDC_INCLUDE_REJECTED,
        IDC_LIST,
        IDC_SEARCH,
        IDC_SELECT,
        IDC_CLOSE,
    };
    explicit CVXApplicantSearchMainPage(QWidget* parent = nullptr);

    void OnSearch() override;
    void OnColumnClick(int column) override;
    CListCtrlEX* List() const { return m_pList; }

protected:
    void OpenRow(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nSort = 1;
    bool m_bAscending = true;
    static int s_lastColumn;
};

// The applicant search window: its one page in a sheet.
class CVXApplicantSearchView : public QWidget, public CViewCommands {
    Q_OBJECT
public:
    explicit CVXApplicantSearchView(const QString& title, QWidget* parent = nullptr);
    CVXApplicantSearchMainPage& m_page;

    bool OnCmdMsg(int) override { return false; }
    bool OnUpdateCmdUI(int, CCmdUI*) override { return false; }

private:
    CPropertySheet* m_pSheet = nullptr;
};
