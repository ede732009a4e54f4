#include "EditEntry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Watches one edit: a focus gained by the mouse is followed by the click's own press and
// release, which place the caret; the release then selects the value instead, unless the
// mouse dragged a selection of its own.
class CWholeValueEntry : public QObject {
public:
    explicit CWholeValueEntry(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QStringLiteral("SelectWholeValueOnEntry"));
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Tab and shortcuts: the edit selects its whole text itself.
            m_enteredByMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            break;
        }
        case QEvent::FocusOut:
            m_enteredByMouse = false;
            break;
        case QEvent::MouseButtonRelease:
            if (m_enteredByMouse) {
                m_enteredByMouse = false;
                if (!m_edit->hasSelectedText())
                    m_edit->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_edit;
    bool m_enteredByMouse = false;
};

} // namespace

void SelectWholeValueOnEntry(QLineEdit* edit)
{
    if (!edit || edit->findChild<QObject*>(QStringLiteral("SelectWholeValueOnEntry"), Qt::FindDirectChildrenOnly))
        return;
    new CWholeValueEntry(edit);
}
