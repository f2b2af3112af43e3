/*
 * Turns drag events on a widget into path lists for two callbacks. The constructor installs an
 * event filter, so the widget's class needs no drag handlers of its own. Enter, move and drop each
 * run the same CanDrop check, and an accepted drop queues OnDrop on the event loop.
 */
#include "platform/DropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "platform/Forms.h"

std::vector<std::string> DroppedPaths(const QMimeData* Data)
{
    std::vector<std::string> Paths;
    if (!Data || !Data->hasUrls())
        return Paths;
    for (const QUrl& Url : Data->urls()) {
        // The host localhost passes as local; another host name empties the whole result, so a
        // mixed drag is refused, not taken in part.
        if (!Url.isLocalFile() || (!Url.host().isEmpty() && Url.host() != "localhost"))
            return {};
        // File managers percent-encode the name's bytes; decoding the encoded path gives them
        // back exactly, also for a name that is not valid UTF-8 (which a QString would lose).
        const QByteArray Name = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
        if (Name.isEmpty())
            return {};
        Paths.emplace_back(Name.constData(), static_cast<std::size_t>(Name.size()));
    }
    return Paths;
}

TDropTarget::TDropTarget(QWidget* Target) : QObject(Target), target_(Target)
{
    Target->setAcceptDrops(true);
    Target->installEventFilter(this);
}

bool TDropTarget::CanDrop(const QMimeData* Data) const
{
    if (!target_->isEnabled() || !OnCanDrop)
        return false;
    const TPaths Paths = DroppedPaths(Data);
    return !Paths.empty() && OnCanDrop(Paths);
}

bool TDropTarget::eventFilter(QObject* Watched, QEvent* E)
{
    if (Watched != target_)
        return false;
    switch (E->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Enter and move events derive from QDropEvent, so one cast serves all three.
        auto* Drag = static_cast<QDropEvent*>(E);
        if (!(Drag->possibleActions() & Qt::CopyAction) || !CanDrop(Drag->mimeData())) {
            Drag->ignore();
            return true;
        }
        Drag->setDropAction(Qt::CopyAction);
        Drag->accept();
        if (E->type() == QEvent::Drop && OnDrop) {
            // Paths are copied now because the mime data may not outlive the event; with this as
            // context, the call is dropped if the target dies first.
            QTimer::singleShot(0, this, [this, Paths = DroppedPaths(Drag->mimeData())] {
                Guarded([&] { OnDrop(Paths); });
            });
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    default:
        return false;
    }
}
