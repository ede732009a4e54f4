/*
 * Checks the year calendar's caption, hit-testing and print scaling without a database, then the
 * employee attendance form and month dialog against a test one. The database tests share a fixture
 * that seeds three employees, an absence and a holiday inside it, so the colour of a day tells
 * which layer lies on top. They read day colours and texts from the calendar and the stored row
 * through SQL. The properties sheet opens modally, so the code that drives it is queued with
 * CModalDriver before the call that opens it.
 */
#include "AttendanceTestFixture.h"

#include "attendance/AttendancePrint.h"
#include "attendance/EARForm.h"
#include "attendance/EARMonthDlg.h"
#include "attendance/EARProperties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The default mark colours: holidays, absences, courses and the start day. Stored as numbers they
// keep red in the low byte, so yellow (255, 255, 0) is 0x00FFFF and cyan (0, 255, 255) is
// 0xFFFF00.
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);

} // namespace

// Alignment 0 puts a year at the left edge and 1 at the right edge, while 2 and 3 put it before
// and after the name. Two years on the same side are joined by a dash. A calendar starting in July
// 2024 runs into 2025; one starting in January does not, so its end year is dropped.
TEST(AttendanceCalendar, CaptionPlacesTheYearsAsTheirAlignmentsSay)
{
    CYearCalendarSettings settings;
    const QDate january(2024, 1, 1);
    const QDate july(2024, 7, 1);
    const struct {
        int start, end;
        QDate first;
        bool century;
        const char *left, *centre, *right;
    } cases[] = {
        {3, 3, january, true, "", "Jo Smith 2024", ""}, // one year: no end year
        {3, 3, july, true, "", "Jo Smith 2024 - 2025", ""},
        {2, 3, july, false, "", "24 Jo Smith 25", ""},
        {0, 1, july, true, "2024", "Jo Smith", "2025"},
    };
    for (const auto& c : cases) {
        settings.startYearAlignment = c.start;
        settings.endYearAlignment = c.end;
        settings.century = c.century;
        const CalendarPainter::CCaptionParts parts = CalendarPainter::YearCaption(settings, u"Jo Smith"_s, c.first);
        EXPECT_EQ(parts.leftEdge, QString::fromLatin1(c.left));
        EXPECT_EQ(parts.centre, QString::fromLatin1(c.centre));
        EXPECT_EQ(parts.rightEdge, QString::fromLatin1(c.right));
    }
}

// Ties hit-testing to painting: each red pixel sampled from the rendered image must map back to
// the marked day. 29 February and the two ends of the year are where an offset error would show
// first.
TEST(AttendanceCalendar, ADayUnderThePointerIsFoundInEveryLayout)
{
    for (int orientation : {2, 3}) {
        for (int startOfWeek : {1, 2, 7}) {
            CYearCalendarSettings settings;
            settings.orientation = orientation;
            settings.startOfWeek = startOfWeek;
            CYearCalendar calendar;
            calendar.SetSettings(settings);
            calendar.SetYear(2024);
            calendar.resize(calendar.sizeHint());
            QImage image(calendar.sizeHint(), QImage::Format_RGB32);
            calendar.Days().SetStyleColour(u"X"_s, kRed);
            // Every day of the year is found where it is painted: mark one, find its colour.
            for (const QDate& day : {QDate(2024, 1, 1), QDate(2024, 2, 29), QDate(2024, 12, 31), QDate(2024, 6, 15)}) {
                calendar.Days().SetDayStyle(day, u"X"_s);
                calendar.render(&image);
                int found = 0;
                // Sampling every third pixel keeps the scan short and still lands in a cell that
                // is at least three pixels wide and high.
                for (int y = 0; y < image.height(); y += 3) {
                    for (int x = 0; x < image.width(); x += 3) {
                        if (image.pixelColor(x, y) == kRed) {
                            int step = 0;
                            EXPECT_EQ(CalendarPainter::YearDayAt(settings, calendar.FirstDay(), QPoint(x, y), &step), day);
                            ++found;
                        }
                    }
                }
                // Without this the test would pass when nothing red was painted, as the check
                // inside the loop would not run.
                EXPECT_GT(found, 0) << day.toString().toStdString();
                // Clears the mark so that the next day's cell is the one red cell in the image.
                calendar.Days().SetDayStyle(day, QString());
            }
        }
    }
}

