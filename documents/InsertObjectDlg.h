#pragma once

#include "documents/StorageDoc.h"
#include "platform/ui/Dialog.h"

// "Insert Object": a new document of a chosen kind, or one made from a file (linked to it
// when linking is allowed and chosen).
class CInsertObjectDlg : public CDialog {
public:
    enum : int {
        IDC_CREATE_NEW = 2201,
        IDC_CREATE_FROM_FILE = 2202,
        IDC_OBJECT_TYPE = 2203,
        IDC_FILE = 2204,
        IDC_BROWSE = 2205,
        IDC_LINK = 2206,
    };

    explicit CInsertObjectDlg(bool linkAllowed, QWidget* parent = nullptr);

    CStorageDoc::InsertChoice Choice() const { return m_choice; }
    // Only files the merge knows (OpenDocument text, Word XML) may be chosen: the picker
    // offers them alone and any other file is refused. For standard documents, which are
    // opened, merged and saved back only as such.
    void AcceptTemplatesOnly() { m_bTemplatesOnly = true; }
    // Opens with "Create from File" chosen instead of a new document.
    void PreselectFromFile() { m_nSource = 1; }
    static const QString kTemplateFileFilter;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateControls();

    bool m_bLinkAllowed;
    bool m_bTemplatesOnly = false;
    int m_nSource = 0; // 0 create new, 1 from a file
    int m_nType = 0;   // 0 OpenDocument text, 1 Word document
    QString m_strFile;
    int m_bLink = 0;
    CStorageDoc::InsertChoice m_choice;
};
