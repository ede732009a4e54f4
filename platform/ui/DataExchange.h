#pragma once

#include <QString>

class CControlHost;
class QWidget;

// Thrown by CDataExchange::Fail to abandon an exchange; UpdateData catches it.
struct CUserException { };

// One run of a window's data exchange: the direction, and the control most recently
// prepared, which takes the focus when a value is refused.
class CDataExchange {
public:
    CDataExchange(CControlHost* host, bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(host) { }

    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // Puts the focus on the prepared control and abandons the exchange.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CControlHost* m_pDlgWnd;
    QWidget* m_pLastControl = nullptr;
    int m_idLastControl = -1;
};

// The common exchanges.
void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The index of the checked button of a radio group starting at id (-1 when none).
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBString(CDataExchange* pDX, int id, QString& value);
void DDX_CBStringExact(CDataExchange* pDX, int id, QString& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBString(CDataExchange* pDX, int id, QString& value);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);
void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minValue, long maxValue);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue);
