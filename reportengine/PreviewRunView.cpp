/*
 * Uses a one-shot flag to let a single page request of a preview write the run; a later request
 * that still asks for regeneration reuses the report at hand, or draws nothing when there is none.
 */
#include "reportengine/PreviewRunView.h"

#include "reportengine/ReportView.h"

#include <QScopedValueRollback>

template <class Base>
void TPreviewRunView<Base>::PreviewRun()
{
    m_bRunPending = true;
    this->OnFilePrintPreview();
    m_bRunPending = false;
}

template <class Base>
void TPreviewRunView<Base>::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (this->m_bRegenerate) {
        if (m_bRunPending) {
            m_bRunPending = false;
            // A run that changes data is never interrupted or stopped half way by its preview.
            const QScopedValueRollback changesData(this->m_bWriterChangesData, true);
            if (!WriteRun(pDC, pInfo))
                return;
        } else if (this->HasReport()) {
            this->m_bRegenerate = false;
            // A fresh CPrintInfo starts at 65535 pages, so the view's stored count replaces it.
            pInfo->SetMaxPage(this->m_nMaxPage);
        } else {
            return;
        }
    }
    this->ContinuePrinting(pDC, pInfo);
}

template class TPreviewRunView<CBaseView>;
template class TPreviewRunView<CReportView>;
