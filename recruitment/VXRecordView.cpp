/*
 * Places a record's pages in a property sheet and moves values between the pages and the working
 * copy. BuildSheet has to run first, since the page methods use m_pSheet unchecked; commands go on
 * to the document.
 */
#include "VXRecordView.h"

#include "VXControls.h"
#include "VXRecordDoc.h"

#include "platform/ui/PropertySheet.h"

CVXRecordView::CVXRecordView(CVXRecordDoc* document, int deleteId, QWidget* parent)
    : QWidget(parent), m_pRecordDoc(document), m_deleteId(deleteId)
{
}

void CVXRecordView::BuildSheet(const QList<CPropertyPage*>& shown, const QList<CPropertyPage*>& pages, bool wizard,
                               const std::function<void()>& beforeSizing)
{
    auto* sheet = new CPropertySheet(QString(), this);
    for (CPropertyPage* page : shown)
        sheet->AddPage(page);
    for (CPropertyPage* page : pages)
        if (!shown.contains(page))
            page->hide();
    if (wizard)
        sheet->SetWizardMode();
    // Set before embedding, so that code run by VXEmbedSheet can already reach the sheet through
    // GetSheet.
    m_pSheet = sheet;
    VXEmbedSheet(this, sheet, beforeSizing);
}

void CVXRecordView::ShowRecordOnPages()
{
    // A page not yet created has no controls to fill, so it is passed over.
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        if (CPropertyPage* page = m_pSheet->GetPage(i); page->IsCreated())
            page->UpdateData(false);
}

bool CVXRecordView::CommitActivePage()
{
    CPropertyPage* page = m_pSheet->GetActivePage();
    // Having no active page counts as success, and other pages are not committed here.
    return !page || page->UpdateData(true);
}

void CVXRecordView::ShowTitle(const QString& title)
{
    if (m_pRecordDoc)
        m_pRecordDoc->SetTitle(title);
    if (auto* frame = qobject_cast<QWidget*>(parentWidget()))
        frame->setWindowTitle(title);
}

bool CVXRecordView::OnCmdMsg(int nID)
{
    return VXRecordCommand(m_pRecordDoc, nID, m_deleteId);
}

bool CVXRecordView::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    return VXRecordCommandUI(m_pRecordDoc, nID, ui, m_deleteId);
}

#include "moc_VXRecordView.cpp"
