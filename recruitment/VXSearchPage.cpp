/*
 * Runs the shared course of a recruitment search while the derived page supplies the query and
 * opens the record. A derived OnSearch() is expected to call BeginSearch(), then SearchProgress()
 * for the lines it finds, then EndSearch(), which turns the buttons back on. The list, the
 * animation and the button states are shared by these steps. Every way of opening a result passes
 * through OnSelect(), which hands the selected line to OpenRow().
 */
#include "VXSearchPage.h"

#include "VXControls.h"

#include "framework/AnimateCtrl.h"
#include "framework/BaseWindows.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QTimer>

using namespace Qt::StringLiterals;

CVXSearchPage::CVXSearchPage(const QString& caption, Ids ids, QWidget* parent) : CPropertyPage(caption, parent), m_ids(ids)
{
}

void CVXSearchPage::AddSearchControls(std::vector<CControlSpec> criteria)
{
    std::vector<CControlSpec> controls{{0, ControlKind::Group, u"Search Criteria:"_s}};
    controls.insert(controls.end(), criteria.begin(), criteria.end());
    controls.emplace_back(0, ControlKind::Group, u"Se&arch Results:"_s);
    controls.push_back(VXListControl(m_ids.list, m_pList));
    // Created hidden; SearchProgress() shows it and EndSearch() hides it again.
    controls.emplace_back(IDC_ANIMATE, ControlKind::Custom, QString(), ControlOptions{.hidden = true},
                          [](QWidget* p) { return new CAnimateCtrl(p); });
    controls.emplace_back(m_ids.search, ControlKind::DefButton, u"&Search"_s);
    controls.emplace_back(m_ids.select, ControlKind::Button, u"S&elect"_s);
    controls.emplace_back(m_ids.close, ControlKind::Button, u"C&lose"_s);
    AddControls(controls);
    VXSortOnHeaderClick(
        this, m_pList, [this](int column) { OnColumnClick(column); }, [this] { OnSelect(); });
}

bool CVXSearchPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Select stays off until a search has put a line in the list.
    EnableItem(m_ids.select, false);
    EnableItem(m_ids.search, true);
    return true;
}

void CVXSearchPage::BeginSearch()
{
    EnableItem(m_ids.search, false);
    EnableItem(m_ids.select, false);
    Item<CAnimateCtrl>(IDC_ANIMATE)->Play();
    m_pList->DeleteAllItems();
}

void CVXSearchPage::SearchProgress(int row, int shownFrom)
{
    auto* animation = Item<CAnimateCtrl>(IDC_ANIMATE);
    if (row == shownFrom)
        animation->show();
    animation->KeepPlaying();
}

void CVXSearchPage::EndSearch()
{
    EnableItem(m_ids.search, true);
    const int found = m_pList->GetItemCount();
    if (found > 0) {
        m_pList->SelectItem(0);
        EnableItem(m_ids.select, true);
    }
    Item<CAnimateCtrl>(IDC_ANIMATE)->StopRewindAndHide();
    // The zero timer opens the record from the event loop, after the running search command has
    // returned; with the page as its context, the call is dropped if the page is destroyed first.
    if (found == 1)
        QTimer::singleShot(0, this, [this] { OnSelect(); });
}

void CVXSearchPage::OnSelect()
{
    const int row = m_pList->GetSelectedItem();
    // A double click also comes here, whatever the state of the Select button, so the selection is
    // checked again.
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return;
    }
    CWaitCursor wait;
    OpenRow(row);
}

void CVXSearchPage::OnClose()
{
    if (CPropertySheet* sheet = GetSheet())
        CloseParentFrame(sheet->parentWidget());
}

bool CVXSearchPage::OnCommand(int id, int code)
{
    return VXButtonClicked(id, code,
                           {{m_ids.search, [this] { OnSearch(); }},
                            {m_ids.select, [this] { OnSelect(); }},
                            {m_ids.close, [this] { OnClose(); }}})
        || CPropertyPage::OnCommand(id, code);
}
