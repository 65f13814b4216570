// The user's regional settings for the format pictures, read from the locale.
#pragma once

#include "format.h"

namespace vp {

// The user's decimal and thousands separators, date and time separators, month
// and weekday names and short date and time pictures; fallbacks where unreadable.
RegionalSettings ReadUserRegionalSettings();

}  // namespace vp
