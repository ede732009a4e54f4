#include "reportengine/PreviewRunView.h"

void CPreviewRunView::PreviewRun()
{
    m_bRunPending = true;
    OnFilePrintPreview();
    m_bRunPending = false;
}

void CPreviewRunView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_bRegenerate) {
        if (m_bRunPending) {
            m_bRunPending = false;
            if (!WriteRun(pDC, pInfo))
                return;
        } else if (HasReport()) {
            m_bRegenerate = false;
            pInfo->SetMaxPage(m_nMaxPage);
        } else {
            return;
        }
    }
    ContinuePrinting(pDC, pInfo);
}
