#include "QualificationLists.h"

#include "framework/ListCtrlEX.h"
#include "framework/QualificationSets.h"
#include "platform/ui/MessageBox.h"

namespace {

CodeDialogSpec QualDialogSpec(const char* codeLabel, int codeId, const char* required)
{
    CodeDialogSpec spec;
    spec.caption = QStringLiteral("Enter Details");
    spec.codeLabel = QString::fromLatin1(codeLabel);
    spec.codeId = codeId;
    spec.codeRequired = QString::fromLatin1(required);
    spec.descLabel = QStringLiteral("&Description:");
    spec.descId = CQualLevelDlg::IDC_QUAL_DESCRIPTION;
    return spec;
}

const CodeDialogSpec& LevelDialogSpec()
{
    static const CodeDialogSpec spec = QualDialogSpec("&Qualification:", CQualLevelDlg::IDC_QUAL_CODE, "Qualification must be entered.");
    return spec;
}

const CodeDialogSpec& SubjectDialogSpec()
{
    static const CodeDialogSpec spec = QualDialogSpec("S&ubject:", CQualSubjectDlg::IDC_SUBJECT_CODE, "Subject must be entered.");
    return spec;
}

RecordListSpec QualSpec(unsigned command, const char* title, const char* header, unsigned helpId, const char* table,
                        const char* column, const char* message, const char* confirmation)
{
    const QString t = QString::fromLatin1(table);
    const QString c = QString::fromLatin1(column);
    RecordListSpec s;
    s.command = command;
    s.title = QString::fromLatin1(title);
    s.header = QString::fromLatin1(header);
    s.helpId = helpId;
    s.positionSQL = QStringLiteral("%1 where %1.%2 = ?").arg(t, c);
    s.sortColumn = QStringLiteral("[%1]").arg(c);
    s.useChecks = {{QStringLiteral("SELECT [%1] FROM [e-qualifications] WHERE [e-qualifications].[%1] = ?").arg(c),
                    QString::fromLatin1(message)}};
    s.confirmation = QString::fromLatin1(confirmation);
    // An empty list asks for no selection.
    s.selectMessageOnEmptyList = false;
    return s;
}

template <typename Dialog>
bool RunQualDialog(CRecordset* set, const QString& mode, QWidget* parent)
{
    Dialog dialog(parent);
    dialog.m_pSet = dynamic_cast<CBaseSet*>(set);
    dialog.m_strMode = mode;
    return dialog.DoModal() == IDOK;
}

} // namespace

const RecordListSpec& QualLevelListSpec()
{
    static const RecordListSpec spec =
        QualSpec(32901, "Qualification Maintenance", "Qualification      ,Description       ,", CQualLevelDlg::IDD,
                 "[v-qualificationlevel]", "QualCode", "This qualification is in use. Cannot delete.",
                 "Do you want to permanently delete this qualification ?");
    return spec;
}

const RecordListSpec& QualSubjectListSpec()
{
    static const RecordListSpec spec =
        QualSpec(32902, "Subject Maintenance", "Subject            ,Description       ,", CQualSubjectDlg::IDD, "[v-qualsubjects]",
                 "SubjectCode", "This subject is in use. Cannot delete.", "Do you want to permanently delete this subject ?");
    return spec;
}

CQualLevelDlg::CQualLevelDlg(QWidget* parent) : CCodeDescDlg(LevelDialogSpec(), parent) {}

void CQualLevelDlg::LoadFromSet()
{
    auto* set = static_cast<CQualificationLevelSet*>(m_pSet);
    m_strCode = set->m_QualCode;
    m_strDesc = set->m_Description;
}

void CQualLevelDlg::StoreToSet()
{
    auto* set = static_cast<CQualificationLevelSet*>(m_pSet);
    set->m_QualCode = m_strCode;
    set->m_Description = m_strDesc;
}

CQualSubjectDlg::CQualSubjectDlg(QWidget* parent) : CCodeDescDlg(SubjectDialogSpec(), parent) {}

void CQualSubjectDlg::LoadFromSet()
{
    auto* set = static_cast<CQualificationSubjectSet*>(m_pSet);
    m_strCode = set->m_SubjectCode;
    m_strDesc = set->m_Description;
}

void CQualSubjectDlg::StoreToSet()
{
    auto* set = static_cast<CQualificationSubjectSet*>(m_pSet);
    set->m_SubjectCode = m_strCode;
    set->m_Description = m_strDesc;
}

void CQualLevelList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* levels = static_cast<CQualificationLevelSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, levels->m_QualCode, "STRING");
    m_pList->SetItemString(row, 1, levels->m_Description, "STRING");
}

std::unique_ptr<CBaseSet> CQualLevelList::NewSet() const
{
    return std::make_unique<CQualificationLevelSet>();
}

bool CQualLevelList::RunDialog(CRecordset* set, const QString& mode)
{
    return RunQualDialog<CQualLevelDlg>(set, mode, this);
}

void CQualSubjectList::AddListRow(int row, CRecordset* set, const QString& mode)
{
    auto* subjects = static_cast<CQualificationSubjectSet*>(set);
    if (mode == QLatin1StringView("ADD"))
        m_pList->SetItemString(row, 0, subjects->m_SubjectCode, "STRING");
    m_pList->SetItemString(row, 1, subjects->m_Description, "STRING");
}

std::unique_ptr<CBaseSet> CQualSubjectList::NewSet() const
{
    return std::make_unique<CQualificationSubjectSet>();
}

bool CQualSubjectList::RunDialog(CRecordset* set, const QString& mode)
{
    return RunQualDialog<CQualSubjectDlg>(set, mode, this);
}
