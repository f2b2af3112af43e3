#include "platform/AppEvnts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent> // QApplicationStateChangeEvent

#include "platform/Forms.h"

TApplicationEvents::TApplicationEvents(QObject* Owner) : QObject(Owner)
{
    if (QCoreApplication* App = QCoreApplication::instance())
        App->installEventFilter(this);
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
        const Qt::ApplicationState S = static_cast<QApplicationStateChangeEvent*>(E)->applicationState();
        if (S == Qt::ApplicationActive) {
            if (OnActivate)
                Guarded([&] { OnActivate(this); });
        } else if (OnDeactivate) {
            Guarded([&] { OnDeactivate(this); });
        }
    }
    return QObject::eventFilter(Watched, E);
}
