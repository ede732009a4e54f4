/*
 * Reads, edits and saves a user's calendar settings. ReadEARProperties finds the user's row
 * through CEARPropertiesSet and copies it into a CEARProperties, whose defaults remain when there
 * is no row. The sheet's Load turns these stored values into list positions, its four pages edit
 * them, and Chosen turns them back into values that SaveEARProperties can write. For some settings
 * the stored number differs from the list position, so Load, Chosen and the order of the list
 * texts have to change together.
 */
#include "EARProperties.h"

#include "attendance/AttendanceLogging.h"
#include "framework/AppDatabase.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace {

// DDX_Check works on an int, so the bool goes through one in both directions. When the box is
// read, only state 1 gives true; any other state counts as false.
void DDX_Bool(CDataExchange* pDX, int id, bool& value)
{
    int state = value ? 1 : 0;
    DDX_Check(pDX, id, state);
    value = state == 1;
}

// The pages exchange list positions, not texts, so the order of texts decides what is stored. An
// id without a combo box is passed over silently.
void FillCombo(CControlHost& host, int id, const QStringList& texts)
{
    if (auto* combo = host.Item<QComboBox>(id)) {
        combo->clear();
        combo->addItems(texts);
    }
}

// Positions 0 to 3 are stored unchanged for the start and end year, so a new text can only go at
// the end, with the upper bound of 3 in Load raised to match.
const QStringList kAlignments = {QStringLiteral("Left Justify"), QStringLiteral("Right Justify"),
                                 QStringLiteral("Left of Caption"), QStringLiteral("Right of Caption")};

} // namespace

// A square of one colour, the size of a small button.
class CColourSquare : public QWidget {
public:
    explicit CColourSquare(QWidget* parent) : QWidget(parent) { setFixedSize(31, 22); }
    void SetColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }
    QColor Colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
        painter.setPen(Qt::black);
        // With a one-pixel pen drawRect covers one pixel more than the width and height it is
        // given, so 30 by 21 puts the outline on the edge of the 31 by 22 square.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor m_colour;
};

// Red is the lowest byte, then green, then blue; higher bits are ignored. 33023 is 0x0080FF, which
// gives red 255, green 128 and blue 0.
QColor ColourFromStored(long value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The reverse of ColourFromStored: red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
// Alpha is not kept.
long StoredFromColour(const QColor& colour)
{
    return long(colour.red()) | (long(colour.green()) << 8) | (long(colour.blue()) << 16);
}

// ---- the record set -----------------------------------------------------------------------

CEARPropertiesSet::CEARPropertiesSet(CDatabase* connection) : CBaseSet(connection)
{
}

// Ties each column to its member and type. A new setting needs a line here and also in CopyTo,
// CopyFrom, Load and Chosen, or it is lost on the way.
void CEARPropertiesSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[UserID]", m_UserID);
    RFX_Int(pFX, "[StartOfWeek]", m_StartOfWeek);
    RFX_Int(pFX, "[StartMonth]", m_StartMonth);
    RFX_Int(pFX, "[Orientation]", m_Orientation);
    RFX_Int(pFX, "[DividerStyle]", m_DividerStyle);
    RFX_Int(pFX, "[Font3D]", m_Font3D);
    RFX_Int(pFX, "[CaptionAlignment]", m_CaptionAlignment);
    RFX_Int(pFX, "[StartYearAlignment]", m_StartYearAlignment);
    RFX_Int(pFX, "[EndYearAlignment]", m_EndYearAlignment);
    RFX_Bool(pFX, "[DateStarted]", m_DateStarted);
    RFX_Bool(pFX, "[DateLeft]", m_DateLeft);
    RFX_Bool(pFX, "[Century]", m_Century);
    RFX_Bool(pFX, "[SelectedDate]", m_SelectedDate);
    RFX_Bool(pFX, "[TodaysDate]", m_TodaysDate);
    RFX_Long(pFX, "[ColourHolidays]", m_ColourHolidays);
    RFX_Long(pFX, "[ColourAbsences]", m_ColourAbsences);
    RFX_Long(pFX, "[ColourCourses]", m_ColourCourses);
    RFX_Long(pFX, "[ColourStartLeft]", m_ColourStartLeft);
}

