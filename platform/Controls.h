// Windowed controls on QWidget: bounds in the parent's client coordinates, Align and Anchors,
// font and colour, focus, and the input hooks the program's controls override.
#pragma once

#include <QImage>

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Align.h"
#include "platform/Canvas.h"
#include "platform/KeyMap.h"
#include "platform/Types.h"

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;

// What a control answers before a hint is shown; CursorRect is in client coordinates.
struct THintInfo {
    TPoint CursorPos;
    TRect CursorRect;
    std::string HintStr;
    int HideTimeout = 2500; // milliseconds
    int ReshowTimeout = 0;
};

// Window style bits that decide the border; the rest of the creation parameters do not
// exist here.
enum : unsigned { WS_BORDER = 0x00800000u, WS_EX_CLIENTEDGE = 0x00000200u };
struct TCreateParams {
    unsigned Style = 0;
    unsigned ExStyle = 0;
};
// The platform draws the sunken client edge for single borders, as new-style controls do.
constexpr bool NewStyleControls = true;

// Messages that a control posts to itself; Msg is the message number.
constexpr int WM_USER = 0x0400;

// A button that its form presses for Enter (the default button) or Escape (the cancel button)
// when the focused control does not ask for that key itself.
class TDialogButton {
public:
    virtual ~TDialogButton() = default;
    virtual bool IsDefault() const = 0;
    virtual bool IsCancel() const = 0;
    // Presses the button as a click does: its modal result goes to its form, then OnClick.
    virtual void Press() = 0;
};

class TWinControl : public QWidget, public TObject, public TAlignHost {
public:
    explicit TWinControl(QWidget* Parent = nullptr);
    ~TWinControl() override;

    // Bounds in the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int V) { SetBounds(V, Top(), Width(), Height()); }
    void SetTop(int V) { SetBounds(Left(), V, Width(), Height()); }
    void SetWidth(int V) { SetBounds(Left(), Top(), V, Height()); }
    void SetHeight(int V) { SetBounds(Left(), Top(), Width(), V); }
    virtual void SetBounds(int L, int T, int W, int H);
    TRect BoundsRect() const { return Rect(Left(), Top(), Left() + Width(), Top() + Height()); }

    // The client area lies inside the border; client coordinates start at its top-left.
    int ClientWidth() const { return std::max(0, width() - 2 * WindowEdgeWidth()); }
    int ClientHeight() const { return std::max(0, height() - 2 * WindowEdgeWidth()); }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    void SetClientSize(int W, int H);
    int WindowEdgeWidth() const { return borderWidth_; }
    // Client coordinates of a point given in widget coordinates, and back.
    TPoint WidgetToClient(QPoint P) const { return Point(P.x() - borderWidth_, P.y() - borderWidth_); }
    QPoint ClientToWidget(TPoint P) const { return QPoint(P.X + borderWidth_, P.Y + borderWidth_); }
    TPoint ScreenToClient(TPoint P) const;

    TWinControl* ParentControl() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign A);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors A);

    const TFont& Font() const { return font_; }
    virtual void SetFont(const TFont& F);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool V);
    TColor Color() const { return color_; }
    virtual void SetColor(TColor C);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool V);

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool V) { setVisible(V); }
    bool Enabled() const { return isEnabled(); }
    // Disabling a control that holds the keyboard focus takes the focus away; enabling it
    // again gives the focus back to the control that had it, unless it moved on meanwhile.
    void SetEnabled(bool V);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool V);
    // Position among the sibling controls when Tab moves the focus; 0 comes first, and a new
    // control comes after its siblings. Setting it moves the control there (clamped to the
    // siblings) and the others up or down; only TabStop controls take the focus by Tab.
    int TabOrder() const;
    void SetTabOrder(int V);
    // Whether the control takes Key itself while focused, before its form's dialog keys
    // (Enter for the default button, Escape for the cancel button) get it.
    virtual bool WantsKey(Word Key, TShiftState Shift) const;
    void SetFocus();
    bool Focused() const { return hasFocus(); }
    bool CanFocus() const;

    void Invalidate() { update(); }
    // Paints now, synchronously.
    void Repaint() { repaint(); }
    void SetCursor(TCursor C);
    TCursor Cursor() const { return cursor_; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool V) { showHint_ = V; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& H) { hint_ = H; }

    // Component state: loading from a form description (set by the form while it builds its
    // controls), being destroyed. Nothing is ever being designed here.
    bool Loading() const { return loading_; }
    void SetLoading(bool V) { loading_ = V; }
    bool Designing() const { return false; }
    bool Destroying() const { return destroying_; }

    // Posts Msg to this control's own queue; it arrives in WndMessage.
    void PostMessage(int Msg);

    // Re-runs CreateParams and applies the border it asks for.
    void RecreateWnd();

    // The 3-D look: with new-style controls a single border then becomes a sunken edge.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool V);

    // Lays out the aligned and anchored children again.
    void Realign();

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    // Asked of the control's window (its top-level control) for a key on its way to the
    // focused control Focused: PreviewKey sees every key first and may change it (0 stops it
    // there); DialogKey gets Enter and Escape that Focused does not ask for, and returns true
    // when it used the key. The defaults do nothing.
    virtual void PreviewKey(Word& Key, TShiftState Shift, TWinControl* Focused);
    virtual bool DialogKey(Word Key, TShiftState Shift, TWinControl* Focused);
    virtual void CreateParams(TCreateParams& Params);
    // Input hooks; the defaults raise the matching events. Coordinates are client coordinates.
    // The control that had the press keeps getting the moves and the release, also with the
    // pointer outside it, so no capture needs to be asked for.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);
    // WheelDelta is in 120ths of a notch; returns true when the wheel was used.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    // Focus arriving and leaving: first the window's own focus message, then enter/exit.
    virtual void WMSetFocus() {}
    virtual void WMKillFocus() {}
    virtual void DoEnter();
    virtual void DoExit();
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Asked before a hint shows; return false to suppress it.
    virtual bool HintShow(THintInfo& Info);
    // Size or position changed; the default runs Resize.
    virtual void WindowPosChanged();
    virtual void Resize();
    virtual void WndMessage(int Msg);
    // The 3-D look changed.
    virtual void CMCtl3DChanged() {}
    // Color changed: set, or taken from the parent.
    virtual void ColorChanged() {}
    // Erases the client area into DC before painting; return true when handled.
    virtual bool EraseBackground(TDeviceContext& DC);

