/*
 * Turns Escape and a left click on Cancel into one flag, which Requested reports together with a
 * close request the form has kept. An event filter on the application does this, because widgets
 * of a disabled window ignore such input. A press sets pressed_, moves only change how the button
 * looks, and the release decides. Once set, requested_ stays set for the object's life.
 */
#include "app/ImportStop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

namespace {
// The disabled colours of P made its active ones, so that a control of a disabled window still
// looks usable.
void LookUsable(QWidget& W)
{
    QPalette P = W.palette();
    for (int R = 0; R < QPalette::NColorRoles; ++R) {
        const auto Role = static_cast<QPalette::ColorRole>(R);
        P.setBrush(QPalette::Disabled, Role, P.brush(QPalette::Active, Role));
    }
    W.setPalette(P);
}
} // namespace

TImportStop::TImportStop(TForm& Window, TButton& Cancel)
    : window_(&Window), form_(&Window), cancel_(&Cancel), button_(&Cancel)
{
    push_ = Cancel.findChild<QPushButton*>();
    if (push_)
        LookUsable(*push_);
    Cancel.SetVisible(true);
    qApp->installEventFilter(this);
}

TImportStop::~TImportStop()
{
    qApp->removeEventFilter(this);
    if (push_) {
        push_->setDown(false);
        // An empty palette drops the brushes LookUsable set, so the button takes its inherited
        // colours again.
        push_->setPalette(QPalette());
    }
    if (cancel_)
        button_->SetVisible(false);
}

bool TImportStop::Requested() const { return requested_ || (window_ && form_->CloseKept()); }

bool TImportStop::OnCancel(const QObject* Watched) const
{
    return cancel_ && cancel_->isVisible() && (Watched == cancel_.data() || Watched == push_);
}

// The order of the tests matters: isWidgetType comes before the cast, since an application filter
// also sees objects that are not widgets. Returning true ends the event here; false lets it go on
// as usual.
bool TImportStop::eventFilter(QObject* Watched, QEvent* E)
{
    // Only input to the disabled window counts: a message box open over it takes its own keys.
    if (!window_ || window_->isEnabled() || !Watched->isWidgetType() ||
        static_cast<QWidget*>(Watched)->window() != window_.data())
        return false;
    switch (E->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(E)->key() == Qt::Key_Escape) {
            requested_ = true;
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a quick pair as a double click, so it has to count as a press
    // too.
    case QEvent::MouseButtonDblClick:
        if (!OnCancel(Watched) || static_cast<QMouseEvent*>(E)->button() != Qt::LeftButton)
            return false;
        pressed_ = true;
        if (push_)
            push_->setDown(true);
        return true;
    case QEvent::MouseMove:
        if (!pressed_ || !OnCancel(Watched))
            return false;
        if (push_)
            push_->setDown(
                push_->rect().contains(push_->mapFromGlobal(static_cast<QMouseEvent*>(E)->globalPosition().toPoint())));
        return true;
    case QEvent::MouseButtonRelease: {
        if (!pressed_ || static_cast<QMouseEvent*>(E)->button() != Qt::LeftButton)
            return false;
        // Cleared wherever in the window the release arrives, or a later move over Cancel would
        // still draw it pressed.
        pressed_ = false;
        // A press that leaves the button before its release is taken back, as with any button.
        const QPoint At = static_cast<QMouseEvent*>(E)->globalPosition().toPoint();
        // The position decides here, not Watched, since Qt keeps sending mouse events to the
        // widget that was pressed even after the pointer has left it.
        if (push_) {
            push_->setDown(false);
            if (push_->rect().contains(push_->mapFromGlobal(At)))
                requested_ = true;
        } else if (OnCancel(Watched)) {
            requested_ = true;
        }
        return true;
    }
    default:
        return false;
    }
}
