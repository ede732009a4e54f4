#pragma once

#include "attendance/AttendanceCalendar.h"
#include "framework/BaseSet.h"
#include "platform/ui/PropertySheet.h"

#include <QColor>

#include <functional>

inline const QString kFailedToSaveSettings = QStringLiteral("Failed to save settings.");
inline const QString kEARPropertiesTitle = QStringLiteral("Employee Attendance Record Properties");

// Colours as the table keeps them: 0x00BBGGRR.
QColor ColourFromStored(long value);
long StoredFromColour(const QColor& colour);

// One user's look of the attendance record; the defaults are the values of a user
// without a row.
struct CEARProperties {
    CYearCalendarSettings calendar;
    bool dateStarted = true;
    bool dateLeft = true;
    long colourHolidays = 0x00FFFF;  // yellow
    long colourAbsences = 0x0000FF;  // red
    long colourCourses = 0xFFFF00;   // cyan
    long colourStartLeft = 0x00FF00; // green
    bool operator==(const CEARProperties&) const = default;
};

// [EARProperties]: one row for each user, keyed by the user's initials.
class CEARPropertiesSet : public CBaseSet {
public:
    explicit CEARPropertiesSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[EARProperties]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    void CopyTo(CEARProperties& properties) const;
    void CopyFrom(const CEARProperties& properties);

    QString m_UserID;
    int m_StartOfWeek = 1;
    int m_StartMonth = 1;
    int m_Orientation = 2;
    int m_DividerStyle = 1;
    int m_Font3D = 0;
    int m_CaptionAlignment = 7;
    int m_StartYearAlignment = 3;
    int m_EndYearAlignment = 3;
    bool m_DateStarted = true;
    bool m_DateLeft = true;
    bool m_Century = true;
    bool m_SelectedDate = true;
    bool m_TodaysDate = true;
    long m_ColourHolidays = 0x00FFFF;
    long m_ColourAbsences = 0x0000FF;
    long m_ColourCourses = 0xFFFF00;
    long m_ColourStartLeft = 0x00FF00;
};

// The user's row, or the defaults when there is none (or it cannot be read: shown).
CEARProperties ReadEARProperties(const QString& initials, bool* hasRow = nullptr);
// Writes the user's row, adding it when there is none, in one transaction. False after
// "Failed to save settings." when the database refuses.
bool SaveEARProperties(const QString& initials, const CEARProperties& properties);

// The caption alignment's combo index: 1 shows as 0, 4 as 1, anything else as 2 (centre).
int CaptionAlignmentIndex(int alignment);
int CaptionAlignmentFromIndex(int index);

// The common colour dialog, opened with the current colour: the chosen one, or the old one
// on Cancel. Tests put a picker of their own here.
std::function<QColor(const QColor& current, QWidget* parent)>& ColourPicker();
QColor PickColour(const QColor& current, QWidget* parent);

// The four pages of the properties sheet, each with its "&Default" button.
class CEARPropertiesLayout : public CPropertyPage {
public:
    enum : int {
        IDD = 505,
        IDC_ORIENTATION = 1587,
        IDC_START_MONTH = 1586,
        IDC_START_OF_WEEK = 1585,
        IDC_DIVIDER = 1589,
        IDC_DEFAULT = 1582
    };
    CEARPropertiesLayout();
    int m_nOrientation = 0;
    int m_nStartMonth = 0;
    int m_nStartOfWeek = 0;
    int m_nDividerStyle = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CEARPropertiesText : public CPropertyPage {
public:
    enum : int {
        IDD = 506,
        IDC_CAPTION = 1586,
        IDC_END_YEAR = 1587,
        IDC_FONT_3D = 1584,
        IDC_START_YEAR = 1585,
        IDC_DEFAULT = 1590
    };
    CEARPropertiesText();
    int m_nCaptionAlignment = 2;
    int m_nEndYearAlignment = 3;
    int m_nFont3D = 0;
    int m_nStartYearAlignment = 3;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CEARPropertiesDates : public CPropertyPage {
public:
    enum : int {
        IDD = 504,
        IDC_CENTURY = 1587,
        IDC_DATE_LEFT = 1584,
        IDC_SELECTED_DATE = 1586,
        IDC_DATE_STARTED = 1583,
        IDC_TODAYS_DATE = 1585,
        IDC_DEFAULT = 1589
    };
    CEARPropertiesDates();
    bool m_bCentury = true;
    bool m_bDateLeft = true;
    bool m_bSelectedDate = true;
    bool m_bDateStarted = true;
    bool m_bTodaysDate = true;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CColourSquare;

class CEARPropertiesColours : public CPropertyPage {
public:
    enum : int {
        IDD = 507,
        IDC_PICK_HOLIDAYS = 1590,
        IDC_PICK_ABSENCES = 1591,
        IDC_PICK_COURSES = 1592,
        IDC_PICK_START_LEFT = 1593,
        IDC_DEFAULT = 1594
    };
    CEARPropertiesColours();
    // Holidays, absences, courses, start/leave.
    long m_colours[4] = {0x00FFFF, 0x0000FF, 0xFFFF00, 0x00FF00};
    void ShowColours();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CColourSquare* m_squares[4] = {};
};

// The sheet of the four pages, without an Apply button.
class CEARPropertiesSheet : public CPropertySheet {
public:
    explicit CEARPropertiesSheet(QWidget* parent = nullptr);
    // Fills the pages from the settings shown now, and reads them back after OK.
    void Load(const CEARProperties& properties);
    CEARProperties Chosen() const;

    CEARPropertiesLayout m_layout;
    CEARPropertiesText m_text;
    CEARPropertiesDates m_dates;
    CEARPropertiesColours m_colours;
};
