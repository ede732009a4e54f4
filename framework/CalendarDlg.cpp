/*
 * Shows one month as a grid of days and hands the chosen date to a date edit. Free functions map
 * between dates, cell numbers and rectangles; the grid widget paints the texts it is given and
 * reports clicked cells through callbacks; the dialog holds the date and the month shown.
 * AttachEdit sets the starting values, OnInitDialog puts them into the selectors, and from then on
 * each change of month, year or day ends in UpdateCells, which rebuilds the cells and passes them
 * to the grid. The held date is separate from the month shown, so browsing does not change what OK
 * writes.
 */
#include "CalendarDlg.h"

#include "framework/DateText.h"
#include "framework/MaskEdit.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

// ---- calendar arithmetic ------------------------------------------------------------

std::array<int, 42> CalendarDayCells(int year, int month)
{
    std::array<int, 42> cells{};
    const QDate first(year, month, 1);
    // An impossible month, such as month 0, gives 42 zeros, which show as an empty grid.
    if (!first.isValid())
        return cells;
    // March 2024 begins on a Friday (5), so column is 4: day 1 goes to index 4 and day 31 to index
    // 34. The latest possible index is 6 + 30 = 36, so a month always fits in the 42 cells.
    const int column = first.dayOfWeek() - 1; // Monday is 1
    for (int day = 1; day <= first.daysInMonth(); ++day)
        cells[column + day - 1] = day;
    return cells;
}

int CalendarCellOfDay(int year, int month, int day)
{
    if (!QDate::isValid(year, month, day))
        return -1;
    // The 7 skips the weekday headers. For 15 March 2024 this is 7 + 5 - 1 + 15 - 1 = 25, which is
    // index 18 of CalendarDayCells plus 7; the two formulas must stay in step, or the mark lands
    // on the wrong day.
    return 7 + QDate(year, month, 1).dayOfWeek() - 1 + day - 1;
}

QRect CalendarCellRect(const QRect& area, int cell)
{
    const int c = cell % 7;
    const int r = cell / 7;
    // Multiplying before dividing spreads the rounding over the columns instead of leaving a gap
    // at the right. With width 272 and left 0, column 0 covers pixels -1 to 37 and column 1 starts
    // at 272 / 7 - 1 = 37, the shared border.
    const int left = area.left() + area.width() * c / 7 - 1;
    const int right = area.left() + area.width() * (c + 1) / 7;
    const int top = area.top() + area.height() * r / 7 - 1;
    const int bottom = area.top() + area.height() * (r + 1) / 7;
    return QRect(left, top, right - left, bottom - top);
}

int CalendarCellAt(const QRect& area, const QPoint& point)
{
    // Neighbouring cells overlap by their border line, so a point on it belongs to the first
    // match: the cell to the left or above.
    for (int cell = 0; cell < 49; ++cell)
        if (CalendarCellRect(area, cell).contains(point))
            return cell;
    return -1;
}

// ---- CCalendarGrid ------------------------------------------------------------------

namespace {

constexpr int kTitleHeight = 30;
constexpr int kMargin = 4;

QFont CalendarFont(int pixels, QFont::Weight weight)
{
    QFont font(QStringLiteral("Ariel"));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    return font;
}

const QColor kDarkBlue(0, 0, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);

// An up-down control: the arrows of a spin box without its text.
class CUpDown : public QSpinBox {
public:
    explicit CUpDown(QWidget* parent) : QSpinBox(parent)
    {
        // Only the arrows are wanted, because the list beside the control shows the value.
        lineEdit()->hide();
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // The style is asked to lay out a trial box 100 pixels wide, only to learn how wide it
        // makes the arrows. The control is then fixed to that width, at least 12, plus 4 for the
        // frame.
        option.rect = QRect(0, 0, 100, sizeHint().height());
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        setFixedWidth(std::max(up.width(), 12) + 4);
    }
};

} // namespace

