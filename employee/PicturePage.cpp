/*
 * Shows an employee's picture from a bitmap file and lets the user import or clear it. The
 * employee's row keeps only the path, while m_dib holds the loaded bitmap. Loading another record
 * empties the bitmap, and the next activation of the page reads the file again, so an employee
 * whose page is not opened costs no file access. Import and Clear change the path and mark the
 * employee as changed; painting draws the bitmap into m_rectFrame, or a black box when there is
 * none.
 */
#include "PicturePage.h"

#include "designer/DesignerState.h"
#include "employee/EmpDoc.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmployeeFields.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QLabel>
#include <QPainter>

namespace {

CDlgTemplate PictureTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CPicturePage::IDD, LoadString(IDS_TAB_PICTURE), 330, 200);
    t.Add(CPicturePage::IDC_PICTURE_FRAME, ControlKind::Static, QRect(10, 8, 200, 184))
        .Add(CPicturePage::IDC_IMPORT, ControlKind::Button, QRect(220, 8, 50, 14), QStringLiteral("&Import"))
        .Add(CPicturePage::IDC_CLEAR, ControlKind::Button, QRect(220, 26, 50, 14), QStringLiteral("C&lear"));
    return t;
}

} // namespace

// ---- CPicturePage ------------------------------------------------------------------------------

CPicturePage::CPicturePage(QWidget* parent) : CEmpPageBase(PictureTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_PICTURE));
    DeclareFields(EEmpPage::Picture);
}

void CPicturePage::OnControlsBuilt()
{
    CEmpPageBase::OnControlsBuilt();
    if (auto* frame = Item<QLabel>(IDC_PICTURE_FRAME))
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

bool CPicturePage::OnInitDialog()
{
    CEmpPageBase::OnInitDialog();
    ApplyProfileReadOnly(Session().PageAccess("Picture"));
    return true;
}

void CPicturePage::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    pDX->PrepareCtrl(IDC_PICTURE_FRAME);
    ExchangeEmpUserFields(*this, pDX);
}

void CPicturePage::ComputeFrameRect()
{
    // contentsRect counts from the frame's own corner, while painting uses the page's coordinates.
    // A frame at (20, 16) with a border of 1 has contents starting at (1, 1), which become (21,
    // 17).
    if (const QWidget* frame = GetDlgItem(IDC_PICTURE_FRAME))
        m_rectFrame = frame->contentsRect().translated(frame->pos());
}

bool CPicturePage::ImportPicture(const QString& path)
{
    // The bitmap's own reading takes only a regular file of a picture's size.
    return m_dib.ImportFile(path, true);
}

bool CPicturePage::OnSetActive()
{
    {
        CWaitCursor wait;
        ComputeFrameRect();
        // The file is read only when no bitmap is held, so returning to the page does not load it
        // again. After a failed read the bitmap is still missing, and the next activation tries
        // once more.
        if (!PictureFile().isEmpty() && m_dib.IsEmpty()) {
            if (ImportPicture(PictureFile())) {
                update();
                m_dib.CreatePalette(this);
            }
        } else if (PictureFile().isEmpty()) {
            m_dib.Empty();
        }
        update(m_rectFrame);
    }
    return CEmpPageBase::OnSetActive();
}

void CPicturePage::OnImport()
{
    ComputeFrameRect();
    // Bitmaps by their "bmp" suffix: the name box starts with their pattern.
    CFileChooserDlg dialog(true, QStringLiteral("Open"), QStringLiteral("*.bmp"), {}, this,
                           {.defaultSuffix = QStringLiteral("bmp"), .showPattern = true});
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // The old bitmap is dropped before the new file is tried, which is why a failed import has to
    // read the previous picture back from its path.
    m_dib.Empty();
    if (!path.isEmpty() && ImportPicture(path)) {
        // The path is stored only after the file has been read, so a refused file does not replace
        // the one on the row.
        Fields().Row().m_picFileName = path;
        update();
        MarkEmployeeChanged();
    } else if (!PictureFile().isEmpty() && ImportPicture(PictureFile())) {
        // The previous picture stays.
        update();
    } else if (!PictureFile().isEmpty()) {
        // The previous picture has gone too: the employee keeps no picture.
        OnClear();
    } else {
        // There was no picture and there is none: the employee has not changed.
        update(m_rectFrame);
    }
    m_dib.CreatePalette(this);
}

void CPicturePage::OnClear()
{
    m_dib.Empty();
    // Only the row's path is forgotten; the bitmap file on disk is left alone.
    Fields().Row().m_picFileName.clear();
    MarkEmployeeChanged();
    update(m_rectFrame);
}

void CPicturePage::paintEvent(QPaintEvent* event)
{
    // In design mode the page leaves the picture undrawn and hands the painting to the base class.
    if (CDesignerState::Current().m_bDesignerActive) {
        // Every user-defined control shows, none takes input, while the page is designed.
        for (const auto& control : m_controls) {
            if (!control->IsTemplateControl()) {
                ShowWindowDisabled(control->Window(), CDesignerState::Current().m_bDesignerActive);
            } else if (QWidget* item = GetDlgItem(static_cast<int>(control->m_data.ItemId()))) {
                item->show();
                // Labels are left enabled, since they take no input and would only look greyed.
                if (!qobject_cast<QLabel*>(item))
                    item->setEnabled(false);
            }
        }
        CEmpPageBase::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!m_dib.IsEmpty()) {
        m_dib.UsePalette(&painter, true);
        m_dib.Draw(&painter, m_rectFrame);
        return;
    }
    // Measured again here because the box can be painted before the page's activation or an import
    // has set the rectangle.
    ComputeFrameRect();
    painter.setBrush(Qt::black);
    painter.drawRect(m_rectFrame);
}

const QString& CPicturePage::PictureFile() const
{
    return Fields().Row().m_picFileName;
}

void CPicturePage::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    // OnSetActive loads a file only into an empty bitmap, so without this the previous employee's
    // picture would stay on the page. With no document the method returns earlier and the bitmap
    // is kept.
    m_dib.Empty();
}

bool CPicturePage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_IMPORT) {
        OnImport();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_CLEAR) {
        OnClear();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
