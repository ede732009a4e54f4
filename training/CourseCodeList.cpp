#include "CourseCodeList.h"

#include "framework/ListColumns.h"

using namespace Qt::StringLiterals;

namespace {

const CodeDialogSpec& CourseCodeDialogSpec()
{
    static const CodeDialogSpec spec = [] {
        CodeDialogSpec s;
        s.caption = kCourseCodeTitle;
        s.codeLabel = u"&Course:"_s;
        s.codeId = CCourseCodeDlg::IDC_COURSE_CODE;
        s.codeRequired = u"Course code must be entered."_s;
        s.descLabel = u"&Description:"_s;
        s.descId = CCourseCodeDlg::IDC_COURSE_DESCRIPTION;
        // The training reports' course choice offers "<<ALL>>".
        s.refuseReserved = true;
        return s;
    }();
    return spec;
}

} // namespace

const RecordListSpec<CTabSet2>& CourseCodeListSpec()
{
    using Set = CTabSet2;
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32772,
            .title = kCourseCodeTitle,
            // No help id of its own: F1 shows the topic of the command that opens the list.
            .helpId = 0,
            .fillSQL = u"[v-courses]"_s,
            .sortOrder = u"[keyfield]"_s,
            .editor = RecordDialogEditor<CCourseCodeDlg, Set>(),
            // Any training record, however old, keeps its course code.
            .inUseChecks = {{u"SELECT [CourseCode] FROM [e-training] WHERE [e-training].[CourseCode] = ?"_s,
                             kCourseCodeInUseMessage}},
            .deleteQuestion = u"Do you want to permanently delete this course ?"_s,
            // An empty list asks for no selection.
            .selectMessageOnEmptyList = false,
        },
        {
            Column(u"Course"_s, 18, TextColumn(&Set::m_keyfield)).Key(u"keyfield"_s),
            Column(u"Description"_s, 30, TextColumn(&Set::m_description)),
        },
        u"[v-courses]"_s);
    return spec;
}

CCourseCodeDlg::CCourseCodeDlg(QWidget* parent)
    : TCodeDescDlg(CourseCodeDialogSpec(), {&CTabSet2::m_keyfield, &CTabSet2::m_description}, parent)
{
}