CCalendarGrid::CCalendarGrid(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(280, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CCalendarGrid::SetCells(const std::array<QString, 49>& texts, int selected, const QString& month, const QString& year)
{
    m_texts = texts;
    m_selected = selected;
    m_month = month;
    m_year = year;
    // Painting happens later from the stored copies, so the caller may change its own texts at
    // once.
    update();
}

QRect CCalendarGrid::MonthTitleArea() const
{
    return QRect(kMargin, 2, width() / 2 - 2 * kMargin, kTitleHeight - 2);
}

QRect CCalendarGrid::YearTitleArea() const
{
    return QRect(width() / 2 + kMargin, 2, width() / 2 - 2 * kMargin, kTitleHeight - 2);
}

QRect CCalendarGrid::GridArea() const
{
    // At the minimum size of 280 by 200 this is 272 by 162 pixels starting at (4, 34). Painting
    // and hit testing both use this area, which keeps clicks on the cells as drawn.
    return QRect(kMargin, kTitleHeight + kMargin, width() - 2 * kMargin, height() - kTitleHeight - 2 * kMargin);
}

void CCalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont titleFont = CalendarFont(22, QFont::Bold);
    const QFont headerFont = CalendarFont(16, QFont::Bold);
    const QFont dayFont = CalendarFont(16, QFont::DemiBold);

    // The month name ends where the year begins, so the two read as one title.
    painter.setFont(titleFont);
    painter.setPen(kDarkBlue);
    const QRect monthArea = MonthTitleArea();
    const int monthWidth = painter.fontMetrics().horizontalAdvance(m_month);
    painter.drawText(QRect(monthArea.right() - monthWidth, monthArea.top(), monthWidth, monthArea.height()),
                     Qt::AlignLeft | Qt::AlignTop, m_month);
    painter.drawText(YearTitleArea(), Qt::AlignLeft | Qt::AlignTop, m_year);

    const QRect area = GridArea();
    for (int cell = 0; cell < 49; ++cell) {
        const QRect r = CalendarCellRect(area, cell);
        const bool selected = cell == m_selected;
        painter.setPen(QPen(kGrey, 1));
        painter.setBrush(selected ? kGrey : kLightGrey);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it is
        // drawn one smaller to stay within the cell and fall on the shared border.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setFont(cell < 7 ? headerFont : dayFont);
        painter.setPen(selected ? kYellow : cell < 7 ? QColor(Qt::black) : kDarkBlue);
        painter.drawText(r, Qt::AlignCenter, m_texts[cell]);
    }
}

void CCalendarGrid::mousePressEvent(QMouseEvent* event)
{
    // A click outside the cells is passed on as -1, so the receiver has to check the number.
    if (event->button() == Qt::LeftButton && onClick)
        onClick(CalendarCellAt(GridArea(), event->position().toPoint()));
    event->accept();
}

void CCalendarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends an ordinary press before the double-click, so onClick has already run for the first
    // press when this is called.
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick(CalendarCellAt(GridArea(), event->position().toPoint()));
    event->accept();
}

// ---- CCalendarDlg -------------------------------------------------------------------