// The scale is the smaller of the two ratios: 4800 / 640 = 7.5 against 10000 / 400 = 25 gives 7.5,
// while a height of 2000 gives 2000 / 400 = 5.
TEST(AttendancePrint, TheCalendarFitsThePageWithARealScale)
{
    // Wider than high on a portrait page: the page's width decides, not rounded down.
    EXPECT_DOUBLE_EQ(CalendarPrintScale(4800, 10000, QSize(640, 400)), 7.5);
    // Too tall for the room left: the height decides.
    EXPECT_DOUBLE_EQ(CalendarPrintScale(4800, 2000, QSize(640, 400)), 5.0);
    // A page smaller than the calendar still shows it, smaller.
    EXPECT_DOUBLE_EQ(CalendarPrintScale(320, 10000, QSize(640, 400)), 0.5);
    // A default QSize is -1 by -1, so dividing by it would give a negative scale; the answer is 0
    // instead.
    EXPECT_EQ(CalendarPrintScale(320, 10000, QSize()), 0);

    // The picture starts at 660 and the key follows 886 below its end. At the scale the width
    // allows, 4800 / 640 = 7.5, the picture is 3000 high, the key starts at 4546 and its 500 units
    // end at 5046, within the page's 6800.
    const CCalendarPageLayout layout = LayoutCalendarPage(4800, 6800, 180, 180, 500, QSize(640, 400));
    EXPECT_EQ(layout.titleY, 180);
    EXPECT_EQ(layout.secondY, 360);
    EXPECT_EQ(layout.pictureY, 660);
    EXPECT_EQ(layout.keyY, 660 + int(layout.scale * 400) + 886);
    EXPECT_LE(layout.keyY + 500, 6800) << "the key stays on the page";
}

class AttendanceRecordTest : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        // A skip or fatal failure in the base set-up leaves only that function, so without this
        // check the rows below would be written to a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Started on a Monday; an absence with a holiday inside it.
        AddPerson(1, u"Smith"_s, u"Jo"_s, u"SALES"_s, u"2024-03-04"_s);
        AddPerson(2, u"Brown"_s, u"Al"_s, u"HR"_s, u"2023-01-02"_s, u"2024-05-31"_s);
        AddPerson(3, u"Green"_s, u"Cy"_s, u"SALES"_s);
        // Monday to Friday. The holiday on the 3rd and 4th overlaps it, leaving 1 April as a pure
        // absence day and the 3rd as the day on which the layers compete.
        AddAbsence(1, u"2024-04-01"_s, u"2024-04-05"_s, false, u"FLU"_s, 5);
        AddHoliday(1, u"2024-04-03"_s, u"2024-04-04"_s);
    }
    void TearDown() override
    {
        // The colour picker is a shared hook, so a replacement left in place would carry over into
        // later tests.
        ColourPicker() = {};
        AttendanceTest::TearDown();
    }
    std::unique_ptr<CEARForm> Open(long empId)
    {
        auto form = std::make_unique<CEARForm>(empId);
        form->OnInitialUpdate();
        form->Calendar()->SetYear(2024);
        return form;
    }
    static QColor Colour(const CEARForm& form, const QDate& day)
    {
        return const_cast<CEARForm&>(form).Calendar()->Days().DayColour(day);
    }
};

TEST_P(AttendanceRecordTest, AFirstTimeUserSeesTheDefaultsAndOKStoresThem)
{
    auto form = Open(1);
    const CYearCalendarSettings& shown = form->Calendar()->Settings();
    EXPECT_EQ(shown, CYearCalendarSettings{}) << "Sunday first, January, three by four, dark grey, centred";
    EXPECT_EQ(form->Calendar()->Caption(), u"Jo Smith"_s);
    EXPECT_EQ(Colour(*form, QDate(2024, 4, 1)), kRed);
    EXPECT_EQ(Colour(*form, QDate(2024, 4, 3)), kYellow) << "holidays lie over absences";
    EXPECT_EQ(Colour(*form, QDate(2024, 3, 4)), kGreen) << "the start day";
    EXPECT_EQ(Scalar(u"SELECT COUNT(*) FROM [EARProperties]"_s).toInt(), 0);

    // OK without a change creates the user's row with exactly the defaults.
    CModalDriver::Push([](CDialog& sheet) { sheet.Click(IDOK); });
    form->OnProperties();
    bool hasRow = false;
    const CEARProperties stored = ReadEARProperties(u"ADMIN"_s, &hasRow);
    ASSERT_TRUE(hasRow);
    EXPECT_EQ(stored, CEARProperties{});
    // Looks at the raw columns, as a round trip through ReadEARProperties could hide a wrong
    // stored form: 7 for the centred caption, and colours with red in the low byte.
    const QVariantList row = {
        Scalar(u"SELECT [StartOfWeek] FROM [EARProperties]"_s), Scalar(u"SELECT [Orientation] FROM [EARProperties]"_s),
        Scalar(u"SELECT [CaptionAlignment] FROM [EARProperties]"_s), Scalar(u"SELECT [ColourHolidays] FROM [EARProperties]"_s),
        Scalar(u"SELECT [ColourCourses] FROM [EARProperties]"_s)};
    EXPECT_EQ(row, (QVariantList{1, 2, 7, 0x00FFFF, 0xFFFF00})) << "the columns hold the stored forms";
}

