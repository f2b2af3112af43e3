/*
 * Shows one picture of a list at a time over an information bar, while a worker decodes pictures
 * off the control's thread. Flips, zooms and resizes go the same way: the new state is turned into
 * decode requests, the shown picture first and its neighbours after it, then the best result
 * already there is taken and a repaint asked for. When the worker finishes later, it signals
 * through a descriptor and the control looks again. Entries come through OnEntry, and ratings,
 * ticks and closing go out through callbacks, so the list's data stays with the owner.
 */
#include "app/Viewer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sys/eventfd.h>
#include <unistd.h>

#include "app/Stars.h"
#include "app/ViewerScale.h"
#include "platform/ErrorReport.h"
#include "platform/Exceptions.h"
#include "platform/JPEGImage.h"
#include "platform/SysUtils.h"
#include "platform/Themes.h"

namespace {
// Function keys have consecutive codes, so F11 is ten after F1.
constexpr Word VK_F11 = VK_F1 + 10;
const QColor AreaColor(24, 24, 24);
const QColor BarColor(40, 40, 40);
const QColor BarText(220, 220, 220);

// B may be left out when Pattern has one number: surplus arguments are ignored. Text beyond 63
// characters is cut, not overrun.
std::string Format(const char* Pattern, double A, double B = 0)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, Pattern, A, B);
    return Buffer;
}

// The rectangle a view rectangle of a picture placed at Placed covers in Image's pixels.
QRectF SourceOf(const QRectF& Target, const TViewerRect& Placed, const QImage& Image)
{
    // Image pixels per view pixel. An image 2000 wide placed 1000 wide at Left -100 gives KX = 2,
    // so a target starting at 0 reads from column 200. The placed size must not be zero;
    // paintEvent comes here only with a target that is not empty.
    const double KX = Image.width() / Placed.Width, KY = Image.height() / Placed.Height;
    return QRectF((Target.left() - Placed.Left) * KX, (Target.top() - Placed.Top) * KY, Target.width() * KX,
                  Target.height() * KY);
}
} // namespace

