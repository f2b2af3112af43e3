// The application's activation events, for a form that must react when the user switches to
// another program.
#pragma once

#include <QObject>

#include "platform/Types.h"

class TApplicationEvents : public QObject, public TObject {
public:
    explicit TApplicationEvents(QObject* Owner = nullptr);
    ~TApplicationEvents() override;
    // The application lost the activation to another program (none of its windows is active).
    TNotifyEvent OnDeactivate;
    // The application became active again.
    TNotifyEvent OnActivate;

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override;

private:
    bool active_ = true;
};
