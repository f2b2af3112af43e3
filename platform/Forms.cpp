#include "platform/Forms.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/MemoryLimits.h"
#include "platform/PaintThreads.h"

namespace {
QPointer<TForm> mainForm;
}

// The running modal loop of a form, and the result it ends with.
struct TModalLoop {
    QEventLoop Loop;
    int Result = mrCancel;
};

TForm::TForm(QWidget* Parent) : TWinControl(Parent)
{
    setWindowFlag(Qt::Window, true);
    SetLoading(true);
}

TForm::~TForm()
{
    MarkDestroying();
    if (mainForm == this)
        mainForm = nullptr;
    if (modal_) {
        modal_->Result = modalResult_ == mrNone ? mrCancel : modalResult_;
        modal_->Loop.quit();
    }
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& C) { setWindowTitle(QString::fromStdString(C)); }

void TForm::DoCreate()
{
    if (created_)
        return;
    created_ = true;
    EndBuild();
    FormCreate(this);
}

void TForm::EndBuild()
{
    if (!Loading())
        return;
    LayOutAfterBuild(this);
    SetLoading(false);
    for (QWidget* W : findChildren<QWidget*>())
        if (auto* C = dynamic_cast<TWinControl*>(W))
            C->SetLoading(false);
}

void TForm::setVisible(bool V)
{
    // A form shown without CreateForm is built as far as it gets.
    const bool Showing = V && !isVisible();
    if (Showing) {
        EndBuild();
        ApplyPosition();
    }
    TWinControl::setVisible(V);
    // Where the platform frames a window at once, the frame is known now: centred anew with it.
    if (Showing && position_ == poScreenCenter && frameGeometry() != geometry())
        CentreOnPointerScreen();
}

void TForm::DoDestroy()
{
    if (destroyed_ || !created_)
        return;
    destroyed_ = true;
    FormDestroy(this);
}

