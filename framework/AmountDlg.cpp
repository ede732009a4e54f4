/*
 * Builds a dialog with one number to type, and moves that number between its edit and m_amount.
 * The string ids given to the constructor are only stored there; their texts are loaded when the
 * dialog initialises.
 */
#include "AmountDlg.h"

#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

CAmountDlg::CAmountDlg(QWidget* parent, unsigned captionId, unsigned messageId)
    : CDialog(QStringLiteral("Amount"),
              {
                  {IDC_MESSAGE, ControlKind::Static, QString()},
                  {-1, ControlKind::Static, QStringLiteral("&Amount:")},
                  {IDC_AMOUNT, ControlKind::Edit, QString()},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
                  {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
              },
              parent),
      m_captionId(captionId),
      m_messageId(messageId)
{
}

bool CAmountDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_captionId != 0)
        setWindowTitle(LoadString(m_captionId));
    if (m_messageId != 0)
        SetDlgItemText(IDC_MESSAGE, LoadString(m_messageId));
    return true;
}

void CAmountDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The transfer stands before the range check, which is given m_amount and so needs the number
    // just read.
    DDX_Text(pDX, IDC_AMOUNT, m_amount);
    DDV_MinMaxDouble(pDX, m_amount, 0.0, 9999999.99);
    // This check gets the control's id, since a double does not keep how many decimals were typed.
    DDV_TwoDecimals(pDX, IDC_AMOUNT, kTwoDecimalsMessage);
}
