#pragma once

#include "framework/BaseWindows.h"

#include <QPointer>

// A page of a recruitment record's property sheet, which is also a page of the wizard that
// makes a new record. Becoming active, it tells the document whether it is the last page (a
// new record is saved only from there) and sets the wizard's buttons by its position; the
// sheet's Cancel and Finish go to the document. `Doc` is the record's document.
template <class Doc>
class CVXWizardPage : public CBasePage {
public:
    using CBasePage::CBasePage;

    void SetDocument(Doc* document) { m_pDocument = document; }
    void SetLive(bool live = true) { m_bLive = live; }
    // Marks the document changed, once the page is live.
    void SetModified()
    {
        if (m_pDocument && m_bLive)
            m_pDocument->SetModifiedFlag();
    }

    bool OnSetActive() override
    {
        if (!CPropertyPage::OnSetActive())
            return false;
        CPropertySheet* sheet = GetSheet();
        if (!sheet)
            return true;
        if (m_pDocument)
            m_pDocument->m_bOnLastPage = sheet->GetActiveIndex() == sheet->GetPageCount() - 1;
        sheet->SetWizardButtonsByPosition();
        return true;
    }
    bool OnQueryCancel() override
    {
        if (m_pDocument)
            m_pDocument->OnFileCancel();
        return false;
    }
    bool OnWizardFinish() override
    {
        if (m_pDocument)
            m_pDocument->OnFileSave();
        return false;
    }

protected:
    QPointer<Doc> m_pDocument;
    bool m_bLive = false;
};
