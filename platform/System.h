// Clock, tick counter, system metrics and the screen size.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Types.h"

// Milliseconds since some fixed moment, wrapping as an unsigned 32-bit value.
Cardinal GetTickCount();
// Local date and time as days since 1899-12-30 00:00, the fraction being the time of day.
double Now();

// Tests replace the clocks; an empty function restores the real one.
void SetTickCountSource(std::function<Cardinal()> Source);
void SetNowSource(std::function<double()> Source);

enum TSystemMetric { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CXHSCROLL = 21, SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72 };
int GetSystemMetrics(TSystemMetric Metric);

struct TScreen {
    int Width() const;
    int Height() const;
};
extern TScreen Screen;

// Converts a Unix time (seconds) to local days since 1899-12-30.
double UnixToDateTime(std::int64_t Seconds, long Nanoseconds = 0);
