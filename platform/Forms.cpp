#include "platform/Forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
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
    if (V && !isVisible()) {
        EndBuild();
        ApplyPosition();
    }
    TWinControl::setVisible(V);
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

void TForm::ApplyPosition()
{
    const QWidget* Over = nullptr;
    if (position_ == poOwnerFormCenter)
        Over = parentWidget() ? parentWidget()->window() : MainForm();
    else if (position_ == poMainFormCenter)
        Over = MainForm();
    else if (position_ != poScreenCenter)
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
        return;
    }
    if (modal_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        modal_->Loop.quit();
    }
    E->accept();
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
