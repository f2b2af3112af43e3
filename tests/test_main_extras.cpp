// What users expect of a photo browser beyond its own gestures: files and folders dropped from a
// file manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/DropTarget.h"

namespace {

using TPaths = std::vector<std::string>;

std::unique_ptr<QMimeData> UriList(const std::vector<QUrl>& Urls)
{
    auto Data = std::make_unique<QMimeData>();
    Data->setUrls(QList<QUrl>(Urls.begin(), Urls.end()));
    return Data;
}

// Sends a drag entering Target and, when that is accepted, the drop; true when the drop was
// accepted. Actions are what the file manager offers.
bool DragAndDrop(QWidget* Target, const QMimeData* Data, Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction,
                 Qt::DropAction* Done = nullptr)
{
    QDragEnterEvent Enter(QPoint(5, 5), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDropEvent Drop(QPointF(5, 5), Actions, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    if (Done)
        *Done = Drop.dropAction();
    return Drop.isAccepted();
}

} // namespace

TEST(DroppedPaths, TakesLocalFilesAsBytesInOrder)
{
    const auto Data = UriList({QUrl::fromLocalFile("/tmp/b folder"), QUrl::fromLocalFile("/tmp/a.jpg"),
                               QUrl::fromLocalFile("/tmp/\u00e9t\u00e9")});
    EXPECT_EQ(DroppedPaths(Data.get()), (TPaths{"/tmp/b folder", "/tmp/a.jpg", "/tmp/\u00e9t\u00e9"}));
    // A name that is not UTF-8 arrives percent-encoded, as file managers write the list.
    QMimeData Raw;
    Raw.setData("text/uri-list", "file:///tmp/caf%E9\r\nfile://localhost/tmp/x%20y\r\n");
    EXPECT_EQ(DroppedPaths(&Raw), (TPaths{"/tmp/caf\xE9", "/tmp/x y"}));

    EXPECT_TRUE(DroppedPaths(UriList({QUrl::fromLocalFile("/tmp/a"), QUrl("https://example.org/a.jpg")}).get()).empty());
    EXPECT_TRUE(DroppedPaths(UriList({QUrl("file://server/share/a.jpg")}).get()).empty());
    QMimeData Text;
    Text.setText("/tmp/a.jpg");
    EXPECT_TRUE(DroppedPaths(&Text).empty());
    EXPECT_TRUE(DroppedPaths(nullptr).empty());
}

TEST(DropTarget, AcceptsACopyOnlyWhenTheOwnerTakesThePathsAndHandsThemOverAfterTheDrop)
{
    QWidget Window;
    auto* Target = new TDropTarget(&Window);
    EXPECT_TRUE(Window.acceptDrops());
    std::vector<TPaths> Asked, Dropped;
    Target->OnCanDrop = [&](const TPaths& P) {
        Asked.push_back(P);
        return P.front() != "/refused";
    };
    Target->OnDrop = [&](const TPaths& P) { Dropped.push_back(P); };

    const auto Good = UriList({QUrl::fromLocalFile("/one"), QUrl::fromLocalFile("/two")});
    Qt::DropAction Done = Qt::IgnoreAction;
    EXPECT_TRUE(DragAndDrop(&Window, Good.get(), Qt::CopyAction | Qt::MoveAction, &Done));
    EXPECT_EQ(Done, Qt::CopyAction); // a move would let the file manager delete the files
    EXPECT_TRUE(Dropped.empty());    // not inside the drop event
    QApplication::processEvents();
    EXPECT_EQ(Dropped, (std::vector<TPaths>{{"/one", "/two"}}));
    EXPECT_FALSE(Asked.empty());

    // Refused by the owner, not offered as a copy, not local files, or while disabled.
    Dropped.clear();
    EXPECT_FALSE(DragAndDrop(&Window, UriList({QUrl::fromLocalFile("/refused")}).get()));
    EXPECT_FALSE(DragAndDrop(&Window, Good.get(), Qt::MoveAction));
    EXPECT_FALSE(DragAndDrop(&Window, UriList({QUrl("https://example.org/a.jpg")}).get()));
    Window.setEnabled(false);
    EXPECT_FALSE(DragAndDrop(&Window, Good.get()));
    QApplication::processEvents();
    EXPECT_TRUE(Dropped.empty());
}
