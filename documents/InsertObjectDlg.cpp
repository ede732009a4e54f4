/*
 * Asks for a new document or an existing file and turns the answer into an InsertChoice. The
 * controls are exchanged with the members by DoDataExchange, UpdateControls greys out what does
 * not fit the chosen source, and OnOK checks the file before the dialog closes. A refused file
 * leaves the dialog open for another try, so Choice() counts only after the dialog ended with
 * IDOK.
 */
#include "InsertObjectDlg.h"

#include "employee/EmpItemStorage.h"
#include "employee/EmpWindowRules.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QFileInfo>

const QString CInsertObjectDlg::kTemplateFileFilter = QStringLiteral("Documents (*.odt *.ott *.docx)");

CInsertObjectDlg::CInsertObjectDlg(bool linkAllowed, QWidget* parent)
    : CDialog(QStringLiteral("Insert Object"),
              {
                  {IDC_CREATE_NEW, ControlKind::Radio, QStringLiteral("Create &New"), ControlOptions{.group = true}},
                  {IDC_CREATE_FROM_FILE, ControlKind::Radio, QStringLiteral("Create from &File")},
                  {-1, ControlKind::Static, QStringLiteral("Object &Type:")},
                  {IDC_OBJECT_TYPE, ControlKind::ComboList},
                  {-1, ControlKind::Static, QStringLiteral("F&ile:")},
                  {IDC_FILE, ControlKind::Edit},
                  {IDC_LINK, ControlKind::Check, QStringLiteral("&Link")},
                  {IDC_BROWSE, ControlKind::Button, QStringLiteral("&Browse...")},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                  {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
              },
              parent),
      m_bLinkAllowed(linkAllowed)
{
    // The order matters: the list index is stored in m_nType, and OnOK reads 1 as Word and any
    // other value as OpenDocument text.
    if (auto* types = Item<QComboBox>(IDC_OBJECT_TYPE))
        types->addItems({QStringLiteral("OpenDocument Text"), QStringLiteral("Word Document")});
}

bool CInsertObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowItem(IDC_LINK, m_bLinkAllowed);
    // Reads the radio buttons, so it comes after the base class has set up the dialog.
    UpdateControls();
    return true;
}

void CInsertObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_CREATE_NEW, m_nSource);
    DDX_CBIndex(pDX, IDC_OBJECT_TYPE, m_nType);
    DDX_Text(pDX, IDC_FILE, m_strFile);
    DDX_Check(pDX, IDC_LINK, m_bLink);
}

void CInsertObjectDlg::UpdateControls()
{
    const bool fromFile = IsDlgButtonChecked(IDC_CREATE_FROM_FILE) != 0;
    EnableItem(IDC_OBJECT_TYPE, !fromFile);
    EnableItem(IDC_FILE, fromFile);
    EnableItem(IDC_BROWSE, fromFile);
    EnableItem(IDC_LINK, fromFile && m_bLinkAllowed);
}

bool CInsertObjectDlg::OnCommand(int id, int code)
{
    if ((id == IDC_CREATE_NEW || id == IDC_CREATE_FROM_FILE) && code == BN_CLICKED) {
        UpdateControls();
        return true;
    }
    if (id == IDC_BROWSE && code == BN_CLICKED) {
        const QString file = CFileChooserDlg::GetOpenFileName(this, QStringLiteral("Browse"), GetDlgItemText(IDC_FILE),
                                                              m_bTemplatesOnly ? kTemplateFileFilter : QString());
        // An empty name means nothing was picked, so the name already in the box stays.
        if (!file.isEmpty())
            SetDlgItemText(IDC_FILE, file);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CInsertObjectDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Starts from an empty choice, so nothing is left over from an earlier OK that was refused.
    m_choice = {};
    m_choice.createNew = m_nSource == 0;
    // Set from the list even when a file is chosen. The list is greyed out then, and the value is
    // not taken from the file.
    m_choice.kind = m_nType == 1 ? DocumentKind::WordXml : DocumentKind::OpenDocumentText;
    m_choice.file = m_strFile.trimmed();
    // The box can still hold a tick after the user goes back to "Create New", so the tick counts
    // only with a file source and linking allowed.
    m_choice.link = !m_choice.createNew && m_bLinkAllowed && m_bLink;
    // Refuses an empty name and a folder as well as a missing file.
    if (!m_choice.createNew && !QFileInfo(m_choice.file).isFile()) {
        AfxMessageBox(kDocumentNotFoundMessage, MB_ICONEXCLAMATION);
        return;
    }
    // A typed name reaches the file as a chosen one does.
    if (!m_choice.createNew && !MayUseChosenFile(m_choice.file))
        return;
    // A file the merge does not know could be neither opened, merged nor saved back out.
    if (!m_choice.createNew && m_bTemplatesOnly
        && DetectDocumentKind(ReadDocumentFile(m_choice.file).value_or(QByteArray())) == DocumentKind::Unknown) {
        // A file that could not be read arrives here too: it is replaced by empty bytes, which are
        // detected as Unknown.
        AfxMessageBox(kCannotEmbedMessage, MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
