#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CListCtrlEX;

// Where a page's list stands when the list is built only once it first shows or code first
// asks for it (List()): building a list (its item view joining its model) costs a window's
// opening more than most of its other controls, and most pages of a window are never looked
// at. Until the list is built, its place is as large as the list will be and as willing to
// grow (measured on one list kept for that), so the page and the window around it take the
// same size either way; once built, the list fills its place and stands where Tab reached it
// when it was built with the page.
class CListPlace : public QWidget {
    Q_OBJECT
public:
    // `shape` gives a list what its size depends on (its columns): the list itself, and the
    // one it is measured on before it is built. `kind` names the shape: places of one kind are
    // shaped alike, so that what one measures serves every other of that kind in the same font
    // for the rest of the session (empty: measured for each place).
    CListPlace(QWidget* parent, const QString& kind, std::function<void(CListCtrlEX&)> shape);
    // A list shaped by its header text alone (CListCtrlEX::SetColumns), its kind.
    CListPlace(QWidget* parent, const QString& header);

    // The list, built first if it is not yet.
    CListCtrlEX* List();
    bool IsBuilt() const { return m_list != nullptr; }
    // Runs `then` on the list once it is built (at once when it is).
    void WhenBuilt(std::function<void(CListCtrlEX&)> then);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct CMeasure {
        QSize hint;
        QSize minimum;
    };
    const CMeasure& Measured() const;

    QString m_kind;
    std::function<void(CListCtrlEX&)> m_shape;
    std::vector<std::function<void(CListCtrlEX&)>> m_whenBuilt;
    CListCtrlEX* m_list = nullptr;
    mutable std::optional<CMeasure> m_measured;
};
