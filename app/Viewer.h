// The picture viewer: one picture of the catalogue as large as the control allows, flipped
// through with the keys and the wheel, zoomed and panned, rated and ticked, with a thin bar
// below it. It knows pictures by their position in the grid's order and asks its owner for
// everything else through its events.
#pragma once

#include <QImage>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

#include "app/ViewerDecoder.h"
#include "app/ViewerZoom.h"
#include "platform/Controls.h"
#include "platform/ImgList.h"
#include "platform/Streams.h"

// What the viewer shows of the picture at one position.
struct TViewerEntry {
    int CatalogueIndex = -1;
    std::string Name;     // as the grid shows it
    std::string FileName; // the file to open, folder included
    Int64 FileSize = 0;
    int Rating = 0;
    bool Checked = false;
    // The record's thumbnail (a JPEG file in memory, upright), shown enlarged until the
    // picture itself is decoded; may be null.
    TMemoryStream* Thumb = nullptr;
};

class TViewer : public TCustomControl {
public:
    static constexpr int BarHeight = 24;

    explicit TViewer(QWidget* Parent = nullptr);
    ~TViewer() override;

    // The owner's side. OnCount and OnEntry describe the pictures in the grid's order;
    // OnRate and OnCheck change a record as the grid's own gestures do; OnClose (Escape, Enter)
    // and OnFullScreen (F11) are the window's. Keys the viewer has no use for go to OnKeyDown.
    std::function<int()> OnCount;
    std::function<TViewerEntry(int Pos)> OnEntry;
    std::function<void(TObject* Sender, int Pos, int Rating)> OnRate;
    std::function<void(TObject* Sender, int Pos, bool Checked)> OnCheck;
    TNotifyEvent OnClose;
    TNotifyEvent OnFullScreen;
    // Ctrl+O: open the shown picture in another program. Unassigned, Ctrl+O goes to OnKeyDown.
    std::function<void(TObject* Sender, int CatalogueIndex)> OnOpenExternally;

    // Shows the picture at Pos (clamped to the pictures there are), fitted.
    void Open(int Pos);
    // Lets go of the pictures and the decoder's buffers while the viewer is not shown; Open
    // starts again.
    void Release();
    // The position shown; -1 before Open.
    int Position() const { return pos_; }
    // Moves to Pos (clamped); nothing when it is already shown. Direction tells the prefetch
    // which neighbour comes next.
    void Flip(int Pos);

    const TViewerZoom& Zoom() const { return zoom_; }
    // Zoom steps about the picture area's centre, 100 % and fit, as the keys give them.
    void ZoomStep(int Steps);
    void ZoomActual();
    void ZoomFit();
    bool HelpShown() const { return help_; }
    void ShowHelp(bool V);

    // The bar's text: name, position, pixel size, file size, zoom.
    std::string InfoText() const;
    // "Cannot load picture: name" and the reason on a second line; empty while the shown
    // picture is fine or not decoded yet.
    std::string ErrorText() const;
    // The keys, as the help shows them.
    static std::string HelpText();
    // The picture area: the client area above the bar.
    int AreaWidth() const { return ClientWidth(); }
    int AreaHeight() const { return std::max(0, ClientHeight() - BarHeight); }

    // For tests and the benchmark: the decoder, the request the shown position's picture is
    // made from, and the position whose own picture (or failure) the last paint showed.
    TViewerDecoder& Decoder() { return *decoder_; }
    TViewerRequest ShownRequest() const;
    int PaintedPos() const { return paintedPos_; }
    std::shared_ptr<const TViewerPicture> Picture() const { return picture_; }

protected:
    bool WantsKey(Word Key, TShiftState Shift) const override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void keyPressEvent(QKeyEvent* E) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void Resize() override;
    void paintEvent(QPaintEvent* E) override;

private:
    int Count() const { return OnCount ? OnCount() : 0; }
    TViewerEntry Entry() const;
    TViewerRequest FitRequest(const TViewerEntry& E) const;
    // Asks the decoder for what the position, the zoom and the direction need now.
    void Request();
    // A decoded picture arrived (on this control's thread).
    void PictureReady();
    // Takes the best picture there is for the shown position into picture_.
    void TakePicture();
    void Rate(int Rating);
    void ToggleCheck();
    void ZoomAbout(int Steps, double X, double Y);
    void PaintBar(QPainter& P);
    // Where the bar's check box and first star are.
    TRect CheckRect() const;
    int StarLeft() const;

    // Counts the pictures the worker made; readable when it has made one.
    int readyFd_ = -1;
    QSocketNotifier* readyNotifier_ = nullptr;
    std::unique_ptr<TViewerDecoder> decoder_;
    TImageList stars_;
    TViewerZoom zoom_;
    int pos_ = -1;
    int direction_ = 0;
    // The best picture of the shown position so far, and whether it is the one wanted.
    std::shared_ptr<const TViewerPicture> picture_;
    int pictureKey_ = -1;
    QImage placeholder_;
    int placeholderKey_ = -1;
    bool help_ = false;
    int wheelRest_ = 0;
    bool panning_ = false;
    TPoint panFrom_;
    TPoint lastDown_;
    int paintedPos_ = -1;
};