CCalendarDlg::CCalendarDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Calendar"));
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The headers are set once here; UpdateCells clears and fills only cells 7 to 48.
    for (int i = 0; i < 7; ++i)
        m_cellText[i] = QString::fromLatin1(kDays[i]);
    // Until an edit is attached the picker shows the current month.
    const QDate today = QDate::currentDate();
    // Months are held from 0 to match the list's index, while QDate counts from 1.
    m_nMonth = today.month() - 1;
    m_strYear = QString::number(today.year());

    // The builders have to run inside AddControls, since m_grid is used straight after it.
    AddControls({
        {-1, ControlKind::Custom, QString(), {}, [this](QWidget* p) { return BuildSelectors(p); }},
        {IDC_GRID,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_grid = new CCalendarGrid(p);
             return m_grid;
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
    m_grid->onClick = [this](int cell) { OnDayClicked(cell); };
    m_grid->onDoubleClick = [this](int cell) { OnDayDoubleClicked(cell); };
}

QWidget* CCalendarDlg::BuildSelectors(QWidget* parent)
{
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    m_monthCombo = new QComboBox(bar);
    m_monthCombo->setObjectName(QStringLiteral("ctl_%1").arg(IDC_MONTH));
    m_monthCombo->addItems({QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                            QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"), QStringLiteral("July"),
                            QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("October"),
                            QStringLiteral("November"), QStringLiteral("December")});
    m_monthSpin = new CUpDown(bar);
    m_monthSpin->setObjectName(QStringLiteral("ctl_%1").arg(IDC_MONTH_SPIN));
    m_yearCombo = new QComboBox(bar);
    m_yearCombo->setObjectName(QStringLiteral("ctl_%1").arg(IDC_YEAR));
    m_yearSpin = new CUpDown(bar);
    m_yearSpin->setObjectName(QStringLiteral("ctl_%1").arg(IDC_YEAR_SPIN));

    row->addWidget(m_monthCombo);
    row->addWidget(m_monthSpin);
    row->addStretch();
    row->addWidget(m_yearCombo);
    row->addWidget(m_yearSpin);

    // Connected only after the month names are in and all four controls exist: filling a list
    // changes its index, and the handlers use both controls of a pair and both lists.
    connect(m_monthCombo, &QComboBox::currentIndexChanged, this, [this] { OnMonthChanged(false); });
    connect(m_monthSpin, &QSpinBox::valueChanged, this, [this] { OnMonthChanged(true); });
    connect(m_yearCombo, &QComboBox::currentIndexChanged, this, [this] { OnYearChanged(false); });
    connect(m_yearSpin, &QSpinBox::valueChanged, this, [this] { OnYearChanged(true); });
    return bar;
}

QWidget* CCalendarDlg::GetDlgItem(int id) const
{
    switch (id) {
    case IDC_MONTH:
        return m_monthCombo;
    case IDC_MONTH_SPIN:
        return m_monthSpin;
    case IDC_YEAR:
        return m_yearCombo;
    case IDC_YEAR_SPIN:
        return m_yearSpin;
    default:
        return CDialog::GetDlgItem(id);
    }
}

void CCalendarDlg::AttachEdit(CMaskEdit* edit, bool useText)
{
    m_pEdit = edit;
    // Today stays the held date when the edit's text is empty, unreadable or outside the listed
    // years, and OK then writes today unless another day is clicked.
    m_date = QDate::currentDate();
    if (useText && edit) {
        // The whole text with its separators: that is the form DisplayDateToDb reads.
        QString text = edit->GetText();
        if (DisplayDateToDb(text) && !text.isEmpty()) {
            const QDate date = DbDate::DayOf(text);
            // Only a date the year list can show opens the picker on its month.
            if (date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear)
                m_date = date;
        }
    }
    // Only the members are set here; OnInitDialog carries them to the controls, so the edit must
    // be attached before the dialog runs.
    m_nMonth = m_date.month() - 1;
    m_strYear = QString::number(m_date.year());
}

bool CCalendarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        // Without the blockers, adding the first year would call OnYearChanged, which would
        // overwrite m_strYear with 1900 before it is looked up below.
        const QSignalBlocker b1(m_monthCombo);
        const QSignalBlocker b2(m_monthSpin);
        const QSignalBlocker b3(m_yearCombo);
        const QSignalBlocker b4(m_yearSpin);
        m_yearCombo->clear(); // a second run starts afresh
        for (int year = kFirstYear; year <= kLastYear; ++year)
            m_yearCombo->addItem(QString::number(year));
        m_strMonth = m_monthCombo->itemText(m_nMonth);
        m_monthCombo->setCurrentIndex(m_nMonth);
        m_yearCombo->setCurrentIndex(m_yearCombo->findText(m_strYear));
        m_monthSpin->setRange(0, 11);
        // The range has to come before the value: 2024 is position 124, which a spin box's default
        // maximum of 99 would cut off.
        m_yearSpin->setRange(0, kLastYear - kFirstYear);
        m_monthSpin->setValue(m_nMonth);
        // A year not in the list gives index -1; the spin box then stands at 0, and the day cells
        // stay empty because ShownYear returns 0.
        m_yearSpin->setValue(std::max(0, m_yearCombo->currentIndex()));
    }
    // The signals were blocked, so the cells are filled by hand.
    UpdateCells();
    return true;
}

