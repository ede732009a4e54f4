#pragma once

#include "framework/BaseWindows.h"
#include "framework/LookupCombo.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"

#include <memory>

// Standard training needs, [ValidStandardTrainingNeed]; the name is the key. An empty
// course code means no course fulfils the need.
class CStandardTrainingNeedSet : public CBaseSet {
public:
    explicit CStandardTrainingNeedSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("ValidStandardTrainingNeed"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_TrainingNeed;
    QString m_CourseCode;
    bool m_InUse = true;
};

// "Main": the need, the course that fulfils it (none, a standard course, or an ad hoc course
// or conference) and In Use. A changed course is carried to every employee's need of the name.
class CStandardTrainingNeedPage : public CMaintPage {
public:
    enum : int {
        IDD = 382,
        IDC_NEED = 1492,
        IDC_NONE = 1433,
        IDC_STANDARD = 1432,
        IDC_NON_STANDARD = 1434,
        IDC_COURSE_CODE = 1473,
        IDC_DESCRIPTION = 1497,
        IDC_IN_USE = 1202
    };
    explicit CStandardTrainingNeedPage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // 0 none, 1 standard, 2 non-standard: empties and disables the lists, or fills them.
    void SetCourseType(int type);
    int CourseType() const;
    void SelectCode(const QString& code);
    TRecordFields<CStandardTrainingNeedSet> m_fields;
    std::unique_ptr<CComboPair> m_pair;
    QString m_openedCode;
};

class CStandardTrainingNeedMaintSheet : public CMaintSheet {
public:
    CStandardTrainingNeedMaintSheet();
    static bool Run(CRecordset* set, ERecordMode mode);

    CStandardTrainingNeedPage m_MainPage;
};

inline const QString kStandardTrainingNeedTitle = QStringLiteral("Standard Training Need Maintenance");

const RecordFields<CStandardTrainingNeedSet>& StandardTrainingNeedFields();
const RecordListSpec<CStandardTrainingNeedSet>& StandardTrainingNeedListSpec();

class CStandardTrainingNeedList : public TRecordList<CStandardTrainingNeedSet> {
public:
    explicit CStandardTrainingNeedList(QWidget* parent = nullptr) : TRecordList(StandardTrainingNeedListSpec(), parent) { }
};

// "Add Training Need": one standard need in use, chosen to be added to a profile.
class CStandardTrainingNeedPickDlg : public CDialog {
public:
    enum : int { IDD = 414, IDC_NEED_LIST = 1474 };
    explicit CStandardTrainingNeedPickDlg(QWidget* parent = nullptr);

    QString m_strTrainingNeed; // the chosen need, after OK

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
