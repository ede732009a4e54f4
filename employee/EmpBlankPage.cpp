#include "EmpBlankPage.h"

#include "designer/DesignerState.h"
#include "designer/DynUserDef.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageLayouts.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

CEmpPageBlank::CEmpPageBlank(QWidget* parent) : CDesignerPage(Template(), DeferDesigner{}, parent)
{
    InitDesigner();
    SetTitle(Template().caption);
}

std::optional<std::vector<CDynCtrlData>> CEmpPageBlank::ReadStoredLayout(unsigned dialogId)
{
    return EmpPageLayouts::Layout(dialogId);
}

bool CEmpPageBlank::event(QEvent* e)
{
    return EmpPageLayouts::PageEvent(e, [this](QEvent* event) { return CDesignerPage::event(event); });
}

CDlgTemplate CEmpPageBlank::Template()
{
    CDlgTemplate t;
    t.id = IDD;
    t.caption = QStringLiteral("Blank Page");
    t.cx = 400;
    t.cy = 220;
    return t;
}

bool CEmpPageBlank::OnInitDialog()
{
    const bool result = CDesignerPage::OnInitDialog();
    // A user who may only look at this tab sees an opened employee's fields read-only; a new
    // employee's are filled in as usual.
    const CEmpDoc* document = GetActiveEmpDoc();
    if (Session().ProfileFlag(QStringLiteral("BlankPage1")) == 2 && document && document->m_strMode == QLatin1StringView("OPEN"))
        MakeControlsReadOnly(this);
    return result;
}

void CEmpPageBlank::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        // Asked as each employee is loaded; a new employee's details are the user's own typing.
        QSet<QString> hidden;
        const CEmpDoc* document = nullptr;
        for (QWidget* w = parentWidget(); w && !document; w = w->parentWidget())
            if (auto* view = qobject_cast<CEmpView*>(w))
                document = view->GetDocument();
        if (!document)
            document = GetActiveEmpDoc();
        if (document && document->m_strMode != QLatin1StringView("NEW")) {
            hidden = HiddenEmployeeColumns(SignedOnProfileFlag);
            if (const CEmpView* view = document->GetView(); view && view->m_bRestricted)
                hidden.unite(RestrictedEmployeeColumns());
        }
        m_hiddenColumns = QStringList(hidden.begin(), hidden.end());
    }
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPageBlank::OnRightClick()
{
    if (!CDesignerState::Current().m_bDesignerActive)
        return;
    CTabTitleDlg dlg(this);
    dlg.m_strValue = ReadUserTabTitle();
    if (dlg.DoModal() != IDOK)
        return;
    // Shown on the tab the next time the page set is built.
    WriteUserTabTitle(dlg.m_strValue);
}

QString ReadUserTabTitle()
{
    return EmpPageLayouts::UserTabTitle();
}

bool WriteUserTabTitle(const QString& title)
{
    CDynUserDef set;
    if (!CBaseSet::OpenSet(CDynUserDef::RowText(CEmpPageBlank::IDD, u'T', set), &set, CRecordset::dynaset, CRecordset::none))
        return false;
    // The old row goes and the new one comes together, so a failure keeps the old title.
    CTransaction transaction(*set.m_pDatabase);
    try {
        transaction.Started().ThrowIfFailed();
        while (!set.IsEOF()) {
            set.Delete();
            set.MoveNext();
        }
        set.AddNew();
        set.m_DialogID = CEmpPageBlank::IDD;
        set.m_Type = QStringLiteral("T");
        set.m_Title = title;
        // [Field] is not written in a "T" row.
        set.SetFieldNull(&set.m_Field, true);
        set.Update();
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return false;
    }
    EmpPageLayouts::Invalidate();
    return true;
}

bool UserTabHasControls()
{
    return EmpPageLayouts::UserTabHasLayout();
}
