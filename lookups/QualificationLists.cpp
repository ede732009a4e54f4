/*
 * Builds the specifications behind the maintenance lists and dialogs for qualification levels and
 * subjects. Each list function passes its command, editor, delete question, columns and table
 * names to QualSpec, which adds the sort order and the in-use check. The dialogs take their
 * labels, control ids and required-field message from QualDialogSpec. The finished specifications
 * are function-local statics, built on first use and then shared by reference.
 */
#include "QualificationLists.h"
#include "lookups/LookupsCommands.h"

#include "framework/ListColumns.h"
#include "lookups/QualificationCodeSets.h"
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
    // Both dialogs number their description edit 1497, so the level dialog's id serves the subject
    // dialog too. If the two ids ever differ, this must become a parameter like codeId.
    spec.descId = CQualLevelDlg::IDC_QUAL_DESCRIPTION;
    // The qualification report's choices offer "<<ALL>>" and "<<BLANK>>".
    spec.refuseReserved = true;
    return spec;
}

const CodeDialogSpec& LevelDialogSpec()
{
    // Built once, on the first call; the returned reference stays valid for later dialogs.
    static const CodeDialogSpec spec =
        QualDialogSpec("&Qualification:", CQualLevelDlg::IDC_QUAL_CODE, "Qualification must be entered.");
    return spec;
}

const CodeDialogSpec& SubjectDialogSpec()
{
    static const CodeDialogSpec spec = QualDialogSpec("S&ubject:", CQualSubjectDlg::IDC_SUBJECT_CODE, "Subject must be entered.");
    return spec;
}

// The in-use check and the list's common settings, from the table and its code column, the
// key of the list's declared columns.
template <typename Set>
RecordListSpec<Set> QualSpec(RecordListSpec<Set> spec, const TListColumns<Set>& columns, const char* table, const char* column,
                             const char* inUse)
{
    const QString t = QString::fromLatin1(table);
    const QString c = QString::fromLatin1(column);
    spec = WithCommandTitle(ListOnColumns(std::move(spec), columns, t));
    spec.sortOrder = QStringLiteral("[%1]").arg(c);
    // arg fills both %1 markers, so levels get SELECT [QualCode] FROM [e-qualifications] WHERE
    // [e-qualifications].[QualCode] = ?. The code column must therefore have the same name in the
    // list's own table and in [e-qualifications]. The code's value is not part of the text; it
    // takes the place of the ? marker.
    spec.inUseChecks = {{QStringLiteral("SELECT [%1] FROM [e-qualifications] WHERE [e-qualifications].[%1] = ?").arg(c),
                         QString::fromLatin1(inUse)}};
    // An empty list asks for no selection.
    spec.selectMessageOnEmptyList = false;
    return spec;
}

} // namespace

const RecordListSpec<CQualificationLevelSet>& QualLevelListSpec()
{
    using Set = CQualificationLevelSet;
    // Set is named explicitly because the braced arguments give the compiler nothing to deduce it
    // from.
    static const RecordListSpec<Set> spec = QualSpec<Set>(
        {
            .command = 32901,
            .helpId = CQualLevelDlg::IDD,
            .editor = RecordDialogEditor<CQualLevelDlg, Set>(),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this qualification ?"),
        },
        {
            Column(QStringLiteral("Qualification"), 19, TextColumn(&Set::m_QualCode)).Key(QStringLiteral("QualCode")),
            Column(QStringLiteral("Description"), 18, TextColumn(&Set::m_Description)),
        },
        "[v-qualificationlevel]", "QualCode", "This qualification is in use. Cannot delete.");
    return spec;
}

const RecordListSpec<CQualificationSubjectSet>& QualSubjectListSpec()
{
    using Set = CQualificationSubjectSet;
    static const RecordListSpec<Set> spec = QualSpec<Set>(
        {
            .command = 32902,
            .helpId = CQualSubjectDlg::IDD,
            .editor = RecordDialogEditor<CQualSubjectDlg, Set>(),
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this subject ?"),
        },
        {
            Column(QStringLiteral("Subject"), 19, TextColumn(&Set::m_SubjectCode)).Key(QStringLiteral("SubjectCode")),
            Column(QStringLiteral("Description"), 18, TextColumn(&Set::m_Description)),
        },
        "[v-qualsubjects]", "SubjectCode", "This subject is in use. Cannot delete.");
    return spec;
}

// The member pointers go code first, then description; swapped, each edit would show and fill the
// other's column.
CQualLevelDlg::CQualLevelDlg(QWidget* parent)
    : TCodeDescDlg(LevelDialogSpec(), {&CQualificationLevelSet::m_QualCode, &CQualificationLevelSet::m_Description}, parent)
{
}

CQualSubjectDlg::CQualSubjectDlg(QWidget* parent)
    : TCodeDescDlg(SubjectDialogSpec(), {&CQualificationSubjectSet::m_SubjectCode, &CQualificationSubjectSet::m_Description},
                   parent)
{
}
