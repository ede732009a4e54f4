#pragma once

#include "lookups/CompanyLists.h"
#include "lookups/QualificationCodeSets.h"

// The qualification levels and subjects that employees' qualification records name.
// The tables have no in-use flag, and a description may be empty.

const RecordListSpec<CQualificationLevelSet>& QualLevelListSpec();
const RecordListSpec<CQualificationSubjectSet>& QualSubjectListSpec();

// Dialog 341 "Enter Details": a qualification level.
class CQualLevelDlg : public TCodeDescDlg<CQualificationLevelSet> {
public:
    enum : int { IDD = 341, IDC_QUAL_CODE = 1494, IDC_QUAL_DESCRIPTION = 1497 };
    explicit CQualLevelDlg(QWidget* parent = nullptr);
};

// Dialog 342 "Enter Details": a subject.
class CQualSubjectDlg : public TCodeDescDlg<CQualificationSubjectSet> {
public:
    enum : int { IDD = 342, IDC_SUBJECT_CODE = 1495, IDC_SUBJECT_DESCRIPTION = 1497 };
    explicit CQualSubjectDlg(QWidget* parent = nullptr);
};

class CQualLevelList : public TRecordList<CQualificationLevelSet> {
public:
    explicit CQualLevelList(QWidget* parent = nullptr) : TRecordList(QualLevelListSpec(), parent) { }
};

class CQualSubjectList : public TRecordList<CQualificationSubjectSet> {
public:
    explicit CQualSubjectList(QWidget* parent = nullptr) : TRecordList(QualSubjectListSpec(), parent) { }
};