public:
    // Paints this control's own surface (not its children) into DC, in client coordinates:
    // the erase step and then the paint step. Children use it to show their parent under them.
    virtual void PaintInto(TDeviceContext& DC);

protected:
    bool event(QEvent* E) override;
    void mousePressEvent(QMouseEvent* E) override;
    void mouseMoveEvent(QMouseEvent* E) override;
    void mouseReleaseEvent(QMouseEvent* E) override;
    void mouseDoubleClickEvent(QMouseEvent* E) override;
    void keyPressEvent(QKeyEvent* E) override;
    void keyReleaseEvent(QKeyEvent* E) override;
    void wheelEvent(QWheelEvent* E) override;
    void focusInEvent(QFocusEvent* E) override;
    void focusOutEvent(QFocusEvent* E) override;
    void enterEvent(QEnterEvent* E) override;
    void leaveEvent(QEvent* E) override;
    void resizeEvent(QResizeEvent* E) override;
    void moveEvent(QMoveEvent* E) override;
    void paintEvent(QPaintEvent* E) override;
    void childEvent(QChildEvent* E) override;
    bool eventFilter(QObject* Watched, QEvent* E) override;

    // Draws the border the creation parameters asked for.
    void PaintBorder(QPainter& P);
    void MarkDestroying() { destroying_ = true; }

private:
    TRect AlignClientRect() const override
    {
        return Rect(borderWidth_, borderWidth_, borderWidth_ + ClientWidth(), borderWidth_ + ClientHeight());
    }
    bool AlignBuilding() const override { return loading_; }
    // Qt hands a key that a focused child left unused on to its parents; here only the
    // focused control sees a key, as on the original platform.
    bool KeyIsPassingBy() const;
    // The TWinControl siblings (this one included) in Tab order.
    std::vector<TWinControl*> TabSiblings() const;
    // The window's part of a key on its way to this control (the dialog keys, then the
    // preview); true when the key goes no further, also when the control was freed meanwhile.
    bool KeyTakenByWindow(Word& Key, TShiftState Shift);
    void ApplyParentFontAndColor();
    void PassColorToChildren();

    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool tabStop_ = false;
    // Orders the control among its siblings for Tab; TabOrder is its rank.
    std::uint64_t tabKey_ = 0;
    TCursor cursor_ = crDefault;
    bool showHint_ = false;
    std::string hint_;
    bool loading_ = false;
    bool destroying_ = false;
    int borderWidth_ = 0;
    bool ctl3D_ = true;
    bool pressedInside_ = false;
    // The focus inside this control when it was disabled, and where Qt put it then.
    QPointer<QWidget> focusBeforeDisable_;
    QPointer<QWidget> focusAfterDisable_;
};

// The window styles of a border: WS_BORDER for a single border, which new-style controls with
// the 3-D look turn into WS_EX_CLIENTEDGE.
void AddBorderStyle(TCreateParams& Params, TBorderStyle Style, bool Ctl3D);

// A control with its own canvas and paint step.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(QWidget* Parent = nullptr);
    ~TCustomControl() override;
    // The control canvas: bound to a device context only while painting.
    TCanvas& Canvas() { return canvas_; }
    void PaintInto(TDeviceContext& DC) override;

protected:
    // Binds the canvas to DC, runs Paint, unbinds it again (also when Paint throws).
    virtual void PaintWindow(TDeviceContext& DC);
    virtual void Paint() {}
    void paintEvent(QPaintEvent* E) override;

private:
    TCanvas canvas_;
    TBitmap backBuffer_;
    QImage paintCopy_; // backBuffer_ as the toolkit paints it
};

// Asks Parent to paint its own surface (erase and paint, no children) into DC.
void PaintParentSurface(QWidget* Parent, TDeviceContext& DC);
