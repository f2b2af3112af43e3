// Forms, the application object, message boxes and processing pending messages.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "platform/Controls.h"
#include "platform/ErrorReport.h"

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A top-level window. Derived forms build their controls in their constructor; the form is
// made with CreateForm, which then runs FormCreate, and freed through TFormDeleter, which
// runs FormDestroy while the controls still exist.
class TForm : public TWinControl {
public:
    explicit TForm(QWidget* Parent = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& C);
    void Show() { show(); }
    void Close() { close(); }
    // Shows the form modally and returns the modal result set while it was shown.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int R);
    // KeyPreview: the form sees key presses before the focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool V) { keyPreview_ = V; }

    virtual void FormCreate(TObject* Sender) { (void)Sender; }
    virtual void FormDestroy(TObject* Sender) { (void)Sender; }
    void DoCreate();
    void DoDestroy();

    void setVisible(bool V) override;

protected:
    void PreviewKey(Word& Key, TShiftState Shift, TWinControl* Focused) override;
    void closeEvent(QCloseEvent* E) override;

private:
    // Ends the loading state of the form and its controls, after laying them out as built.
    void EndBuild();
    int modalResult_ = mrNone;
    bool keyPreview_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    std::function<void()> modalQuit_;
};

struct TFormDeleter {
    void operator()(TForm* F) const
    {
        F->DoDestroy();
        delete F;
    }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// Builds a form with its controls (loading state set meanwhile), then runs its FormCreate.
template <class T, class... Args>
TFormPtr<T> CreateForm(Args&&... A)
{
    TFormPtr<T> F(new T(std::forward<Args>(A)...));
    F->DoCreate();
    return F;
}

// The application: the program's title, message processing and the default error report.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    std::string Title() const { return title_; }
    void SetTitle(const std::string& T);
    // Serves pending events (paints included) and returns.
    static void ProcessMessages();
    // The default error report (ReportException).
    void HandleException(const std::exception& E);
    bool notify(QObject* Receiver, QEvent* E) override;

private:
    std::string title_ = "Thumbnails";
};

TApplication* Application();
