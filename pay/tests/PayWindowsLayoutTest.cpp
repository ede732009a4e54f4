/*
 * Shows pay windows and dialogs at their adjusted size and checks that their input fields have
 * captions and that they are not squeezed below their minimum size. UnlabelledFields looks for the
 * captions, and Check adds the size tests and an optional picture. The test stores a few rows
 * first so that the lists have something to open, then reaches the dialogs through the lists' own
 * commands, with a script pushed to CModalDriver before each click.
 */
#include "pay/PayChangeViews.h"
#include "pay/PayCodeLists.h"
#include "pay/PayrollExportView.h"
#include "pay/PayrollImportView.h"
#include "pay/PayrollProfileDlg.h"
#include "pay/tests/PayTestFixture.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Every field a person fills has a caption: a label naming it, or the radio button that
// chooses it on its row.
QStringList UnlabelledFields(QWidget* window)
{
    QStringList out;
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    // A label counts only if it is tied to the field as its buddy; text that merely stands beside
    // the field does not. Failing that, a radio button in the first column of the field's grid row
    // will do.
    const auto captioned = [&](QWidget* field) {
        for (QLabel* label : labels)
            if (label->buddy() == field)
                return true;
        auto* grid = field->parentWidget() ? field->parentWidget()->findChild<QGridLayout*>() : nullptr;
        const int at = grid ? grid->indexOf(field) : -1;
        // indexOf gives -1 for a field that is not in this grid, and such a field has no row in
        // which to look for a radio button.
        if (at < 0)
            return false;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        QLayoutItem* first = grid->itemAtPosition(row, 0);
        // The first cell may be empty, or hold a layout or spacer without a widget; both count as
        // no caption.
        return first && qobject_cast<QRadioButton*>(first->widget());
    };
    for (QWidget* field : window->findChildren<QWidget*>()) {
        // An editable combo box contains a line edit of its own. It is left out here because the
        // combo box already stands for the field and carries the caption.
        const bool input = qobject_cast<QComboBox*>(field)
            || (qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field->parentWidget()));
        if (input && !captioned(field))
            out << field->objectName() + u'@' + QString::fromLatin1(field->metaObject()->className());
    }
    return out;
}

class PayWindowsLayoutTest : public PayTest {
protected:
    // Checks a window as a person sees it, and keeps its picture when KESTRO_SCREENSHOTS
    // names a folder.
    void Check(QWidget* window, const QString& name)
    {
        window->adjustSize();
        // Shown before it is measured, so that its layout has been applied to the sizes compared
        // below.
        window->show();
        EXPECT_EQ(UnlabelledFields(window), QStringList()) << name.toStdString();
        // Below its minimum size hint a window would cut off its controls or push them together.
        EXPECT_GE(window->width(), window->minimumSizeHint().width()) << name.toStdString();
        EXPECT_GE(window->height(), window->minimumSizeHint().height()) << name.toStdString();
        const QString folder = qEnvironmentVariable("KESTRO_SCREENSHOTS");
        // mkpath also succeeds when the folder exists. If it cannot be made, the picture is
        // skipped and the test does not fail.
        if (!folder.isEmpty() && QDir().mkpath(folder))
            window->grab().save(QDir(folder).filePath(name + u".png"_s));
    }
};

TEST_P(PayWindowsLayoutTest, EveryPayWindowIsLabelledAndWhole)
{
    // The check itself sees a field without a caption.
    CDialog bare;
    // The label stands between the two edits and belongs to the one after it, so only control 1 is
    // reported. Without this step, a search that found nothing at all would pass for every window.
    bare.AddControls({{1, ControlKind::Edit}, {-1, ControlKind::Static, u"&Named:"_s}, {2, ControlKind::Edit}});
    EXPECT_EQ(UnlabelledFields(&bare).size(), 1);

    Exec(u"INSERT INTO [v-salaryband] ([salaryband], [description], [inuse]) VALUES ('B1', 'Clerks', TRUE)"_s);
    Exec(
        u"INSERT INTO [v-salarygrade] ([GradeCode], [InUse], [SalaryAmount], [PayPeriod]) VALUES ('G1', TRUE, 1500, 'Monthly')"_s);
    Exec(u"INSERT INTO [v-shift] ([ShiftCode], [InUse]) VALUES ('Days', TRUE)"_s);
    CPayChange pay;
    pay.OnInitialUpdate();
    Check(&pay, u"pay-change-salary"_s);
    CPayChangeGrade grade;
    grade.OnInitialUpdate();
    Check(&grade, u"pay-change-grade"_s);
    CSalaryBandList bands;
    bands.OnInitialUpdate();
    Check(&bands, u"salary-band-list"_s);
    CSalaryGradeList grades;
    grades.OnInitialUpdate();
    CShiftList shifts;
    shifts.OnInitialUpdate();
    Check(&shifts, u"shift-list"_s);
    // Makes a script that checks the dialog under the given name and then cancels, so the stored
    // rows stay as they are for the windows that follow.
    const auto dialog = [this](const char* name) {
        return [this, name](CDialog& d) {
            Check(&d, QString::fromLatin1(name));
            d.Click(IDCANCEL);
        };
    };
    CModalDriver::Push(dialog("salary-band-dialog"));
    bands.Click(IDC_UPDATE);
    CModalDriver::Push(dialog("salary-grade-dialog"));
    grades.Click(IDC_UPDATE);
    CModalDriver::Push(dialog("shift-dialog"));
    shifts.Click(IDC_ADD);

    Exec(u"INSERT INTO [v-period] ([keyfield]) VALUES ('Monthly')"_s);
    Exec(u"INSERT INTO [v-ProfileHeader] ([Name], [Frequency]) VALUES ('Sage', 'Monthly')"_s);
    Exec(
        u"INSERT INTO [v-ProfileLines] ([Name], [Category], [Field], [Order]) VALUES ('Sage', 'N', '[Employee].[Surname]', 1)"_s);
    CPayrollList profiles;
    profiles.OnInitialUpdate();
    Check(&profiles, u"payroll-profile-list"_s);
    // One click on Update opens two dialogs, one inside the other. This script serves the profile
    // dialog, and its click on IDC_UPDATE_LINE opens the line dialog, which takes the script
    // pushed next. The order of the two pushes must therefore match the order of opening.
    CModalDriver::Push([this](CDialog& d) {
        Check(&d, u"payroll-profile-dialog"_s);
        d.Click(CPayrollProfileDlg::IDC_UPDATE_LINE);
        d.Click(IDCANCEL);
    });
    CModalDriver::Push(dialog("payroll-line-dialog"));
    profiles.Click(IDC_UPDATE);

    CPayrollExport payrollExport;
    payrollExport.OnInitialUpdate();
    Check(&payrollExport, u"payroll-export"_s);
    CPayrollImport payrollImport;
    payrollImport.OnInitialUpdate();
    Check(&payrollImport, u"payroll-import"_s);
}

} // namespace

KESTRO_ALL_BACKENDS(PayWindowsLayoutTest);