void CCalendarDlg::OnMonthChanged(bool fromSpin)
{
    // The control that changed sets its partner, whose signals are blocked so that it does not
    // call back here. Afterwards the list holds the right month in both cases and is read as the
    // source. The arrows stop at January and December; they do not move the year.
    if (fromSpin) {
        const QSignalBlocker blocker(m_monthCombo);
        m_monthCombo->setCurrentIndex(m_monthSpin->value());
    } else {
        const QSignalBlocker blocker(m_monthSpin);
        m_monthSpin->setValue(m_monthCombo->currentIndex());
    }
    m_nMonth = m_monthCombo->currentIndex();
    m_strMonth = m_monthCombo->currentText();
    UpdateCells();
}

void CCalendarDlg::OnYearChanged(bool fromSpin)
{
    if (fromSpin) {
        const QSignalBlocker blocker(m_yearCombo);
        m_yearCombo->setCurrentIndex(m_yearSpin->value());
    } else {
        const QSignalBlocker blocker(m_yearSpin);
        m_yearSpin->setValue(m_yearCombo->currentIndex());
    }
    m_strYear = m_yearCombo->currentText();
    UpdateCells();
}

int CCalendarDlg::ShownMonth() const
{
    const int index = m_monthCombo->currentIndex();
    return index < 0 ? 0 : index + 1;
}

int CCalendarDlg::ShownYear() const
{
    const int index = m_yearCombo->currentIndex();
    // Index 124 gives 2024.
    return index < 0 ? 0 : index + kFirstYear;
}

void CCalendarDlg::UpdateCells()
{
    // Numbers left from the month shown before must go, since a cell's text decides whether it can
    // be clicked.
    for (int cell = 7; cell < 49; ++cell)
        m_cellText[cell].clear();
    // The held date's day is marked only while its own month is shown.
    m_nSelected = -1;
    const int month = ShownMonth();
    const int year = ShownYear();
    if (month > 0 && year > 0) {
        const std::array<int, 42> days = CalendarDayCells(year, month);
        for (int i = 0; i < 42; ++i)
            if (days[i] != 0)
                m_cellText[7 + i] = QString::number(days[i]);
        if (m_date.isValid() && m_date.year() == year && m_date.month() == month)
            m_nSelected = CalendarCellOfDay(year, month, m_date.day());
    }
    // The titles come from m_strMonth and m_strYear, so callers set those before calling.
    if (m_grid)
        m_grid->SetCells(m_cellText, m_nSelected, m_strMonth, m_strYear);
}

void CCalendarDlg::OnDayClicked(int cell)
{
    // Refuses -1, the headers, which do have text, and blank day cells; the date held before is
    // kept.
    if (cell < 7 || cell > 48 || m_cellText[cell].isEmpty())
        return;
    const QDate date(ShownYear(), ShownMonth(), m_cellText[cell].toInt());
    if (!date.isValid())
        return;
    m_date = date;
    UpdateCells();
}

void CCalendarDlg::OnDayDoubleClicked(int cell)
{
    // Checked here as well as in OnDayClicked, because otherwise a double-click on a header or
    // blank cell would close the dialog and write the earlier date.
    if (cell < 7 || cell > 48 || m_cellText[cell].isEmpty())
        return;
    OnDayClicked(cell);
    OnOK();
}

void CCalendarDlg::OnOK()
{
    // The edit pointer becomes null if the edit is destroyed meanwhile, and the date is invalid if
    // no edit was attached and no day clicked; the dialog then closes without writing. 5 March
    // 2024 is written as 05/03/2024.
    if (m_pEdit && m_date.isValid())
        m_pEdit->SetData(m_date.toString(QStringLiteral("dd/MM/yyyy")));
    CDialog::OnOK();
}

#include "moc_CalendarDlg.cpp"