// Passes the values on as stored, without a range check; the sheet's Load fits them to its lists.
void CEARPropertiesSet::CopyTo(CEARProperties& p) const
{
    p.calendar.startOfWeek = m_StartOfWeek;
    p.calendar.startMonth = m_StartMonth;
    p.calendar.orientation = m_Orientation;
    p.calendar.dividerStyle = m_DividerStyle;
    p.calendar.font3D = m_Font3D;
    p.calendar.captionAlignment = m_CaptionAlignment;
    p.calendar.startYearAlignment = m_StartYearAlignment;
    p.calendar.endYearAlignment = m_EndYearAlignment;
    p.calendar.century = m_Century;
    p.calendar.selectedDate = m_SelectedDate;
    p.calendar.todaysDate = m_TodaysDate;
    p.dateStarted = m_DateStarted;
    p.dateLeft = m_DateLeft;
    p.colourHolidays = m_ColourHolidays;
    p.colourAbsences = m_ColourAbsences;
    p.colourCourses = m_ColourCourses;
    p.colourStartLeft = m_ColourStartLeft;
}

// Leaves m_UserID alone, so SaveEARProperties has to set it for a new row.
void CEARPropertiesSet::CopyFrom(const CEARProperties& p)
{
    m_StartOfWeek = p.calendar.startOfWeek;
    m_StartMonth = p.calendar.startMonth;
    m_Orientation = p.calendar.orientation;
    m_DividerStyle = p.calendar.dividerStyle;
    m_Font3D = p.calendar.font3D;
    m_CaptionAlignment = p.calendar.captionAlignment;
    m_StartYearAlignment = p.calendar.startYearAlignment;
    m_EndYearAlignment = p.calendar.endYearAlignment;
    m_Century = p.calendar.century;
    m_SelectedDate = p.calendar.selectedDate;
    m_TodaysDate = p.calendar.todaysDate;
    m_DateStarted = p.dateStarted;
    m_DateLeft = p.dateLeft;
    m_ColourHolidays = p.colourHolidays;
    m_ColourAbsences = p.colourAbsences;
    m_ColourCourses = p.colourCourses;
    m_ColourStartLeft = p.colourStartLeft;
}

CEARProperties ReadEARProperties(const QString& initials, bool* hasRow)
{
    CEARProperties properties;
    CEARPropertiesSet set;
    set.m_params = {initials};
    // IsEOF is asked only after a successful open. A set that does not open and a user without a
    // row both give false here, and the caller gets the defaults.
    const bool found =
        CBaseSet::OpenSet(QStringLiteral("[EARProperties] WHERE [UserID] = ?"), &set, CRecordset::snapshot, CRecordset::readOnly)
        && !set.IsEOF();
    if (found)
        set.CopyTo(properties);
    if (hasRow)
        *hasRow = found;
    return properties;
}

