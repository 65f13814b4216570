// The user's regional settings for the format pictures, read from the locale.
#include "regional.h"

#include <windows.h>

namespace vp {
namespace {

// The locale's text for `item`, or `fallback` when it cannot be read.
std::string LocaleText(LCTYPE item, const std::string& fallback) {
    char buf[256] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buf, sizeof buf) == 0) return fallback;
    return buf;
}

// A separator is its first character; the fallback also when the setting is empty.
std::string Separator(LCTYPE item, const std::string& fallback) {
    const std::string text = LocaleText(item, fallback);
    return text.empty() ? fallback : text.substr(0, 1);
}

}  // namespace

RegionalSettings ReadUserRegionalSettings() {
    RegionalSettings rs;
    rs.decimalSeparator = Separator(LOCALE_SDECIMAL, rs.decimalSeparator);
    rs.thousandsSeparator = Separator(LOCALE_STHOUSAND, rs.thousandsSeparator);
    // Date and time separators may be empty by choice: then nothing is written.
    rs.dateSeparator = LocaleText(LOCALE_SDATE, rs.dateSeparator).substr(0, 1);
    rs.timeSeparator = LocaleText(LOCALE_STIME, rs.timeSeparator).substr(0, 1);
    for (int m = 0; m < 12; ++m) {
        rs.monthNames[m] = LocaleText(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(m), rs.monthNames[m]);
        rs.monthAbbrev[m] = LocaleText(LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(m), rs.monthAbbrev[m]);
    }
    // Windows counts weekdays from Monday (DAYNAME1); ours start on Sunday.
    for (int d = 0; d < 7; ++d) {
        const LCTYPE fromMonday = static_cast<LCTYPE>((d + 6) % 7);
        rs.dayNames[d] = LocaleText(LOCALE_SDAYNAME1 + fromMonday, rs.dayNames[d]);
        rs.dayAbbrev[d] = LocaleText(LOCALE_SABBREVDAYNAME1 + fromMonday, rs.dayAbbrev[d]);
    }
    rs.shortDatePicture = LocaleText(LOCALE_SSHORTDATE, rs.shortDatePicture);
    rs.timePicture = LocaleText(LOCALE_STIMEFORMAT, rs.timePicture);
    return rs;
}

}  // namespace vp
