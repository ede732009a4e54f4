/*
 * Offers the courses that have ended as a ticked list and marks the ones still ticked as
 * completed. CheckCompletedCourses reads them from the database and passes them to
 * OfferCompletedCourses, which runs the modal dialog only when there is something to show.
 * OnInitDialog turns each course into a checkable row that carries its id, and OnOK gathers those
 * ids through TickedCourses for CompleteCourses. Nothing is written before OK is pressed.
 */
#include "CourseCompletedDlg.h"

#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QLabel>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {
// The last three ids count on from 1469, so the range ends at 1472. The constructor's word-wrap
// loop runs from the first to the last and needs them to stay consecutive.
enum : int { IDC_COMPLETED_TEXT1 = 1469, IDC_COMPLETED_TEXT2, IDC_COMPLETED_TEXT3, IDC_COMPLETED_TEXT4 };
} // namespace

CCompletedCoursesDlg::CCompletedCoursesDlg(QList<CFinishedCourse> courses, QWidget* parent)
    : CDialog(parent), m_courses(std::move(courses))
{
    setWindowTitle(u"Completed Courses"_s);
    AddControls({
        {IDC_COMPLETED_TEXT1, ControlKind::Static,
         u"According to their end dates, the following training courses are now finished."_s},
        {IDC_COMPLETED_TEXT2, ControlKind::Static,
         u"To exclude individual courses from this process, uncheck their lines in the list below."_s},
        {IDC_COMPLETED_TEXT3, ControlKind::Static,
         u"Their records in the course diary will now be automatically changed to the status 'completed'"_s},
        // An empty caption beside the list, so that no text is taken for its label.
        {-1, ControlKind::Static, QString()},
        {IDC_LIST, ControlKind::ListBox, QString()},
        {IDC_COMPLETED_TEXT4, ControlKind::Static, u"To skip the whole process, click 'Cancel'."_s},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
    for (int id = IDC_COMPLETED_TEXT1; id <= IDC_COMPLETED_TEXT4; ++id)
        if (auto* label = Item<QLabel>(id))
            label->setWordWrap(true);
}

void CCompletedCoursesDlg::CheckCompletedCourses()
{
    QList<CFinishedCourse> courses;
    try {
        courses = FindFinishedCourses(*CAppDatabase::Get(false), QDate::currentDate());
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the finished courses failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        // A failed read ends the check after the message, so no dialog opens on an incomplete
        // list.
        return;
    }
    OfferCompletedCourses(std::move(courses));
}

void CCompletedCoursesDlg::OfferCompletedCourses(QList<CFinishedCourse> courses)
{
    if (courses.isEmpty())
        return;
    CCompletedCoursesDlg dlg(std::move(courses));
    dlg.DoModal();
}

bool CCompletedCoursesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = Item<QListWidget>(IDC_LIST)) {
        list->clear();
        // The lines come sorted by their text.
        for (const CFinishedCourse& course : m_courses) {
            // Passing the list as parent appends the item and makes the list its owner, so nothing
            // here deletes it.
            auto* item = new QListWidgetItem(course.line, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            // The id travels with the row, so TickedCourses need not match row numbers against
            // m_courses.
            item->setData(Qt::UserRole, qlonglong(course.courseId));
        }
    }
    return true;
}

QList<long> CCompletedCoursesDlg::TickedCourses() const
{
    QList<long> ids;
    if (auto* list = Item<QListWidget>(IDC_LIST))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ids << long(list->item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

void CCompletedCoursesDlg::OnOK()
{
    const QList<long> ids = TickedCourses();
    // OK with every line unticked skips the database and only closes the dialog.
    if (!ids.isEmpty()) {
        const CResult result = CompleteCourses(*CAppDatabase::Get(false), ids);
        if (!result) {
            // Nothing was completed: the courses are offered again at the next start.
            qCWarning(lcTraining).noquote() << "Completing the finished courses failed:" << result.Text();
            AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
        }
    }
    // This is reached after a failed update too, so the dialog closes once the message is
    // dismissed.
    EndDialog(IDOK);
}
