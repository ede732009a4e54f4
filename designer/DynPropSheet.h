#pragma once

#include "DynCtrlData.h"
#include "platform/ui/Dialog.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class CListCtrlEX;
class QTabWidget;

// Control ids of the "General" and "Database Fields" pages.
enum : int {
    IDC_DYN_ITEMS = 1263,
    IDC_DYN_MULTILINE = 1265,
    IDC_DYN_MASK = 1266,
    IDC_DYN_MIN = 1267,
    IDC_DYN_MAX = 1268,
    IDC_DYN_CAPTION = 1269,
    IDC_DYN_CAPTION_LABEL = 1270,
    IDC_DYN_MASK_LABEL = 1271,
    IDC_DYN_ITEMS_LABEL = 1274,
    IDC_DYN_VISIBLE = 1275,
    IDC_DYN_CHAR = 1277,
    IDC_DYN_DATE = 1278,
    IDC_DYN_DECIMAL = 1279,
    IDC_DYN_TABORDER = 1359,
    IDC_DYN_ITEMS_HELP = 1360,
    IDC_DYN_TABORDER_LABEL = 1361,
    IDC_DYN_MIN_LABEL = 1362,
    IDC_DYN_MAX_LABEL = 1363,
    IDC_DYN_FIELDS = 1257,
    IDC_DYN_TABS = 0x3020,
};

// One row of the "Database Fields" list.
struct CDynFieldRow {
    int ordinal;
    QString name;
};
// The columns a user control may be bound to: the columns of SQL text 1 numbered from 0,
// then those of SQL text 2 numbered on; columns that hold secrets, and the columns of either
// text named in `hidden` (those the user may not see), are left out (their numbers are kept,
// so that every other ordinal still names its column). Throws CDBException when a text
// cannot be described.
std::vector<CDynFieldRow> ListBindableColumns(const QString& sql1, const QString& sql2, const QStringList& hidden = {});

class CDynPropSheet;

// "General": caption, mask, multi-line, value type, items, visibility and tab order.
class CDynPropPage1 : public QWidget, public CControlHost {
public:
    explicit CDynPropPage1(CDynPropSheet* sheet);
    QWidget* GetDlgItem(int id) const override { return m_table.Find(id); }
    // Shows the controls the edited control has; may remove "Database Fields".
    void OnSetActive();
    // Copies the page into the descriptor; false when a value was refused.
    bool OnOK();

private:
    CDynPropSheet* m_pSheet;
    CControlTable m_table;
};

// "Database Fields": the columns of the host's SQL texts, with their ordinals.
class CDynPropPage2 : public QWidget, public CControlHost {
public:
    explicit CDynPropPage2(CDynPropSheet* sheet);
    QWidget* GetDlgItem(int id) const override { return m_table.Find(id); }
    void OnSetActive();
    bool OnOK();
    bool WasShown() const { return m_bShown; }
    CListCtrlEX* List() const;

private:
    CDynPropSheet* m_pSheet;
    CControlTable m_table;
    bool m_bShown = false;
};

// "Control Properties" of one control's descriptor.
class CDynPropSheet : public CDialog {
public:
    CDynPropSheet(CDynCtrlData* data, const QString& sql1, const QString& sql2, QWidget* parent = nullptr);
    ~CDynPropSheet() override;

    QWidget* GetDlgItem(int id) const override;
    // Shows a page as a click on its tab does (0 "General", 1 "Database Fields").
    void SetActivePage(int index);
    int GetPageCount() const;
    void RemoveFieldsPage();

    CDynCtrlData* m_pData;
    QString m_strSQL1;
    QString m_strSQL2;
    // Columns of either SQL text the user may not see: not offered for binding.
    QStringList m_hiddenColumns;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QTabWidget* m_tabs = nullptr;
    CDynPropPage1* m_page1 = nullptr;
    CDynPropPage2* m_page2 = nullptr;
};
