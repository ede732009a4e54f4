#pragma once

#include "CourseSelection.h"

#include "framework/BaseWindows.h"
#include "platform/ui/PropertySheet.h"

// Every course cost and every delegate place cost, with its two analysis codes, ordered by
// the codes: the rows the cost analysis summary adds up.
class CTrainingCostAnalysisSet : public CBaseSet {
public:
    explicit CTrainingCostAnalysisSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_AnalysisCode1;
    QString m_AnalysisCode2;
    double m_Cost = 0;
};

// "Main" of the cost detail criteria: a course by code and description, internal or
// external courses, or the current course the report was opened for. While the current
// course is ticked the holder's Date, Advanced and Costs pages are out of the sheet.
class CTrainingCostDetailMainPage : public CCurrentCourseMainPage {
public:
    using CCurrentCourseMainPage::CCurrentCourseMainPage;
};

// "Costs" of the cost detail criteria: whether courses without costs are listed.
class CTrainingCostDetailAdvancedPage : public CPropertyPage {
public:
    enum : int { IDD = 402, IDC_SHOW_NO_COSTS = 1614 };
    CTrainingCostDetailAdvancedPage();
    ~CTrainingCostDetailAdvancedPage() override;

    bool m_bShowNoCosts = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Advanced" of the training needs criteria: completed and outstanding needs.
class CTrainingNeedAdvancedPage : public CPropertyPage {
public:
    enum : int { IDD = 400, IDC_COMPLETED = 1427, IDC_OUTSTANDING = 1612 };
    CTrainingNeedAdvancedPage();
    ~CTrainingNeedAdvancedPage() override;

    bool m_bCompleted = false;
    bool m_bOutstanding = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Date" of the training needs criteria: every need, or those with a target date up to one.
class CTrainingNeedDatePage : public CPropertyPage {
public:
    enum : int { IDD = 399, IDC_ALL = 1149, IDC_UP_TO = 1439, IDC_TO_DATE = 1613, IDC_TO_DATE_PICK = 1213 };
    CTrainingNeedDatePage();
    ~CTrainingNeedDatePage() override;

    int m_nDateOption = 0;
    QString m_strToDate;
    bool m_bMoveFocus = false;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableDate();
};
