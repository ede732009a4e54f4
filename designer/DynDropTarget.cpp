/*
 * Carries a control kind from the tool bar to a host window by drag and drop. The kind travels as
 * zero-padded Latin-1 text; on a drop it is read back and sent to the registered host as a
 * CInsertControlEvent.
 */
#include "DynDropTarget.h"

#include "DesignerState.h"
#include "DynTracker.h"
#include "framework/DesignerEvents.h"

#include <QCoreApplication>
#include <QMimeData>

std::unique_ptr<QMimeData> MakeDesignerMimeData(const QString& kindText)
{
    const QByteArray text = kindText.toLatin1();
    // The block is larger than the text in each case, so at least one zero follows it: 1 byte
    // gives 4096, and 4096 bytes give 8192.
    const qsizetype block = ((text.size() / 4096) + 1) * 4096;
    QByteArray bytes(block, '\0');
    std::copy(text.cbegin(), text.cend(), bytes.begin());
    auto data = std::make_unique<QMimeData>();
    data->setData(kDesignerMimeType, bytes);
    return data;
}

int DroppedKind(const QMimeData* data)
{
    if (!data || !data->hasFormat(kDesignerMimeType))
        return 0;
    QByteArray bytes = data->data(kDesignerMimeType);
    // The padding has to go first, because toInt would fail on text with zeros behind the digits.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bool ok = false;
    const int kind = QString::fromLatin1(bytes).trimmed().toInt(&ok);
    return ok ? kind : 0;
}

void CDynDropTarget::Register(QWidget* host)
{
    m_host = host;
    if (host)
        host->setAcceptDrops(true);
}

bool CDynDropTarget::OnDragEnter(const QMimeData* data) const
{
    return data && data->hasFormat(m_strFormat);
}

bool CDynDropTarget::OnDragOver(const QMimeData* data, QPoint point) const
{
    if (!OnDragEnter(data))
        return false;
    CDesignerState::Current().SetPaneText(4, PositionPaneText(point.x(), point.y()));
    return true;
}

bool CDynDropTarget::OnDrop(const QMimeData* data, QPoint point) const
{
    if (!OnDragEnter(data) || !m_host)
        return false;
    CInsertControlEvent event(DroppedKind(data), point);
    // sendEvent runs the host's handler before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(m_host.data(), &event);
    return true;
}
