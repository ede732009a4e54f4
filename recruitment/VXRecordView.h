#pragma once

#include "framework/ViewCommands.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CPropertyPage;
class CPropertySheet;
class CVXRecordDoc;

// A recruitment window that refreshes on UpdateAllRecruitmentWindows.
class CRecruitmentRefresh {
public:
    virtual ~CRecruitmentRefresh() = default;
    virtual void OnRecruitmentUpdate() = 0;
};

// The view of a recruitment record window (a vacancy's, an applicant's): the record's pages
// in a sheet that fills the window, over the window's working copy of the record, and the
// commands every record window carries (Save, Cancel and its Delete).
class CVXRecordView : public QWidget, public CViewCommands, public CRecruitmentRefresh {
    Q_OBJECT
public:
    CPropertySheet* GetSheet() const { return m_pSheet; }

    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;

protected:
    // `deleteId`: the window's Delete command.
    CVXRecordView(CVXRecordDoc* document, int deleteId, QWidget* parent);

    // The sheet made of `shown`, its tabs (the new record's wizard when `wizard`), filling
    // the view; the rest of `pages` hidden. `beforeSizing` as VXEmbedSheet's.
    void BuildSheet(const QList<CPropertyPage*>& shown, const QList<CPropertyPage*>& pages, bool wizard,
                    const std::function<void()>& beforeSizing = {});
    // Every page made so far shows the working copy again.
    void ShowRecordOnPages();
    // The active page's values into the working copy; false when a value is refused.
    bool CommitActivePage();
    // The window's title, on its document and its frame.
    void ShowTitle(const QString& title);

    CPropertySheet* m_pSheet = nullptr;

private:
    QPointer<CVXRecordDoc> m_pRecordDoc;
    int m_deleteId;
};
