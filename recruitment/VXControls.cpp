/*
 * Supplies control factories, click handling and layout steps that several recruitment windows
 * would otherwise repeat. The factories run later, when a window makes its controls, so what they
 * capture by reference must still exist then.
 */
#include "VXControls.h"

#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "lookups/TabSets.h"
#include "platform/ui/PropertySheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

// `list` is captured by reference and assigned when the factory runs: pass a member of the window,
// not a local.
CControlSpec VXListControl(int id, CListCtrlEX*& list)
{
    return {id, ControlKind::Custom, QString(), {}, [&list](QWidget* p) {
                list = new CListCtrlEX(p);
                return list;
            }};
}

void VXSortOnHeaderClick(QObject* page, CListCtrlEX* list, std::function<void(int column)> onColumn,
                         std::function<void()> onCommand, bool queued)
{
    list->header()->setSectionsClickable(true);
    // `page` is the context of both connections, so they end with it and no handler runs on a
    // destroyed page.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, page, std::move(onColumn));
    if (onCommand)
        QObject::connect(
            list, &CListCtrlEX::commandRequested, page, [onCommand = std::move(onCommand)](int) { onCommand(); },
            queued ? Qt::QueuedConnection : Qt::AutoConnection);
}

// With codes {10, 20} and lastColumn -1, a click on column 1 gives 20 ascending, a second click 20
// descending, and a click on column 2 gives 0 ascending.
int VXColumnSort(int column, int& lastColumn, bool& ascending, std::initializer_list<int> codes)
{
    ascending = column == lastColumn ? !ascending : true;
    lastColumn = column;
    return column >= 0 && column < int(codes.size()) ? *(codes.begin() + column) : 0;
}

CControlSpec::Factory VXUpperCaseEdit(int length)
{
    return [length](QWidget* p) {
        auto* edit = new QLineEdit(p);
        edit->setMaxLength(length);
        // textEdited is not emitted by setText, so the rewrite does not call this handler again.
        // setText moves the cursor to the end, hence the position kept and put back.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            if (text != text.toUpper()) {
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            }
        });
        return edit;
    };
}

void VXEmbedSheet(QWidget* view, CPropertySheet* sheet, const std::function<void()>& beforeSizing)
{
    sheet->EmbedIn(view);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(sheet, 1);
    sheet->show();
    if (beforeSizing)
        beforeSizing();
    // Taken after beforeSizing, so that controls the pages set up there count towards the minimum.
    view->setMinimumSize(column->minimumSize());
    view->resize(view->sizeHint());
}

bool VXButtonClicked(int id, int code, std::initializer_list<VXButton> buttons)
{
    if (code != BN_CLICKED)
        return false;
    for (const VXButton& button : buttons) {
        if (button.id == id) {
            button.onClick();
            return true;
        }
    }
    return false;
}

void VXFillCodeList(QComboBox* combo, const QString& sql, VXBlank blank, const QString& current)
{
    // A combo of any other class is left untouched.
    auto* list = qobject_cast<CLookupCombo*>(combo);
    if (!list)
        return;
    list->clear();
    CTabSet set;
    list->FillFromQuery(&set, &set.m_keyfield, -1, sql, blank == VXBlank::AfterFirst, true);
    if (blank == VXBlank::Last && list->count() > 0)
        list->AddString(QStringLiteral(" "));
    // A blank current value is never added as an entry.
    if (!current.trimmed().isEmpty() && list->findText(current) < 0)
        list->AddString(current);
}