TViewer::TViewer(QWidget* Parent) : TCustomControl(Parent), stars_(16, 16)
{
    AddStarImages(stars_);
    SetTabStop(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must cover the whole control itself: the
    // area by its fill, the bar by its bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The worker tells this control's thread through an event counter that the thread's
    // event loop watches: no Qt object is touched from the worker.
    readyFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (readyFd_ < 0)
        throw Exception("Cannot create the viewer's event counter");
    readyNotifier_ = new QSocketNotifier(readyFd_, QSocketNotifier::Read, this);
    QObject::connect(readyNotifier_, &QSocketNotifier::activated, this, [this] {
        // Reading sets the counter back to zero, so several finished decodes can end in one call.
        // Left unread, the descriptor would stay readable and the notifier would keep firing.
        std::uint64_t Count = 0;
        if (::read(readyFd_, &Count, sizeof Count) == sizeof Count)
            Guarded([this] { PictureReady(); });
    });
    // Made last, when the notifier is already listening. The callback holds a copy of the
    // descriptor and not this control, which keeps the worker away from its members.
    decoder_ = std::make_unique<TViewerDecoder>([Fd = readyFd_] {
        const std::uint64_t One = 1;
        // A full counter already has the loop's attention; nothing is lost when this fails.
        (void)!::write(Fd, &One, sizeof One);
    });
}

TViewer::~TViewer()
{
    // The worker goes first: it must not call back into a control that is half gone.
    decoder_.reset();
    // The notifier must stop watching before the descriptor is closed, or the event loop would
    // watch a number that may by then belong to another file. Deleting it here also takes it off
    // the parent's child list, so it is not deleted twice.
    delete readyNotifier_;
    ::close(readyFd_);
}

// The position is checked again on each call; without a valid one the result is a default entry,
// which callers recognise by a negative CatalogueIndex.
TViewerEntry TViewer::Entry() const
{
    if (!OnEntry || pos_ < 0 || pos_ >= Count())
        return {};
    return OnEntry(pos_);
}

// The area's size is part of the request, so a resized window asks for a different decode. Zoom 0
// goes with a box to fit.
TViewerRequest TViewer::FitRequest(const TViewerEntry& E) const
{
    return { E.CatalogueIndex, E.FileName, AreaWidth(), AreaHeight(), 0 };
}

// What the current zoom needs decoded. Until a good picture of this very entry is held its frame
// size is unknown, so the fitted request is the answer.
TViewerRequest TViewer::ShownRequest() const
{
    const TViewerEntry E = Entry();
    TViewerRequest R = FitRequest(E);
    if (zoom_.Fitted() || !picture_ || picture_->Failed() || pictureKey_ != E.CatalogueIndex)
        return R;
    // A zoom that the fitted picture's pixels still cover needs no decode of its own; a
    // larger one asks for the scale that covers it, so zoom steps within one scale share it.
    const int ShownW = static_cast<int>(std::ceil(picture_->FrameW * zoom_.Scale() - 1e-6));
    // The small subtraction keeps rounding noise from adding a pixel: 1000.0000001 gives 1000, not
    // 1001, which could otherwise ask for a larger decode than needed.
    const int ShownH = static_cast<int>(std::ceil(picture_->FrameH * zoom_.Scale() - 1e-6));
    const auto Fitted = decoder_->Find(R);
    if (Fitted && Fitted->Image.width() >= ShownW && Fitted->Image.height() >= ShownH)
        return R;
    const TJPEGScale S = ViewerDecodeScale(picture_->FrameW, picture_->FrameH, ShownW, ShownH);
    // Without a box the request no longer depends on the window, only on the picture and the
    // scale. A half-size decode has Zoom 0.5.
    R.BoxW = R.BoxH = 0;
    R.Zoom = 1.0 / ScaleDenominator(S);
    return R;
}

void TViewer::Open(int Pos)
{
    // With no current position Flip cannot take Pos for the one already shown and return early,
    // and it sees no direction of travel.
    pos_ = -1;
    help_ = false;
    direction_ = 0;
    Flip(Pos);
}

void TViewer::Release()
{
    decoder_->Release();
    picture_.reset();
    pictureKey_ = -1;
    placeholder_ = QImage();
    placeholderKey_ = -1;
    pos_ = -1;
}

void TViewer::Flip(int Pos)
{
    const int N = Count();
    if (N <= 0) {
        pos_ = -1;
        Invalidate();
        return;
    }
    // Callers may pass one past either end. At the last picture, the next position is clamped back
    // to pos_ and the flip ends at the test below.
    Pos = std::clamp(Pos, 0, N - 1);
    if (Pos == pos_)
        return;
    // Only the sign of the move counts, for the choice of neighbours to decode ahead: from 3 to 7
    // gives 1, from 7 to 0 gives -1, and the first picture gives 0.
    direction_ = pos_ < 0 ? 0 : (Pos > pos_ ? 1 : -1);
    pos_ = Pos;
    // Every picture opens fitted: the neighbours decoded ahead are fitted, so a flip stays
    // instant, and a zoom into one picture says nothing about where to look in the next.
    zoom_.SetPicture(0, 0);
    // The frame size stays 0 x 0 until TakePicture has a decoded picture to read it from.
    zoom_.SetView(AreaWidth(), AreaHeight());
    picture_.reset();
    pictureKey_ = -1;
    // A neighbour decoded ahead is found by the TakePicture that follows, without waiting for the
    // worker's signal.
    Request();
    TakePicture();
    Invalidate();
}

void TViewer::Request()
{
    if (!OnEntry)
        return;
    const int N = Count();
    std::vector<TViewerRequest> Wanted;
    const TViewerRequest Shown = ShownRequest();
    // The shown picture goes in first and the neighbours keep PrefetchOrder's order behind it.
    // They are always asked for fitted, as they will open that way.
    Wanted.push_back(Shown);
    for (int P : PrefetchOrder(pos_, N, direction_)) {
        const TViewerRequest R = FitRequest(OnEntry(P));
        if (std::find(Wanted.begin(), Wanted.end(), R) == Wanted.end())
            Wanted.push_back(R);
    }
    decoder_->Want(std::move(Wanted));
}

// Looks for the exact decode first, then for the fitted one, which fills in while a larger decode
// is under way. When neither is there, the picture already held stays.
void TViewer::TakePicture()
{
    const TViewerEntry E = Entry();
    if (E.CatalogueIndex < 0)
        return;
    auto Best = decoder_->Find(ShownRequest());
    if (!Best)
        Best = decoder_->Find(FitRequest(E));
    if (Best) {
        // Only the first result for an entry sets the zoom's picture size. A sharper decode of the
        // same picture, arriving later, leaves the zoom and the position as the user set them.
        const bool First = pictureKey_ != E.CatalogueIndex || !picture_;
        picture_ = Best;
        pictureKey_ = E.CatalogueIndex;
        if (First && !Best->Failed()) {
            zoom_.SetPicture(Best->FrameW, Best->FrameH);
            zoom_.SetView(AreaWidth(), AreaHeight());
        }
    }
    // Until the picture itself is there its thumbnail stands in, enlarged.
    if (!picture_ && placeholderKey_ != E.CatalogueIndex) {
        placeholder_ = QImage();
        // Set before the decode is tried, so a thumbnail that is missing or fails is not tried
        // again on each call for this entry.
        placeholderKey_ = E.CatalogueIndex;
        if (E.Thumb) {
            try {
                TJPEGImage Thumb;
                // The stream may have been read before and stand at its end.
                E.Thumb->SetPosition(0);
                Thumb.LoadFromStream(*E.Thumb);
                TBitmap Pixels;
                Thumb.DecodeTo(Pixels);
                // The copy owns its pixels; Pixels is destroyed at the end of this block.
                placeholder_ = Pixels.AsQImage().copy();
            } catch (const std::exception&) {
                // No stand-in then: the picture itself follows.
            }
        }
    }
}

void TViewer::PictureReady()
{
    const auto Before = picture_;
    TakePicture();
    // A signal may concern a neighbour decoded ahead, which changes nothing on screen and needs no
    // repaint.
    if (picture_ != Before) {
        // The picture's own size is known now: a zoom that needs more pixels can ask for them.
        if (!zoom_.Fitted())
            Request();
        Invalidate();
    }
}

void TViewer::Resize()
{
    zoom_.SetView(AreaWidth(), AreaHeight());
    // The new area makes a new fitted request. The old picture stays and is drawn scaled until the
    // new decode arrives.
    if (pos_ >= 0) {
        Request();
        TakePicture();
    }
    TCustomControl::Resize();
}

// Positive Steps zoom in. X and Y are in the control's pixels. A changed zoom may need another
// decode scale, hence the new request before the repaint.
void TViewer::ZoomAbout(int Steps, double X, double Y)
{
    if (!picture_ || picture_->Failed())
        return;
    zoom_.StepAt(Steps, X, Y);
    Request();
    TakePicture();
    Invalidate();
}

void TViewer::ZoomStep(int Steps) { ZoomAbout(Steps, AreaWidth() / 2.0, AreaHeight() / 2.0); }

void TViewer::ZoomActual()
{
    if (!picture_ || picture_->Failed())
        return;
    // Scale 1 is one view pixel for each pixel of the full frame, not of the reduced decode.
    zoom_.ZoomAt(1.0, AreaWidth() / 2.0, AreaHeight() / 2.0);
    Request();
    TakePicture();
    Invalidate();
}

void TViewer::ZoomFit()
{
    zoom_.Fit();
    Request();
    TakePicture();
    Invalidate();
}

void TViewer::ShowHelp(bool V)
{
    help_ = V;
    Invalidate();
}

// The viewer keeps no rating of its own: the owner stores it, and the repaint reads it back
// through Entry. ToggleCheck works the same way.
void TViewer::Rate(int Rating)
{
    if (pos_ < 0 || !OnRate)
        return;
    OnRate(this, pos_, Rating);
    Invalidate();
}

void TViewer::ToggleCheck()
{
    if (pos_ < 0 || !OnCheck)
        return;
    OnCheck(this, pos_, !Entry().Checked);
    Invalidate();
}

bool TViewer::WantsKey(Word, TShiftState) const { return true; }

void TViewer::KeyDown(Word& Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl), Alt = Shift.Contains(ssAlt);
    const bool Plain = !Ctrl && !Alt;
    // Tested before the other keys, so Escape first closes the help and only a second press closes
    // the viewer. Other keys keep working under the help.
    if (help_ && Plain && (Key == VK_ESCAPE || Key == VK_F1)) {
        ShowHelp(false);
        return;
    }
    // Shift is still allowed here, so Shift+Right flips too; the letters and digits below test it
    // themselves and otherwise fall through to the base class.
    if (Plain) {
        switch (Key) {
        case VK_RIGHT:
        case VK_DOWN:
        case VK_NEXT:
        case VK_SPACE:
            Flip(pos_ + 1);
            return;
        case VK_LEFT:
        case VK_UP:
        case VK_PRIOR:
        case VK_BACK:
            Flip(std::max(0, pos_ - 1));
            return;
        case VK_HOME:
            Flip(0);
            return;
        case VK_END:
            // An empty list gives -1, which Flip handles before clamping.
            Flip(Count() - 1);
            return;
        case VK_ESCAPE:
        case VK_RETURN:
            if (OnClose)
                OnClose(this);
            return;
        case VK_F11:
            if (OnFullScreen)
                OnFullScreen(this);
            return;
        case VK_F1:
            ShowHelp(true);
            return;
        case 'T':
            if (Shift.Empty()) {
                ToggleCheck();
                return;
            }
            break;
        case 'Z':
            if (Shift.Empty()) {
                if (zoom_.Fitted())
                    ZoomActual();
                else
                    ZoomFit();
                return;
            }
            break;
        default:
            if (Key >= '0' && Key <= '5' && !Shift.Contains(ssShift)) {
                Rate(Key - '0');
                return;
            }
        }
    } else if (Ctrl && !Alt && !Shift.Contains(ssShift)) {
        // The digits 0 and 1 mean zoom with Ctrl and rating without it.
        if (Key == '0') {
            ZoomFit();
            return;
        }
        if (Key == '1') {
            ZoomActual();
            return;
        }
        if (Key == 'O' && OnOpenExternally) {
            const TViewerEntry E = Entry();
            if (E.CatalogueIndex >= 0)
                OnOpenExternally(this, E.CatalogueIndex);
            return;
        }
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TViewer::keyPressEvent(QKeyEvent* E)
{
    // The zoom and help characters have no virtual-key code of their own here; they are
    // taken by what they type, so that + works with or without Shift and on the keypad.
    const bool Command = E->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!Command) {
        switch (E->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Guarded([&] { ZoomStep(1); });
            return;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            Guarded([&] { ZoomStep(-1); });
            return;
        case Qt::Key_Question:
            // The same key opens and closes the help.
            Guarded([&] { ShowHelp(!help_); });
            return;
        default:
            break;
        }
    }
    TCustomControl::keyPressEvent(E);
}

bool TViewer::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // Touch pads send small deltas: a notch is 120 of them, whatever the pieces.
    wheelRest_ += WheelDelta;
    // Pieces of 50, 50 and 50 add up to 150: one notch, with 30 kept for the next event. Division
    // truncates toward zero, so -150 gives -1 and keeps -30.
    const int Notches = wheelRest_ / 120;
    wheelRest_ -= Notches * 120;
    // Less than a notch still counts as handled.
    if (Notches == 0)
        return true;
    // Positive notches zoom in or go back: two notches at position 10 flip to 8.
    if (Shift.Contains(ssCtrl) || !zoom_.Fitted())
        ZoomAbout(Notches, MousePos.X, MousePos.Y);
    else
        Flip(std::max(0, pos_ - Notches));
    return true;
}

