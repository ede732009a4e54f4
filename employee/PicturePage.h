#pragma once

#include "employee/EmpPageBase.h"
#include "framework/Dib.h"

// The "Picture" page of the employee window: the employee's photograph, a bitmap file
// whose path the employee's row keeps, drawn stretched into the page's frame. Import
// chooses the file, Clear forgets it. The file's column is declared with the employee's
// columns (EmployeeFields.cpp), without a control.
class CPicturePage : public CEmpPageBase {
public:
    enum : int { IDD = 219, IDC_PICTURE_FRAME = 1061, IDC_IMPORT = 1059, IDC_CLEAR = 1071 };

    explicit CPicturePage(QWidget* parent = nullptr);

    // The picture's file, as imported or loaded.
    const QString& PictureFile() const;
    CDib m_dib;
    // The frame's client area in page coordinates.
    QRect m_rectFrame;

    bool OnSetActive() override;
    void LoadFromRecord(CEmpDoc* document) override;

    void OnImport();
    void OnClear();

protected:
    void OnControlsBuilt() override;
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ComputeFrameRect();
    // Reads a picture file: only a plain file of bounded size is opened, and read only;
    // a refusal shows the bitmap's own message.
    bool ImportPicture(const QString& path);
};
