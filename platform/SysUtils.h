// String helpers of the platform.
#pragma once

#include <string>

#include "platform/Types.h"

// The byte-size text: "%.1f GB" from 1073741824 bytes on, "%.2f MB" from 1048576, "%.0f kB"
// from 1024, else the digits and " byte" (zero and negative counts included). The decimal
// separator is the locale's.
std::string FormatFileSize(Int64 Bytes);
