// The application's default error report: an exception that escapes an event handler shows
// its text in a message box and the program goes on.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

// A modal box with the text and one OK button, titled with the application's title.
void ShowMessage(const std::string& Text);
// A modal box with the text, a check box (unticked) with CheckCaption and one OK button; true
// when the box was closed with the check box ticked.
bool ShowMessageWithCheckBox(const std::string& Text, const std::string& CheckCaption);
// A modal box with the text over a list of Lines, one a line, that scrolls when it is long.
void ShowMessageList(const std::string& Text, const std::vector<std::string>& Lines);
// Tests replace the box so that nothing waits for a click; an empty function restores it. A
// list box comes to it as its text, a new line and its lines joined by new lines.
void SetMessageBoxHandler(std::function<void(const std::string& Title, const std::string& Text)> Handler);
// Tests answer a box with a check box (true: ticked); without an answer such a box goes to
// the message box handler and is left unticked.
void SetMessageCheckBoxHandler(
    std::function<bool(const std::string& Title, const std::string& Text, const std::string& CheckCaption)> Handler);
// The title of the message boxes; the application sets it to its own title.
void SetMessageBoxTitle(const std::string& Title);
// The default error report of E.
void ReportException(const std::exception& E);
// Runs Handler; an exception escaping it goes to the default error report, so that it never
// unwinds through Qt's frames. With Deferred the report opens after the current event (a
// paint cannot show a box).
void Guarded(const std::function<void()>& Handler, bool Deferred = false);