TEST_P(AttendanceRecordTest, TheSheetShowsWhatIsOnScreenAndItsChangesTakeEffectAtOnce)
{
    auto form = Open(1);
    // A caption alignment set elsewhere shows as Centre and is stored as 7.
    form->Calendar()->Settings().captionAlignment = 2;
    // Stands in for the colour dialog, so the click on the button below yields blue without
    // waiting for a user.
    ColourPicker() = [](const QColor&, QWidget*) { return QColor(Qt::blue); };
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = static_cast<CEARPropertiesSheet&>(dialog);
        EXPECT_EQ(sheet.m_text.m_nCaptionAlignment, 2);
        sheet.SetActivePage(2);
        sheet.m_dates.EnsureCreated();
        sheet.m_dates.CheckDlgButton(CEARPropertiesDates::IDC_DATE_STARTED, 0);
        sheet.SetActivePage(3);
        sheet.m_colours.EnsureCreated();
        sheet.m_colours.findChild<QPushButton*>(u"pick1"_s)->click(); // the "..." of Absences
        sheet.Click(IDOK);
    });
    form->OnProperties();
    EXPECT_EQ(Scalar(u"SELECT [CaptionAlignment] FROM [EARProperties]"_s).toInt(), 7);
    EXPECT_FALSE(Scalar(u"SELECT [DateStarted] FROM [EARProperties]"_s).toBool());
    EXPECT_FALSE(Colour(*form, QDate(2024, 3, 4)).isValid()) << "the start day is plain once its mark is off";
    EXPECT_EQ(Scalar(u"SELECT [ColourAbsences] FROM [EARProperties]"_s).toLongLong(), 0xFF0000);
    EXPECT_EQ(Colour(*form, QDate(2024, 4, 1)), QColor(Qt::blue)) << "the new colour is in the style at once";

    // A storing failure keeps what the window shows and says so.
    Exec(u"DROP TABLE [EARProperties]"_s);
    ScriptedMessages messages;
    CModalDriver::Push([](CDialog& dialog) {
        auto& sheet = static_cast<CEARPropertiesSheet&>(dialog);
        sheet.m_layout.Item<QComboBox>(CEARPropertiesLayout::IDC_ORIENTATION)->setCurrentIndex(1);
        sheet.Click(IDOK);
    });
    form->OnProperties();
    EXPECT_EQ(messages.Texts(), QStringList{kFailedToSaveSettings});
    // The new orientation holds in the window although its row could not be written.
    EXPECT_EQ(form->Calendar()->Settings().orientation, 3);
}

// Switching a layer on moves it to the front of the order; switching it off uncovers what lies
// beneath. On 3 April, marked by both an absence and a holiday, the colour goes yellow, red, red,
// yellow over the four clicks.
TEST_P(AttendanceRecordTest, SwitchingLayersPutsTheLastOneOnTop)
{
    auto form = Open(1);
    const QDate shared(2024, 4, 3);
    form->Click(CEARForm::IDC_SHOW_ABSENCES); // off
    EXPECT_EQ(Colour(*form, QDate(2024, 4, 1)), QColor());
    EXPECT_EQ(Colour(*form, shared), kYellow);
    form->Click(CEARForm::IDC_SHOW_ABSENCES); // on again: on top
    EXPECT_EQ(Colour(*form, shared), kRed);
    form->Click(CEARForm::IDC_SHOW_HOLIDAYS); // off: the absence stays on the shared days
    EXPECT_EQ(Colour(*form, shared), kRed);
    form->Click(CEARForm::IDC_SHOW_HOLIDAYS); // on: on top
    EXPECT_EQ(Colour(*form, shared), kYellow);
    EXPECT_EQ(form->Marks().m_anLayerOrder[0], int(LayerHolidays));
    EXPECT_EQ(form->Marks().m_anLayerOrder[1], int(LayerAbsences));
}

