// Forms, the application object, message boxes and processing pending messages.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "platform/Controls.h"
#include "platform/ErrorReport.h"

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The border of a form: bsSizeable is a normal window; bsDialog a fixed-size dialog frame with
// a close button and no minimise or maximise; bsSingle a fixed-size window; bsNone no frame.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

// Where a form goes when it is shown: where its bounds put it (poDesigned), centred on the
// screen that holds the pointer, over the main form, or over its owner form (the main form for
// a form without one). poScreenCenter keeps the whole frame on that screen's work area: a
// sizeable form larger than it is shrunk to it less a margin.
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
using enum TPosition;

struct TModalLoop;

// A top-level window. Derived forms build their controls in their constructor; the form is
// made with CreateForm, which then runs FormCreate, and freed through TFormDeleter, which
// runs FormDestroy while the controls still exist. The parent given to the constructor is the
// form's owner.
class TForm : public TWinControl {
public:
    explicit TForm(QWidget* Parent = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& C);
    void Show() { show(); }
    // Kept while the form is disabled (see closeEvent).
    void Close() { close(); }
    // A close asked for while the form is disabled (a long task runs with its window disabled
    // and pumps messages) is kept, not carried out: the task can see it here and end early, and
    // the form closes as soon as it is enabled again.
    bool CloseKept() const { return closeKept_; }
    // Shows the form modally and returns its ModalResult once a non-zero result ends the loop;
    // closing the form ends it with mrCancel. A form freed while it is shown ends the loop with
    // the result it had (mrCancel for none). The window that was active before is activated
    // again afterwards.
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    // A non-zero result ends the form's modal loop.
    void SetModalResult(int R);
    // KeyPreview: the form sees key presses before the focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool V) { keyPreview_ = V; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle S);
    // Applied each time the form is shown.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition P) { position_ = P; }
    // A fixed-size border keeps the size given here.
    void SetBounds(int L, int T, int W, int H) override;

    virtual void FormCreate(TObject* Sender) { (void)Sender; }
    virtual void FormDestroy(TObject* Sender) { (void)Sender; }
    void DoCreate();
    void DoDestroy();

    void setVisible(bool V) override;

protected:
    void PreviewKey(Word& Key, TShiftState Shift, TWinControl* Focused) override;
    // Enter presses the focused button, or else the enabled, visible default button; Escape
    // the cancel button. Only without Shift, Ctrl or Alt.
    bool DialogKey(Word Key, TShiftState Shift, TWinControl* Focused) override;
    // A disabled form does not close at once; it keeps the request (see CloseKept).
    void closeEvent(QCloseEvent* E) override;
    void changeEvent(QEvent* E) override;

private:
    // Ends the loading state of the form and its controls, after laying them out as built.
    void EndBuild();
    void ApplyPosition();
    void CentreOnPointerScreen();
    bool FixedSize() const { return borderStyle_ == TFormBorderStyle::bsDialog || borderStyle_ == TFormBorderStyle::bsSingle; }
    int modalResult_ = mrNone;
    bool keyPreview_ = false;
    bool created_ = false;
    bool destroyed_ = false;
    bool closeKept_ = false;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TPosition position_ = poDesigned;
    TModalLoop* modal_ = nullptr;
};

// The application's main form: the first form made with CreateForm, unless set here; none
// once it is freed.
TForm* MainForm();
void SetMainForm(TForm* F);
// The form that W is on (W itself for a form), or nullptr.
TForm* GetParentForm(const QWidget* W);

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
    if (!MainForm())
        SetMainForm(F.get());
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
