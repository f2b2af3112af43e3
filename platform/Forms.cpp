#include "platform/Forms.h"

#include <QCloseEvent>
#include <QEventLoop>

TForm::TForm(QWidget* Parent) : TWinControl(Parent)
{
    setWindowFlag(Qt::Window, true);
    SetLoading(true);
}

TForm::~TForm() { MarkDestroying(); }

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
    if (V && !isVisible())
        EndBuild();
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
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop Loop;
    QEventLoop* Raw = &Loop;
    auto Conn = connect(this, &QObject::destroyed, Raw, &QEventLoop::quit);
    modalQuit_ = [Raw] { Raw->quit(); };
    Loop.exec();
    modalQuit_ = nullptr;
    disconnect(Conn);
    hide();
    setWindowModality(Qt::NonModal);
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void TForm::SetModalResult(int R)
{
    modalResult_ = R;
    if (R != mrNone && modalQuit_)
        modalQuit_();
}

void TForm::PreviewKey(Word& Key, TShiftState Shift, TWinControl*)
{
    if (keyPreview_ && OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TForm::closeEvent(QCloseEvent* E)
{
    if (modalQuit_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        modalQuit_();
    }
    E->accept();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { SetMessageBoxTitle(title_); }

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
