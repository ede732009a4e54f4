#pragma once

#include "platform/ui/Dialog.h"

#include <functional>
#include <initializer_list>

class CListCtrlEX;
class CPropertySheet;
class QComboBox;
class QObject;
class QString;
class QWidget;

// The controls and the layout the recruitment windows share.

// A button of a window and what its click does.
struct VXButton {
    int id;
    std::function<void()> onClick;
};
// Runs the click of the button `id` among `buttons` when `code` is a click; false for any
// other command, which the window's base then handles.
bool VXButtonClicked(int id, int code, std::initializer_list<VXButton> buttons);

// The list of a recruitment window or page, under `id` in its table of controls; `list`
// holds it once the window makes its controls.
CControlSpec VXListControl(int id, CListCtrlEX*& list);

// A list sorted by a click on a column header: `onColumn` gets the column clicked. `onCommand`,
// when given, runs on a double click (or Return) on a line; `queued` lets the list finish its
// own handling of the click first.
void VXSortOnHeaderClick(QObject* page, CListCtrlEX* list, std::function<void(int column)> onColumn,
                         std::function<void()> onCommand = {}, bool queued = false);

// The order a click on a list's column header asks for: the column clicked last, clicked
// again, turns the order round; another sorts ascending. `codes` gives each column's sort
// code, 0 past them. `lastColumn` becomes `column`.
int VXColumnSort(int column, int& lastColumn, bool& ascending, std::initializer_list<int> codes);

// An edit of at most `length` characters that keeps what is typed in capitals (references,
// postcodes).
CControlSpec::Factory VXUpperCaseEdit(int length);

// `sheet` embedded in the window's view, filling it; `beforeSizing` runs once the sheet
// shows and before the view takes its size (pages that set up their controls first).
void VXEmbedSheet(QWidget* view, CPropertySheet* sheet, const std::function<void()>& beforeSizing = {});

// Where a code list offers its blank choice: nowhere, after the first code, or last (when
// the list has a code at all).
enum class VXBlank { None, AfterFirst, Last };
// Fills a code list from `sql` (its codes as [keyfield]) with the blank where `blank` puts
// it; a value the list lacks (a code since taken out of use) is added so that it still
// shows and can be kept.
void VXFillCodeList(QComboBox* combo, const QString& sql, VXBlank blank, const QString& current);