// A 13-pixel square centred in the bar's height, in the control's coordinates. Clicks and painting
// both use it, so they stay in step.
TRect TViewer::CheckRect() const
{
    const int Top = AreaHeight() + (BarHeight - 13) / 2;
    return Rect(8, Top, 8 + 13, Top + 13);
}

int TViewer::StarLeft() const { return 30; }

void TViewer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    SetFocus();
    // DblClick is given no position and uses this one.
    lastDown_ = Point(X, Y);
    if (Button == mbLeft && Y >= AreaHeight()) {
        const TRect C = CheckRect();
        // Three pixels of slack on either side: X from 5 to 23 hits the box drawn from 8 to 20.
        if (X >= C.Left - 3 && X < C.Right + 3)
            ToggleCheck();
        else if (X >= StarLeft() && X < StarLeft() + 5 * 16) {
            // A click on the star that is the rating clears it, as in the grid.
            const int Star = (X - StarLeft()) / 16 + 1;
            // Stars are 16 pixels wide from StarLeft: X = 70 gives 40 / 16 + 1 = 3.
            Rate(Entry().Rating == Star ? 0 : Star);
        }
    } else if (Button == mbLeft && zoom_.CanPan()) {
        panning_ = true;
        panFrom_ = Point(X, Y);
        SetCursor(crSizeAll);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TViewer::MouseMove(TShiftState Shift, int X, int Y)
{
    if (panning_) {
        zoom_.PanBy(X - panFrom_.X, Y - panFrom_.Y);
        // Each move pans by the distance since the last one, so the starting point must follow the
        // mouse. Panning keeps the scale and needs no new decode.
        panFrom_ = Point(X, Y);
        Invalidate();
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TViewer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (panning_ && Button == mbLeft) {
        panning_ = false;
        SetCursor(crDefault);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TViewer::DblClick()
{
    // A double click on the picture goes between fit and 100 % about the point clicked.
    if (lastDown_.Y < AreaHeight() && picture_ && !picture_->Failed()) {
        if (zoom_.Fitted()) {
            zoom_.ZoomAt(1.0, lastDown_.X, lastDown_.Y);
            Request();
            TakePicture();
        } else {
            ZoomFit();
        }
        Invalidate();
    }
    TCustomControl::DblClick();
}

std::string TViewer::InfoText() const
{
    const TViewerEntry E = Entry();
    if (E.CatalogueIndex < 0)
        return "";
    // Positions count from 0, the text from 1. The frame size and the zoom are added only once a
    // picture has loaded.
    std::string Text = E.Name + "    " + std::to_string(pos_ + 1) + " / " + std::to_string(Count());
    if (picture_ && !picture_->Failed())
        Text += "    " + std::to_string(picture_->FrameW) + " x " + std::to_string(picture_->FrameH);
    Text += "    " + FormatFileSize(E.FileSize);
    if (picture_ && !picture_->Failed())
        Text += "    " + Format("%.0f %%", zoom_.Scale() * 100);
    return Text;
}

std::string TViewer::ErrorText() const
{
    if (!picture_ || !picture_->Failed())
        return "";
    return "Cannot load picture: " + Entry().Name + "\n" + picture_->Error;
}

std::string TViewer::HelpText()
{
    // The tab parts keys from meaning and the line break parts rows; paintEvent splits on both to
    // lay out two columns.
    return "Right, Down, Page Down, Space\tnext picture\n"
           "Left, Up, Page Up, Backspace\tprevious picture\n"
           "Home, End\tfirst, last picture\n"
           "Wheel\tnext, previous; zoom when zoomed\n"
           "+, -, Ctrl+wheel\tzoom in, out\n"
           "Ctrl+1, Ctrl+0, Z\t100 %, fit, either\n"
           "Drag\tmove a zoomed picture\n"
           "0 to 5\trating\n"
           "T\ttick or untick\n"
           "F11\tfull screen\n"
           "Escape, Enter\tback to the grid\n"
           "? or F1\tthese keys";
}

void TViewer::paintEvent(QPaintEvent*)
{
    Guarded([&] {
        QPainter P(this);
        const QRect Area(0, 0, AreaWidth(), AreaHeight());
        P.fillRect(Area, AreaColor);
        const TViewerEntry E = Entry();
        // A zoomed picture can reach past the area, and this clip keeps it off the bar. It is
        // lifted again before PaintBar.
        P.setClipRect(Area);
        if (picture_ && picture_->Failed()) {
            P.setPen(BarText);
            P.setFont(TFont{ "Segoe UI", 0, -15, clWhite, 0 }.ToQFont());
            P.drawText(Area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(ErrorText()));
            // An error is final for this entry, so the position counts as painted, unlike a
            // thumbnail standing in.
            paintedPos_ = pos_;
        } else if (picture_) {
            const TViewerRect Placed = zoom_.Placement();
            const QRectF Target = QRectF(Placed.Left, Placed.Top, Placed.Width, Placed.Height).intersected(Area);
            const QImage& Image = picture_->Image;
            // Less than a pixel off the decoded size, the image is drawn unscaled at whole pixels:
            // resampling 1000 pixels to 1000.4 would only blur it.
            if (std::abs(Placed.Width - Image.width()) < 1 && std::abs(Placed.Height - Image.height()) < 1) {
                P.drawImage(QPointF(std::round(Placed.Left), std::round(Placed.Top)), Image);
            } else if (!Target.isEmpty()) {
                // Reduced smoothly; enlarged beyond twice the pixels, each pixel shows as a
                // square, which is what zooming in to check sharpness wants to see.
                P.setRenderHint(QPainter::SmoothPixmapTransform, Placed.Width < 2 * Image.width());
                // Only the visible part is scaled, so a high zoom costs no more than the area's
                // own pixels.
                P.drawImage(Target, Image, SourceOf(Target, Placed, Image));
            }
            // A fitted picture filling in for a larger decode does not count as painted.
            if (picture_->Request == ShownRequest())
                paintedPos_ = pos_;
        } else if (!placeholder_.isNull() && placeholderKey_ == E.CatalogueIndex) {
            // The smaller ratio keeps the whole thumbnail inside: 160 x 120 in an area of 1600 x
            // 900 gives 10 and 7.5, so it is drawn 1200 x 900, centred.
            const double K = std::min(
                { double(Area.width()) / placeholder_.width(), double(Area.height()) / placeholder_.height() });
            const QSizeF Size(placeholder_.width() * K, placeholder_.height() * K);
            P.setRenderHint(QPainter::SmoothPixmapTransform, true);
            P.drawImage(QRectF(QPointF((Area.width() - Size.width()) / 2, (Area.height() - Size.height()) / 2), Size),
                        placeholder_);
        }
        if (help_) {
            P.setFont(TFont{ "Segoe UI", 0, -13, clWhite, 0 }.ToQFont());
            const QStringList Lines = QString::fromStdString(HelpText()).split('\n');
            const QFontMetrics M = P.fontMetrics();
            const int LineH = M.height() + 2;
            int KeysW = 0, WhatW = 0;
            for (const QString& Line : Lines) {
                // The widest entry of each column sets its width for all rows, so the meanings
                // line up.
                KeysW = std::max(KeysW, M.horizontalAdvance(Line.section('\t', 0, 0)));
                WhatW = std::max(WhatW, M.horizontalAdvance(Line.section('\t', 1)));
            }
            // The 56 is a margin of 16 on each side and a gap of 24 between the columns, which
            // puts the second column at 40 + KeysW. The 20 is 10 above and 10 below.
            const int BoxW = KeysW + WhatW + 56, BoxH = LineH * int(Lines.size()) + 20;
            const QRect Box((Area.width() - BoxW) / 2, (Area.height() - BoxH) / 2, BoxW, BoxH);
            P.fillRect(Box, QColor(0, 0, 0, 200));
            P.setPen(BarText);
            for (int I = 0; I < Lines.size(); ++I) {
                const int Y = Box.top() + 10 + I * LineH;
                P.drawText(QRect(Box.left() + 16, Y, KeysW, LineH), Qt::AlignVCenter, Lines[I].section('\t', 0, 0));
                P.drawText(QRect(Box.left() + 40 + KeysW, Y, WhatW, LineH), Qt::AlignVCenter,
                           Lines[I].section('\t', 1));
            }
        }
        P.setClipping(false);
        PaintBar(P);
    });
}

void TViewer::PaintBar(QPainter& P)
{
    const int W = ClientWidth();
    if (W <= 0)
        return;
    // The check box and the stars are the grid's own, drawn on a bitmap of the bar.
    TBitmap Bar;
    Bar.SetSize(W, BarHeight);
    TCanvas& C = Bar.Canvas();
    C.Brush.Color = RGB(BarColor.red(), BarColor.green(), BarColor.blue());
    C.FillRect(Rect(0, 0, W, BarHeight));
    const TViewerEntry E = Entry();
    std::string Text = InfoText();
    if (E.CatalogueIndex >= 0) {
        TRect Check = CheckRect();
        // The bitmap starts at the bar's top edge, so the control's coordinates are moved up by
        // the area's height.
        Check.Top -= AreaHeight();
        Check.Bottom -= AreaHeight();
        DrawThemedCheckBox(C, Check, E.Checked);
        // The low four bits hold the number of stars: at 3, stars 0 to 2 are drawn with image 1
        // and the rest with image 0.
        const int Gold = E.Rating & 0x0F;
        for (int I = 0; I < 5; ++I)
            stars_.Draw(C, StarLeft() + 16 * I, (BarHeight - 16) / 2, I < Gold ? 1 : 0);
    }
    P.drawImage(0, AreaHeight(), Bar.AsQImage());
    P.setPen(BarText);
    P.setFont(TFont{ "Segoe UI", 0, -12, clWhite, 0 }.ToQFont());
    // Past the stars: 30 + 80 + 12 = 122. The text stops 90 pixels short of the right edge,
    // leaving room for the key hint.
    const int TextLeft = StarLeft() + 5 * 16 + 12;
    P.drawText(QRect(TextLeft, AreaHeight(), W - TextLeft - 90, BarHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(Text));
    P.setPen(QColor(150, 150, 150));
    P.drawText(QRect(W - 88, AreaHeight(), 80, BarHeight), Qt::AlignVCenter | Qt::AlignRight, "? keys");
}