TEST_P(AttendanceRecordTest, WithheldLayersAndHiddenEmployeesArePaintedNever)
{
    // Setting the Absence flag to 1 withholds absences, and the one department pair limits the
    // user to SALES at any location.
    SignOnAs(u"JB"_s, [](CProfileSet& p) { p.SetFlag("Absence", 1); }, 0, {{u"SALES"_s, u"<<ALL>>"_s}});
    auto form = Open(1);
    EXPECT_FALSE(form->GetDlgItem(CEARForm::IDC_SHOW_ABSENCES)->isEnabled());
    EXPECT_EQ(form->IsDlgButtonChecked(CEARForm::IDC_SHOW_ABSENCES), 0);
    // Off and on again repaints the holidays, a path on which the withheld absences could slip
    // back in.
    form->Click(CEARForm::IDC_SHOW_HOLIDAYS);
    form->Click(CEARForm::IDC_SHOW_HOLIDAYS);
    EXPECT_FALSE(Colour(*form, QDate(2024, 4, 1)).isValid()) << "absences are never painted";
    EXPECT_EQ(Colour(*form, QDate(2024, 4, 3)), kYellow);

    // Employee 2 is in HR: the name shows, the boxes are off, no layer is painted.
    AddHoliday(2, u"2024-02-01"_s, u"2024-02-02"_s);
    auto hidden = Open(2);
    EXPECT_EQ(hidden->Calendar()->Caption(), u"Al Brown"_s);
    for (int id : {CEARForm::IDC_SHOW_HOLIDAYS, CEARForm::IDC_SHOW_ABSENCES, CEARForm::IDC_SHOW_COURSES})
        EXPECT_FALSE(hidden->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_FALSE(Colour(*hidden, QDate(2024, 2, 1)).isValid());

    // Next and previous skip the employees the user may not see.
    auto first = Open(1);
    EXPECT_TRUE(first->m_bNoPrevious);
    EXPECT_FALSE(first->m_bNoNext);
    first->MoveToEmployee(u">"_s);
    EXPECT_EQ(first->m_nEmpId, 3) << "2 is in HR";
    EXPECT_TRUE(first->m_bNoNext);
    EXPECT_FALSE(first->m_bNoPrevious);
    EXPECT_EQ(first->Calendar()->Caption(), u"Cy Green"_s);
    EXPECT_FALSE(Colour(*first, QDate(2024, 4, 3)).isValid()) << "the last employee's marks are cleared";
}

TEST_P(AttendanceRecordTest, TheMonthViewWritesReasonsAndMarksTheStartLast)
{
    // Moves the start date to 3 April, so that an absence, a holiday and the start mark meet on
    // one day and the painting order decides its text and colour.
    Exec(u"UPDATE [Employee] SET [dateemploy] = '2024-04-03' WHERE [empid] = 1"_s);
    AddAbsence(1, u"2024-04-29"_s, u"2024-05-02"_s, false, u"DENTIST"_s, 4);
    CEARMonthDlg dialog;
    dialog.m_nEmpId = 1;
    // The colours go in the order holidays, absences, courses, start day. Employee, colours and
    // flags are in place before Initialise, after which the days carry their marks.
    dialog.SetColours(kYellow, kRed, kCyan, kGreen);
    dialog.SetShowFlags(true, true, true, true, true);
    dialog.Initialise();
    const CCalendarDays& days = dialog.Calendar()->Days();
    EXPECT_EQ(days.DayText(QDate(2024, 4, 1)), u"FLU"_s);
    EXPECT_EQ(days.DayText(QDate(2024, 4, 3)), u"*Start*"_s) << "the start is painted last";
    EXPECT_EQ(days.DayColour(QDate(2024, 4, 3)), kGreen);
    EXPECT_EQ(days.DayText(QDate(2024, 5, 2)), u"DENTIST"_s) << "across the month's end";
    EXPECT_EQ(days.DayColour(QDate(2024, 5, 1)), kRed);

    dialog.Click(CEARMonthDlg::IDC_SHOW_ABSENCES);
    EXPECT_TRUE(days.DayText(QDate(2024, 4, 1)).isEmpty()) << "the reason goes with the colour";
    EXPECT_FALSE(days.DayColour(QDate(2024, 4, 1)).isValid());
    // Taking away the absence of 1 to 5 April must not leave 4 April plain, since the holiday
    // marks it too.
    EXPECT_EQ(days.DayColour(QDate(2024, 4, 4)), kYellow) << "the holiday comes back";
    dialog.Click(CEARMonthDlg::IDC_TWO);
    EXPECT_EQ(dialog.Calendar()->Months(), 2);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"month.pdf"_s));
    EXPECT_TRUE(dialog.OnPrintCalendar(&printer));
    EXPECT_GT(QFileInfo(dir.filePath(u"month.pdf"_s)).size(), 0);
    // The print names its job and prints at the calendar's own resolution, whatever the printer had.
    EXPECT_EQ(printer.docName(), u"Window Contents"_s);
    EXPECT_EQ(printer.resolution(), 600);
}

KESTRO_ALL_BACKENDS(AttendanceRecordTest);
