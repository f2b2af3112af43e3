#include "platform/ErrorReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "platform/Forms.h" // MainForm

namespace {
std::function<void(const std::string&, const std::string&)> messageBoxHandler;
std::function<bool(const std::string&, const std::string&, const std::string&)> checkBoxHandler;
std::optional<std::string> messageBoxTitle;

// Shows Box until it is answered or freed. Over a window that is disabled (a long task runs
// with it) the box need not block that window, which takes no input anyway; not blocked, the
// window still hears a close request, which the toolkit drops for a window a modal box blocks.
// A close that the window keeps (see TForm::CloseKept) closes the box too.
void RunBox(QDialog* Box)
{
    const QPointer<const TForm> Owner = dynamic_cast<const TForm*>(Box->parentWidget());
    if (!Owner || Owner->isEnabled()) {
        Box->exec();
        return;
    }
    QEventLoop Loop;
    QObject::connect(Box, &QDialog::finished, &Loop, &QEventLoop::quit);
    QObject::connect(Box, &QObject::destroyed, &Loop, &QEventLoop::quit);
    QTimer Watch;
    Watch.setInterval(50);
    QObject::connect(&Watch, &QTimer::timeout, Box, [Box, Owner] {
        if (Owner && Owner->CloseKept())
            Box->reject();
    });
    Watch.start();
    // A message box makes itself modal when it is built.
    Box->setWindowModality(Qt::NonModal);
    Box->show();
    Loop.exec();
}

std::string BoxTitle()
{
    return messageBoxTitle ? *messageBoxTitle : QCoreApplication::applicationName().toStdString();
}

void Report(const std::string& Text, bool Deferred)
{
    if (Deferred)
        QTimer::singleShot(0, [Text] { ShowMessage(Text); });
    else
        ShowMessage(Text);
}
} // namespace

void ShowMessage(const std::string& Text)
{
    const std::string Title = BoxTitle();
    if (messageBoxHandler) {
        messageBoxHandler(Title, Text);
        return;
    }
    // On the heap: a window freed while the box is open frees it among its children.
    const QPointer<QMessageBox> Box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(Title),
                                                      QString::fromStdString(Text), QMessageBox::Ok,
                                                      QApplication::activeWindow());
    Box->exec();
    delete Box;
}

bool ShowMessageWithCheckBox(const std::string& Text, const std::string& CheckCaption)
{
    const std::string Title = BoxTitle();
    if (checkBoxHandler)
        return checkBoxHandler(Title, Text, CheckCaption);
    if (messageBoxHandler) {
        messageBoxHandler(Title, Text);
        return false;
    }
    // Over the active window, or else over the main form: a window disabled when it was shown
    // need not have been activated.
    QWidget* Owner = QApplication::activeWindow();
    if (!Owner)
        Owner = MainForm();
    const QPointer<QMessageBox> Box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(Title),
                                                      QString::fromStdString(Text), QMessageBox::Ok, Owner);
    Box->setCheckBox(new QCheckBox(QString::fromStdString(CheckCaption)));
    RunBox(Box.data());
    // A box freed with its window counts as closed unticked.
    const bool Ticked = Box && Box->checkBox()->isChecked();
    delete Box;
    return Ticked;
}

void ShowMessageList(const std::string& Text, const std::vector<std::string>& Lines)
{
    const std::string Title = BoxTitle();
    if (messageBoxHandler) {
        std::string All = Text;
        for (const std::string& L : Lines)
            All += "\n" + L;
        messageBoxHandler(Title, All);
        return;
    }
    const QPointer<QDialog> Box = new QDialog(QApplication::activeWindow());
    Box->setWindowTitle(QString::fromStdString(Title));
    auto* Layout = new QVBoxLayout(Box);
    Layout->addWidget(new QLabel(QString::fromStdString(Text), Box));
    auto* List = new QPlainTextEdit(Box);
    List->setReadOnly(true);
    List->setLineWrapMode(QPlainTextEdit::NoWrap);
    for (const std::string& L : Lines)
        List->appendPlainText(QString::fromStdString(L));
    List->moveCursor(QTextCursor::Start);
    // Up to a dozen lines show at once; a longer list scrolls.
    const int LineH = List->fontMetrics().lineSpacing();
    const int Shown = static_cast<int>(std::min<std::size_t>(Lines.size(), 12));
    List->setFixedHeight(LineH * std::max(Shown, 1) + 2 * List->frameWidth() + 8);
    List->setMinimumWidth(480);
    Layout->addWidget(List);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Box);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, Box, &QDialog::accept);
    Layout->addWidget(Buttons);
    Box->exec();
    delete Box;
}

void SetMessageCheckBoxHandler(std::function<bool(const std::string&, const std::string&, const std::string&)> Handler)
{
    checkBoxHandler = std::move(Handler);
}

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> Handler)
{
    messageBoxHandler = std::move(Handler);
}

void SetMessageBoxTitle(const std::string& Title) { messageBoxTitle = Title; }

void ReportException(const std::exception& E) { ShowMessage(E.what()); }

void Guarded(const std::function<void()>& Handler, bool Deferred)
{
    try {
        Handler();
    } catch (const std::exception& E) {
        Report(E.what(), Deferred);
    } catch (...) {
        Report("Unknown error", Deferred);
    }
}