// Returns true only after the commit has succeeded. The set is opened on the transaction's own
// connection, so its change is undone with the transaction. A CDBException at any step, the commit
// included, leads to the rollback, a log entry and a message to the user.
bool SaveEARProperties(const QString& initials, const CEARProperties& properties)
{
    CDatabase& db = *CAppDatabase::Get(false);
    CTransaction transaction(db);
    try {
        transaction.Started().ThrowIfFailed();
        CEARPropertiesSet set(&db);
        set.m_params = {initials};
        set.Open(CRecordset::dynaset, QStringLiteral("[EARProperties] WHERE [UserID] = ?"), CRecordset::none);
        // The first save for a user finds no row and adds one with the key; later saves change
        // that row, so saving again does not add a second.
        if (set.IsEOF()) {
            set.AddNew();
            set.m_UserID = initials;
        } else {
            set.Edit();
        }
        set.CopyFrom(properties);
        set.Update();
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcAttendance).noquote() << "Saving the attendance-record properties failed:" << e.m_strError;
        AfxMessageBox(kFailedToSaveSettings, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Stored 1 is Left Justify and 4 is Right Justify; everything else, 7 among them, shows as Centre.
int CaptionAlignmentIndex(int alignment)
{
    return alignment == 1 ? 0 : alignment == 4 ? 1 : 2;
}

// Reverses CaptionAlignmentIndex for 1, 4 and 7 only: a stored 5 shows as position 2 and comes
// back as 7. A position of -1, for no choice, gives 7 too.
int CaptionAlignmentFromIndex(int index)
{
    return index == 0 ? 1 : index == 1 ? 4 : 7;
}

// Holds a replacement for the colour dialog, shared by all callers and empty until one is set. It
// is returned by reference so that it can be assigned.
std::function<QColor(const QColor&, QWidget*)>& ColourPicker()
{
    static std::function<QColor(const QColor&, QWidget*)> picker;
    return picker;
}

QColor PickColour(const QColor& current, QWidget* parent)
{
    // A replacement picker's answer is returned unchecked, so it has to give a valid colour
    // itself. The dialog gives an invalid one when cancelled, and current is then kept.
    if (ColourPicker())
        return ColourPicker()(current, parent);
    const QColor chosen = QColorDialog::getColor(current, parent);
    return chosen.isValid() ? chosen : current;
}

// ---- the pages ----------------------------------------------------------------------------

CEARPropertiesLayout::CEARPropertiesLayout() : CPropertyPage(QStringLiteral("Layout"))
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Orientation:")},
        {IDC_ORIENTATION, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Start &Month:")},
        {IDC_START_MONTH, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Start Of &Week:")},
        {IDC_START_OF_WEEK, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("D&ivider Style:")},
        {IDC_DIVIDER, ControlKind::ComboList},
        {IDC_DEFAULT, ControlKind::Button, QStringLiteral("&Default")},
    });
    FillCombo(*this, IDC_ORIENTATION, {QStringLiteral("3 Columns x 4 Rows"), QStringLiteral("4 Columns x 3 Rows")});
    // Months are stored from 1, so January is position 0 and value 1. The weekdays below work the
    // same way, with Sunday as value 1.
    FillCombo(*this, IDC_START_MONTH,
              {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"), QStringLiteral("April"),
               QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
               QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")});
    FillCombo(*this, IDC_START_OF_WEEK,
              {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
               QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")});
    FillCombo(
        *this, IDC_DIVIDER,
        {QStringLiteral("Black Line"), QStringLiteral("Dark Grey Line"), QStringLiteral("Raised"), QStringLiteral("Inset")});
}

void CEARPropertiesLayout::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_ORIENTATION, m_nOrientation);
    DDX_CBIndex(pDX, IDC_START_MONTH, m_nStartMonth);
    DDX_CBIndex(pDX, IDC_START_OF_WEEK, m_nStartOfWeek);
    DDX_CBIndex(pDX, IDC_DIVIDER, m_nDividerStyle);
}

bool CEARPropertiesLayout::OnCommand(int id, int code)
{
    if (id != IDC_DEFAULT)
        return CPropertyPage::OnCommand(id, code);
    // These are list positions, not stored values: orientation 0 is stored as 2, month and weekday
    // 0 as 1, while the divider's 1 is stored unchanged.
    m_nOrientation = 0;
    m_nStartMonth = 0;
    m_nStartOfWeek = 0;
    m_nDividerStyle = 1;
    // Puts the new positions into the controls; without it the next reading of the page would
    // bring the old choices back.
    UpdateData(false);
    return true;
}

CEARPropertiesText::CEARPropertiesText() : CPropertyPage(QStringLiteral("Text"))
{
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Caption Aligment:")},
        {IDC_CAPTION, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&Start Year Alignment:")},
        {IDC_START_YEAR, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&End Year Alignment:")},
        {IDC_END_YEAR, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("&Font 3D:")},
        {IDC_FONT_3D, ControlKind::ComboList},
        {IDC_DEFAULT, ControlKind::Button, QStringLiteral("&Default")},
    });
    FillCombo(*this, IDC_CAPTION, {QStringLiteral("Left Justify"), QStringLiteral("Right Justify"), QStringLiteral("Centre")});
    FillCombo(*this, IDC_START_YEAR, kAlignments);
    FillCombo(*this, IDC_END_YEAR, kAlignments);
    FillCombo(*this, IDC_FONT_3D,
              {QStringLiteral("None"), QStringLiteral("Raised w/light shading"), QStringLiteral("Raised w/heavy shading"),
               QStringLiteral("Inset w/light shading"), QStringLiteral("Inset w/heavy shading")});
}

void CEARPropertiesText::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_CAPTION, m_nCaptionAlignment);
    DDX_CBIndex(pDX, IDC_END_YEAR, m_nEndYearAlignment);
    DDX_CBIndex(pDX, IDC_FONT_3D, m_nFont3D);
    DDX_CBIndex(pDX, IDC_START_YEAR, m_nStartYearAlignment);
}

bool CEARPropertiesText::OnCommand(int id, int code)
{
    if (id != IDC_DEFAULT)
        return CPropertyPage::OnCommand(id, code);
    // Positions again: caption 2 is Centre, stored as 7, and 3 is Right of Caption for both years.
    m_nCaptionAlignment = 2;
    m_nEndYearAlignment = 3;
    m_nFont3D = 0;
    m_nStartYearAlignment = 3;
    UpdateData(false);
    return true;
}

CEARPropertiesDates::CEARPropertiesDates() : CPropertyPage(QStringLiteral("Dates"))
{
    AddControls({
        {IDC_CENTURY, ControlKind::Check, QStringLiteral("&Century")},
        {IDC_DATE_LEFT, ControlKind::Check, QStringLiteral("Date &Left")},
        {IDC_SELECTED_DATE, ControlKind::Check, QStringLiteral("S&elected Date")},
        {IDC_DATE_STARTED, ControlKind::Check, QStringLiteral("Date &Started")},
        {IDC_TODAYS_DATE, ControlKind::Check, QStringLiteral("&Today's Date")},
        {IDC_DEFAULT, ControlKind::Button, QStringLiteral("&Default")},
    });
}

void CEARPropertiesDates::DoDataExchange(CDataExchange* pDX)
{
    DDX_Bool(pDX, IDC_CENTURY, m_bCentury);
    DDX_Bool(pDX, IDC_DATE_LEFT, m_bDateLeft);
    DDX_Bool(pDX, IDC_SELECTED_DATE, m_bSelectedDate);
    DDX_Bool(pDX, IDC_DATE_STARTED, m_bDateStarted);
    DDX_Bool(pDX, IDC_TODAYS_DATE, m_bTodaysDate);
}

bool CEARPropertiesDates::OnCommand(int id, int code)
{
    if (id != IDC_DEFAULT)
        return CPropertyPage::OnCommand(id, code);
    // Sets the page's members only; the boxes follow through UpdateData, and nothing is saved
    // here.
    m_bCentury = m_bDateLeft = m_bSelectedDate = m_bDateStarted = m_bTodaysDate = true;
    UpdateData(false);
    return true;
}

CEARPropertiesColours::CEARPropertiesColours() : CPropertyPage(QStringLiteral("Colours"))
{
    static const char* const kLabels[4] = {"Holidays:", "Absences:", "Courses:", "Start/Left:"};
    std::vector<CControlSpec> controls;
    // The index i links label, square, button id and m_colours, so the four ids from
    // IDC_PICK_HOLIDAYS have to be consecutive and in this order.
    for (int i = 0; i < 4; ++i) {
        controls.emplace_back(-1, ControlKind::Static, QString::fromLatin1(kLabels[i]));
        // The square and its "..." button side by side; the button carries the command's id.
        controls.emplace_back(IDC_PICK_HOLIDAYS + i, ControlKind::Custom, QString(), decltype(CControlSpec::options){},
                              [this, i](QWidget* parent) -> QWidget* {
                                  auto* row = new QWidget(parent);
                                  auto* layout = new QHBoxLayout(row);
                                  layout->setContentsMargins(0, 0, 0, 0);
                                  m_squares[i] = new CColourSquare(row);
                                  auto* pick = new QPushButton(QStringLiteral("..."), row);
                                  pick->setObjectName(QStringLiteral("pick%1").arg(i));
                                  pick->setFixedWidth(pick->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
                                  layout->addWidget(m_squares[i]);
                                  layout->addWidget(pick);
                                  layout->addStretch();
                                  // The button sits inside the row widget, so its click is passed
                                  // to OnCommand by hand with the row's id. With row as the
                                  // context the connection ends when the row is destroyed, and i
                                  // is captured by value because the loop is over by the time of a
                                  // click.
                                  connect(pick, &QPushButton::clicked, row,
                                          [this, i] { OnCommand(IDC_PICK_HOLIDAYS + i, BN_CLICKED); });
                                  return row;
                              });
    }
    controls.emplace_back(IDC_DEFAULT, ControlKind::Button, QStringLiteral("&Default"));
    AddControls(controls);
    ShowColours();
}

bool CEARPropertiesColours::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowColours();
    return true;
}

void CEARPropertiesColours::ShowColours()
{
    for (int i = 0; i < 4; ++i) {
        // A square not yet created is skipped; its colour stays in m_colours for a later call.
        if (m_squares[i])
            m_squares[i]->SetColour(ColourFromStored(m_colours[i]));
    }
}

bool CEARPropertiesColours::OnCommand(int id, int code)
{
    if (id == IDC_DEFAULT) {
        // A fresh CEARProperties gives the same colours as a user without a row gets.
        const CEARProperties defaults;
        m_colours[0] = defaults.colourHolidays;
        m_colours[1] = defaults.colourAbsences;
        m_colours[2] = defaults.colourCourses;
        m_colours[3] = defaults.colourStartLeft;
        ShowColours();
        return true;
    }
    if (id >= IDC_PICK_HOLIDAYS && id <= IDC_PICK_START_LEFT) {
        // The id gives the index: IDC_PICK_HOLIDAYS + 2 gives 2, the courses colour. The range
        // test above keeps it within 0 to 3 as long as the ids are consecutive.
        const int i = id - IDC_PICK_HOLIDAYS;
        m_colours[i] = StoredFromColour(PickColour(ColourFromStored(m_colours[i]), this));
        ShowColours();
        return true;
    }
    return CPropertyPage::OnCommand(id, code);
}

// ---- the sheet ----------------------------------------------------------------------------

CEARPropertiesSheet::CEARPropertiesSheet(QWidget* parent) : CPropertySheet(kEARPropertiesTitle, parent)
{
    // The pages are members of the sheet, so Chosen can read their fields for as long as the sheet
    // object exists.
    AddPage(&m_layout);
    AddPage(&m_text);
    AddPage(&m_dates);
    AddPage(&m_colours);
}

// Meant to run before the sheet is shown: apart from the colour squares it sets only the pages'
// fields and updates no control.
void CEARPropertiesSheet::Load(const CEARProperties& p)
{
    m_layout.m_nOrientation = p.calendar.orientation == 3 ? 1 : 0;
    // A stored value outside the list goes to the nearest end: month 13 becomes position 11,
    // December, and month 0 becomes position 0, January.
    m_layout.m_nStartMonth = qBound(0, p.calendar.startMonth - 1, 11);
    m_layout.m_nStartOfWeek = qBound(0, p.calendar.startOfWeek - 1, 6);
    m_layout.m_nDividerStyle = qBound(0, p.calendar.dividerStyle, 3);
    m_text.m_nCaptionAlignment = CaptionAlignmentIndex(p.calendar.captionAlignment);
    m_text.m_nEndYearAlignment = qBound(0, p.calendar.endYearAlignment, 3);
    m_text.m_nFont3D = qBound(0, p.calendar.font3D, 4);
    m_text.m_nStartYearAlignment = qBound(0, p.calendar.startYearAlignment, 3);
    m_dates.m_bCentury = p.calendar.century;
    m_dates.m_bSelectedDate = p.calendar.selectedDate;
    m_dates.m_bTodaysDate = p.calendar.todaysDate;
    m_dates.m_bDateLeft = p.dateLeft;
    m_dates.m_bDateStarted = p.dateStarted;
    m_colours.m_colours[0] = p.colourHolidays;
    m_colours.m_colours[1] = p.colourAbsences;
    m_colours.m_colours[2] = p.colourCourses;
    m_colours.m_colours[3] = p.colourStartLeft;
    m_colours.ShowColours();
}

// The opposite of Load: orientation position 1 becomes 3, month position 11 becomes 12 and weekday
// position 0 becomes 1. A value that Load had to correct comes back corrected, so a stored
// orientation of 5 ends as 2. It reads the pages' fields, not their controls, so the data exchange
// has to have run first.
CEARProperties CEARPropertiesSheet::Chosen() const
{
    CEARProperties p;
    p.calendar.orientation = m_layout.m_nOrientation + 2;
    p.calendar.startMonth = m_layout.m_nStartMonth + 1;
    p.calendar.startOfWeek = m_layout.m_nStartOfWeek + 1;
    p.calendar.dividerStyle = m_layout.m_nDividerStyle;
    p.calendar.font3D = m_text.m_nFont3D;
    p.calendar.captionAlignment = CaptionAlignmentFromIndex(m_text.m_nCaptionAlignment);
    p.calendar.startYearAlignment = m_text.m_nStartYearAlignment;
    p.calendar.endYearAlignment = m_text.m_nEndYearAlignment;
    p.calendar.century = m_dates.m_bCentury;
    p.calendar.selectedDate = m_dates.m_bSelectedDate;
    p.calendar.todaysDate = m_dates.m_bTodaysDate;
    p.dateLeft = m_dates.m_bDateLeft;
    p.dateStarted = m_dates.m_bDateStarted;
    // The same order as in Load and as the labels on the colours page.
    p.colourHolidays = m_colours.m_colours[0];
    p.colourAbsences = m_colours.m_colours[1];
    p.colourCourses = m_colours.m_colours[2];
    p.colourStartLeft = m_colours.m_colours[3];
    return p;
}
