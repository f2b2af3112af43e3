#include "platform/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace {
std::function<void(const std::string&, const std::string&)> messageBoxHandler;
std::optional<std::string> messageBoxTitle;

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
    const std::string Title = messageBoxTitle ? *messageBoxTitle : QCoreApplication::applicationName().toStdString();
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
