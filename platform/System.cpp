/*
 * Supplies the time, tick count and screen measurements the rest of the program asks for. Each
 * clock first consults a replaceable source and falls back to the system clock; the real date goes
 * through the same Unix-to-day-count conversion that callers can use for other times. Measurements
 * come from Qt when an application object exists, otherwise from fixed values.
 */
#include "platform/System.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QScreen>
#include <chrono>
#include <ctime>

namespace {
std::function<Cardinal()> tickSource;
std::function<double()> nowSource;
} // namespace

TScreen Screen;

Cardinal GetTickCount()
{
    if (tickSource)
        return tickSource();
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // After 4294967295 the count returns to 0, about every 49.7 days. Unsigned subtraction still
    // gives the elapsed time: from 4294967290 to 4 is 10 ms.
    return static_cast<Cardinal>(static_cast<std::uint64_t>(Ms.count())); // wraps, as intended
}

double UnixToDateTime(std::int64_t Seconds, long Nanoseconds)
{
    const std::time_t T = static_cast<std::time_t>(Seconds);
    std::tm Local{};
    localtime_r(&T, &Local);
    // Seconds east of UTC, so that the day count is in local time.
    const double LocalSeconds = static_cast<double>(Seconds) + static_cast<double>(Local.tm_gmtoff) +
                                static_cast<double>(Nanoseconds) / 1e9;
    constexpr double UnixEpochDays = 25569.0; // 1970-01-01 counted from 1899-12-30
    // With a zero UTC offset, 43200 seconds gives 25569.5, noon on 1970-01-01.
    return UnixEpochDays + LocalSeconds / 86400.0;
}

double Now()
{
    if (nowSource)
        return nowSource();
    const auto Since = std::chrono::system_clock::now().time_since_epoch();
    const auto Secs = std::chrono::duration_cast<std::chrono::seconds>(Since);
    // Only the part below one second is passed on, so the seconds stay a whole number for the
    // local offset lookup.
    const auto Nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Since - Secs);
    return UnixToDateTime(Secs.count(), static_cast<long>(Nanos.count()));
}

void SetTickCountSource(std::function<Cardinal()> Source) { tickSource = std::move(Source); }
void SetNowSource(std::function<double()> Source) { nowSource = std::move(Source); }

int GetSystemMetrics(TSystemMetric Metric)
{
    switch (Metric) {
    case SM_CXSCREEN:
        return Screen.Width();
    case SM_CYSCREEN:
        return Screen.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
        return 17;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: {
        // The style's check box, so that owner-drawn check boxes and their metrics agree.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            return QApplication::style()->pixelMetric(Metric == SM_CXMENUCHECK ? QStyle::PM_IndicatorWidth : QStyle::PM_IndicatorHeight);
        // A widget style needs a QApplication; a plain QGuiApplication or none gets this size.
        return 15;
    }
    }
    return 0;
}

int TScreen::Width() const
{
    const QScreen* S = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return S ? S->geometry().width() : 1024;
}

int TScreen::Height() const
{
    const QScreen* S = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return S ? S->geometry().height() : 768;
}
