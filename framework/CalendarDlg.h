#pragma once

#include "platform/ui/Dialog.h"

#include <QDate>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class CMaskEdit;
class QComboBox;
class QSpinBox;

// The calendar's arithmetic, apart from the window. A month is shown in 42 day cells,
// six rows of seven with Monday in the first column; the 49 cells of the grid are the
// 7 weekday headers (0 to 6) followed by those 42 (7 to 48).

// The day number in each of the 42 day cells of a month; 0 for an empty cell.
std::array<int, 42> CalendarDayCells(int year, int month);
// The grid cell (7 to 48) that shows a day of a month; -1 when it is no day of it.
int CalendarCellOfDay(int year, int month, int day);
// The rectangle of grid cell 0..48 in the grid area: column c runs from
// left + width*c/7 - 1 to left + width*(c+1)/7 (whole numbers), rows likewise, so
// neighbours share their border line.
QRect CalendarCellRect(const QRect& area, int cell);
// The grid cell under a point, or -1 outside the grid.
int CalendarCellAt(const QRect& area, const QPoint& point);

// The painted part of the calendar: the month and year titles over the 7 by 7 grid.
class CCalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit CCalendarGrid(QWidget* parent = nullptr);

    // What to show: 49 cell texts, the selected cell (-1: none), the two titles.
    void SetCells(const std::array<QString, 49>& texts, int selected, const QString& month, const QString& year);
    // The grid area within the widget (below the titles).
    QRect GridArea() const;
    QRect MonthTitleArea() const;
    QRect YearTitleArea() const;

    // Told the cell under a click or double-click of the left button.
    std::function<void(int cell)> onClick;
    std::function<void(int cell)> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::array<QString, 49> m_texts;
    int m_selected = -1;
    QString m_month;
    QString m_year;
};

// The date picker the "..." button beside a date edit opens: a month of days to click,
// with month and year lists and their up-down buttons. OK writes the chosen date into
// the attached edit as dd/mm/yyyy.
class CCalendarDlg : public CDialog {
public:
    enum : int {
        IDD = 249,
        IDC_MONTH = 1005,
        IDC_YEAR = 1006,
        IDC_GRID = 1007,
        IDC_MONTH_SPIN = 1066,
        IDC_YEAR_SPIN = 1068,
    };
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2100;

    explicit CCalendarDlg(QWidget* parent = nullptr);

    // Binds the picker to its date edit before it runs. The picker opens on today, or
    // with useText on the edit's date when it holds a valid one.
    void AttachEdit(CMaskEdit* edit, bool useText);

    // The controls outside the table (month and year lists and their up-down buttons)
    // are found by id as well.
    QWidget* GetDlgItem(int id) const override;

    // A click, and a double-click, on a grid cell: a day cell with a number picks that
    // day of the month shown; the double-click then acts as OK.
    void OnDayClicked(int cell);
    void OnDayDoubleClicked(int cell);

    QDate GetDate() const { return m_date; }
    int GetSelectedCell() const { return m_nSelected; }
    QString GetCellText(int cell) const { return m_cellText.at(cell); }
    QString GetMonthName() const { return m_strMonth; }
    QString GetYearText() const { return m_strYear; }
    // The month (1 to 12) and year shown; 0 before the lists are set.
    int ShownMonth() const;
    int ShownYear() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QWidget* BuildSelectors(QWidget* parent);
    void OnMonthChanged(bool fromSpin);
    void OnYearChanged(bool fromSpin);
    // Fills the day cells for the month shown and marks the held date's cell.
    void UpdateCells();

    int m_nSelected = -1;
    QDate m_date;
    std::array<QString, 49> m_cellText;
    int m_nMonth = 0;
    QString m_strMonth;
    QString m_strYear;
    QPointer<CMaskEdit> m_pEdit;
    QSpinBox* m_yearSpin = nullptr;
    QSpinBox* m_monthSpin = nullptr;
    QComboBox* m_yearCombo = nullptr;
    QComboBox* m_monthCombo = nullptr;
    CCalendarGrid* m_grid = nullptr;
};
