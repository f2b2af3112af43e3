#include "platform/AppEvnts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent> // QApplicationStateChangeEvent

#include "platform/ErrorReport.h"

TApplicationEvents::TApplicationEvents(QObject* Owner) : QObject(Owner)
{
    if (QCoreApplication* App = QCoreApplication::instance())
        App->installEventFilter(this);
    if (qGuiApp)
        active_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
}

TApplicationEvents::~TApplicationEvents()
{
    if (QCoreApplication* App = QCoreApplication::instance())
        App->removeEventFilter(this);
}

bool TApplicationEvents::eventFilter(QObject* Watched, QEvent* E)
{
    // The application's state changes when its last window loses the activation to another
    // program, not when the activation moves between its own windows.
    if (Watched == QCoreApplication::instance() && E->type() == QEvent::ApplicationStateChange) {
        // Inactive, hidden and suspended all follow an activation that was lost once.
        const bool Active = static_cast<QApplicationStateChangeEvent*>(E)->applicationState() == Qt::ApplicationActive;
        if (Active != active_) {
            active_ = Active;
            const TNotifyEvent Handler = Active ? OnActivate : OnDeactivate;
            if (Handler)
                Guarded([&] { Handler(this); });
        }
    }
    return QObject::eventFilter(Watched, E);
}
