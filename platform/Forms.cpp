#include "platform/Forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace {
std::function<void(const std::string&, const std::string&)> messageBoxHandler;
}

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
    SetLoading(false);
    for (QWidget* W : findChildren<QWidget*>())
        if (auto* C = dynamic_cast<TWinControl*>(W))
            C->SetLoading(false);
    FormCreate(this);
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

void TForm::closeEvent(QCloseEvent* E)
{
    if (modalQuit_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        modalQuit_();
    }
    E->accept();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication* Application() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::HandleException(const std::exception& E)
{
    ShowMessage(E.what());
}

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

void ShowMessage(const std::string& Text)
{
    const std::string Title = Application() ? Application()->Title() : QCoreApplication::applicationName().toStdString();
    if (messageBoxHandler) {
        messageBoxHandler(Title, Text);
        return;
    }
    QMessageBox Box(QMessageBox::NoIcon, QString::fromStdString(Title), QString::fromStdString(Text),
                    QMessageBox::Ok, QApplication::activeWindow());
    Box.exec();
}

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> Handler)
{
    messageBoxHandler = std::move(Handler);
}

void Guarded(const std::function<void()>& Handler, bool Deferred)
{
    try {
        Handler();
    } catch (const std::exception& E) {
        const std::string Text = E.what();
        if (Deferred)
            QTimer::singleShot(0, [Text] { ShowMessage(Text); });
        else
            ShowMessage(Text);
    }
}

void EnableTaskWindows(bool Enable, QWidget* Except)
{
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W != Except && !W->isHidden())
            W->setEnabled(Enable);
}
