// Stopping a running import. The window is disabled while an import runs, so that it takes no
// input; these are the ways a person still ends it, each after the file in hand: Escape on the
// window, a click on the Cancel button beside the progress bar, and a close request, which the
// window keeps and carries out once the import has ended.
#pragma once

#include <QObject>
#include <QPointer>

class TForm;
class TButton;
class QPushButton;
class QWidget;

class TImportStop : public QObject {
public:
    // Shows Cancel, looking usable although its window is disabled, and watches the
    // application's input to Window until destroyed. Window and Cancel may go first.
    TImportStop(TForm& Window, TButton& Cancel);
    ~TImportStop() override;
    TImportStop(const TImportStop&) = delete;
    TImportStop& operator=(const TImportStop&) = delete;

    // Whether the import is to end after the file in hand.
    bool Requested() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    bool OnCancel(const QObject* Watched) const;
    // Watched as plain widgets: the filter also sees the events of a window being destroyed,
    // when it is no longer a TForm; the typed pointers are used only while these are set.
    QPointer<QWidget> window_;
    TForm* form_;
    QPointer<QWidget> cancel_;
    TButton* button_;
    QPointer<QPushButton> push_; // the Qt button inside Cancel, which shows its pressed state
    bool requested_ = false;
    bool pressed_ = false; // a press on Cancel waits for its release
};