int TForm::ShowModal()
{
    modalResult_ = mrNone;
    // The window that was active gets the activation back afterwards, so that its focused
    // control has the keys again; the window system need not give it back to a window that
    // the dialog is no transient of.
    const QPointer<QWidget> Previous = QApplication::activeWindow();
    auto Reactivate = [&Previous] {
        if (Previous && Previous->isVisible())
            Previous->activateWindow();
    };
    setWindowModality(Qt::ApplicationModal);
    show();
    const QPointer<TForm> Self(this);
    TModalLoop Modal;
    modal_ = &Modal;
    Modal.Loop.exec();
    // A form freed meanwhile left its result in Modal.
    if (!Self) {
        Reactivate();
        return Modal.Result;
    }
    modal_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    Reactivate();
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void TForm::SetModalResult(int R)
{
    modalResult_ = R;
    if (R != mrNone && modal_)
        modal_->Loop.quit();
}

void TForm::SetBorderStyle(TFormBorderStyle S)
{
    borderStyle_ = S;
    Qt::WindowFlags F = Qt::Window;
    switch (S) {
    case TFormBorderStyle::bsNone:
        F |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsSingle:
        F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
             | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSizeable:
        break;
    case TFormBorderStyle::bsDialog:
        F = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        break;
    }
    const bool WasVisible = isVisible();
    setWindowFlags(F);
    if (FixedSize()) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (WasVisible)
        show();
}

void TForm::SetBounds(int L, int T, int W, int H)
{
    if (FixedSize())
        setFixedSize(std::max(W, 0), std::max(H, 0));
    TWinControl::SetBounds(L, T, W, H);
}

void TForm::CentreOnPointerScreen()
{
    QScreen* Screen = QGuiApplication::screenAt(QCursor::pos());
    if (!Screen)
        Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return;
    const QRect Avail = Screen->availableGeometry();
    const QRect Outer = frameGeometry();
    const QRect Inner = geometry();
    QMargins Frame(Inner.left() - Outer.left(), Inner.top() - Outer.top(), Outer.right() - Inner.right(),
                   Outer.bottom() - Inner.bottom());
    // A window manager frames the window only once it is shown; until then a title bar and thin
    // borders are allowed for, on the platforms that frame windows at all.
    const QString Platform = QGuiApplication::platformName();
    if (Frame.isNull() && Platform != "offscreen" && Platform != "minimal")
        Frame = QMargins(4, 32, 4, 4);
    constexpr int Margin = 16; // on each side of a form shrunk to the screen
    QSize Size = size();
    if (!FixedSize()) {
        const int RoomW = Avail.width() - Frame.left() - Frame.right();
        const int RoomH = Avail.height() - Frame.top() - Frame.bottom();
        if (Size.width() > RoomW)
            Size.setWidth(std::max(RoomW - 2 * Margin, 1));
        if (Size.height() > RoomH)
            Size.setHeight(std::max(RoomH - 2 * Margin, 1));
        if (Size != size())
            resize(Size);
    }
    const int OuterW = Size.width() + Frame.left() + Frame.right();
    const int OuterH = Size.height() + Frame.top() + Frame.bottom();
    // move() places the frame's corner; never above or left of the work area.
    move(std::max(Avail.x() + (Avail.width() - OuterW) / 2, Avail.x()),
         std::max(Avail.y() + (Avail.height() - OuterH) / 2, Avail.y()));
}

void TForm::ApplyPosition()
{
    if (position_ == poScreenCenter) {
        CentreOnPointerScreen();
        return;
    }
    const QWidget* Over = nullptr;
    if (position_ == poOwnerFormCenter)
        Over = parentWidget() ? parentWidget()->window() : MainForm();
    else if (position_ == poMainFormCenter)
        Over = MainForm();
    else
        return;
    QScreen* Screen = (Over ? Over : this)->screen();
    const QRect Avail = Screen ? Screen->availableGeometry() : QRect();
    // Over the whole screen when there is no other form to centre on.
    const QRect Around = Over && Over != this ? Over->frameGeometry() : Avail;
    // A form not shown yet has no frame to measure; it gets one like the form it goes over.
    QSize Size = frameGeometry().size();
    if (Size == size() && Over && Over != this)
        Size += Over->frameGeometry().size() - Over->size();
    // Truncating division, and never above or left of the screen's work area.
    const int X = std::max(Around.x() + (Around.width() - Size.width()) / 2, Avail.x());
    const int Y = std::max(Around.y() + (Around.height() - Size.height()) / 2, Avail.y());
    move(X, Y);
}

void TForm::PreviewKey(Word& Key, TShiftState Shift, TWinControl*)
{
    if (keyPreview_ && OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

bool TForm::DialogKey(Word Key, TShiftState Shift, TWinControl* Focused)
{
    if (!Shift.Empty() || (Key != VK_RETURN && Key != VK_ESCAPE))
        return false;
    auto Usable = [this](const QWidget* W) { return W->window() == this && W->isEnabled() && W->isVisibleTo(this); };
    TDialogButton* Target = nullptr;
    // A focused button takes Enter itself, as it would a click.
    if (auto* B = dynamic_cast<TDialogButton*>(Focused); Key == VK_RETURN && B && Usable(Focused))
        Target = B;
    for (QWidget* W : findChildren<QWidget*>()) {
        if (Target)
            break;
        auto* B = dynamic_cast<TDialogButton*>(W);
        if (B && (Key == VK_RETURN ? B->IsDefault() : B->IsCancel()) && Usable(W))
            Target = B;
    }
    if (!Target)
        return false;
    Target->Press();
    return true;
}

void TForm::closeEvent(QCloseEvent* E)
{
    if (!isEnabled()) {
        E->ignore();
        closeKept_ = true;
        return;
    }
    closeKept_ = false;
    if (modal_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        modal_->Loop.quit();
    }
    E->accept();
}

void TForm::changeEvent(QEvent* E)
{
    TWinControl::changeEvent(E);
    // After the handler that enabled the form has finished, so that it ends its own steps first.
    if (E->type() == QEvent::EnabledChange && isEnabled() && closeKept_)
        QTimer::singleShot(0, this, [this] {
            if (closeKept_ && isEnabled())
                close();
        });
}

TForm* MainForm() { return mainForm.data(); }

void SetMainForm(TForm* F) { mainForm = F; }

TForm* GetParentForm(const QWidget* W) { return W ? dynamic_cast<TForm*>(W->window()) : nullptr; }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    SetMessageBoxTitle(title_);
    // The toolkit's painting waits on its thread pool; its threads are made now and kept (see
    // PaintThreads.h).
    KeepPaintThreads(PaintThreadsFor(ReadMemoryFacts().AddressSpace >= 0));
}

void TApplication::SetTitle(const std::string& T)
{
    title_ = T;
    SetMessageBoxTitle(T);
}

TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::HandleException(const std::exception& E) { ReportException(E); }

bool TApplication::notify(QObject* Receiver, QEvent* E)
{
    try {
        return QApplication::notify(Receiver, E);
    } catch (const std::exception& Ex) {
        HandleException(Ex);
    } catch (...) {
        ShowMessage("Unknown error");
    }
    return false;
}
