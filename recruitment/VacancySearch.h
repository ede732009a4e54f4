#pragma once

#include "VXDatabase.h"
#include "VXSearchPage.h"

#include "framework/BaseSet.h"
#include "framework/BaseWindows.h"

#include <QVariantList>

class CListCtrlEX;
class CDocument;

// The criteria of a vacancy search: texts that are empty set no condition; the reference
// is a pattern in which "*" stands for any run of characters and "?" for any one.
class CVXVacancyFilter {
public:
    CVXVacancyFilter() { Reset(); }
    virtual ~CVXVacancyFilter() = default;

    void Reset();
    void SetRef(const QString& ref);
    void SetPost(const QString& post);
    void SetStatus(const QString& status);
    void SetLocation(const QString& location);
    void SetDepartment(const QString& department);
    // 0 none, 1 reference, 2 post, 3 location, 4 department, 5 status.
    void SetSort(int sortCode, bool ascending);

    // The conditions, each in parentheses and joined with " AND ", with a "?" for each
    // value of GetParams; empty when there is none.
    QString GetWhere() const;
    QVariantList GetParams() const;
    QString GetOrderBy() const;

    QString Ref, Post, Status, Location, Department;
    int SortCode = 0;
    bool Ascending = true;
};

// Every vacancy's reference, post and status in reference order, for the recruitment reports.
class CVXVacancyRefSet : public CBaseSet {
public:
    explicit CVXVacancyRefSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override
    {
        return QStringLiteral("SELECT [VacancyRef], [Post], [Status]") + QStringLiteral(" FROM [Vacancy]")
            + QStringLiteral(" ORDER BY [VacancyRef]");
    }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_VacancyRef, m_Post, m_Status;
};

// "Vacancy Search": criteria, the vacancies found, and Select to open one.
class CVXVacancySearchMainPage : public CVXSearchPage {
public:
    enum : int {
        IDD = 445,
        IDC_REFERENCE = 1750,
        IDC_POST = 1751,
        IDC_STATUS = 1752,
        IDC_LOCATION = 1753,
        IDC_DEPARTMENT = 1754,
        IDC_RESULTS = 1755,
        IDC_SEARCH = 1756,
        IDC_SELECT = 1757,
        IDC_CLOSE = 1758,
    };
    explicit CVXVacancySearchMainPage(QWidget* parent = nullptr);

    void OnSearch() override;
    void OnColumnClick(int column) override;
    CListCtrlEX* Results() const { return m_pList; }

    // The column clicked last on any vacancy search, -1 before the first click.
    static int& LastClickedColumn();

protected:
    bool OnInitDialog() override;
    void OpenRow(int row) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CVXDatabase m_db;
    QString m_ref;
    QString m_post = kAllCode;
    QString m_status = kVacancyOpen;
    QString m_location = kAllCode;
    QString m_department = kAllCode;
    int m_sortCode = 1;
    bool m_ascending = true;
};

// The vacancy search window: its one page in an embedded sheet.
class CVXVacancySearchView : public QWidget {
    Q_OBJECT
public:
    explicit CVXVacancySearchView(QWidget* parent = nullptr);
    // Titles the document and the frame and shows the page.
    void OnInitialUpdate(CDocument* document, const QString& title);

    CVXVacancySearchMainPage m_mainPage;
    CPropertySheetEX* GetSheet() const { return m_pSheet; }

private:
    CPropertySheetEX* m_pSheet = nullptr;
};
