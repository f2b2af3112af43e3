// Files and folders dragged from a file manager onto a control: the control accepts the drag
// when its owner says the paths can be taken, and hands them over after the drop.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QEvent;
class QMimeData;
class QWidget;

// The local paths a drag carries (text/uri-list), as the file system's bytes, in the order
// given; empty when it carries none or any entry that is not a local file.
std::vector<std::string> DroppedPaths(const QMimeData* Data);

// Makes Target accept drops of local paths. Owned by Target. A drag is accepted, as a copy
// (the file manager never deletes what it offered to move), only while Target is enabled and
// OnCanDrop answers true for its paths; otherwise it is ignored, and the pointer shows that
// nothing can be dropped. OnDrop runs after the drop event has returned, so the file manager
// is not kept waiting for what the owner does with the paths; an exception escaping it goes
// to the default error report.
class TDropTarget : public QObject {
public:
    using TPaths = std::vector<std::string>;
    explicit TDropTarget(QWidget* Target);

    std::function<bool(const TPaths& Paths)> OnCanDrop;
    std::function<void(const TPaths& Paths)> OnDrop;

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    bool CanDrop(const QMimeData* Data) const;
    QWidget* target_;
};
