#pragma once

#include "reportengine/BaseView.h"

// A view whose buttons run a job (a trial run, or one that changes data) and show its audit
// report in print preview. The run is written on the first page request of its preview only:
// later pages and the preview's Print draw the report already written and never change data
// again. `Base` is the view it extends: CBaseView for a window that writes its report itself
// (CPreviewRunView), CReportView for a report form's bulk update (CUpdateRunView).
template <class Base>
class TPreviewRunView : public Base {
public:
    using Base::Base;

protected:
    // Opens the preview of one run; its first page request writes the run.
    void PreviewRun();
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // Writes the run's report (and makes its changes); false when nothing was written.
    virtual bool WriteRun(CDC* pDC, CPrintInfo* pInfo) = 0;

private:
    // Set by a button, cleared once its run is written.
    bool m_bRunPending = false;
};

extern template class TPreviewRunView<CBaseView>;
using CPreviewRunView = TPreviewRunView<CBaseView>;
