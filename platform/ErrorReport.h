// The application's default error report: an exception that escapes an event handler shows
// its text in a message box and the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>

// A modal box with the text and one OK button, titled with the application's title.
void ShowMessage(const std::string& Text);
// Tests replace the box so that nothing waits for a click; an empty function restores it.
void SetMessageBoxHandler(std::function<void(const std::string& Title, const std::string& Text)> Handler);
// The title of the message boxes; the application sets it to its own title.
void SetMessageBoxTitle(const std::string& Title);
// The default error report of E.
void ReportException(const std::exception& E);
// Runs Handler; an exception escaping it goes to the default error report, so that it never
// unwinds through Qt's frames. With Deferred the report opens after the current event (a
// paint cannot show a box).
void Guarded(const std::function<void()>& Handler, bool Deferred = false);
