#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QMimeData;

// The designer's drag format: the tool bar offers the kind of control being dragged as
// its decimal text under this type.
inline const QString kDesignerClipboardFormat = QStringLiteral("KestroPersonnelDesigner");
inline const QString kDesignerMimeType = QStringLiteral("application/x-kestropersonneldesigner");

// The data the tool bar drags for a kind text ("1" to "4"): the text's bytes, without
// terminator, in a zero-filled block that grows in steps of 4,096 bytes.
std::unique_ptr<QMimeData> MakeDesignerMimeData(const QString& kindText);
// The kind a drop carries (the decimal number of its text), or 0 for other data.
int DroppedKind(const QMimeData* data);

// The drop target of a host: accepts copying of designer data, and turns a drop into the
// insert event to the host.
class CDynDropTarget {
public:
    CDynDropTarget() = default;

    // Registers the host (whose window takes drops from now on).
    void Register(QWidget* host);
    bool IsRegistered() const { return !m_host.isNull(); }

    // Whether a drag of this data may copy onto the host.
    bool OnDragEnter(const QMimeData* data) const;
    // The same; also shows the pointer position in the designer pane.
    bool OnDragOver(const QMimeData* data, QPoint point) const;
    // Sends the insert event with the kind and the drop point; false for other data.
    bool OnDrop(const QMimeData* data, QPoint point) const;

    QString m_strFormat = kDesignerMimeType;

private:
    QPointer<QWidget> m_host;
};
