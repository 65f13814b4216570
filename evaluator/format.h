// The format operation: a number written through a picture, with the user's regional settings.
#pragma once

#include <string>

namespace vp {

// Plain data, so the operation is the same natively and on Windows; the
// program fills it from the user's locale, tests use the fallbacks.
struct RegionalSettings {
    std::string decimalSeparator = ".";   // one character
    std::string thousandsSeparator = ",";  // one character
    std::string dateSeparator = "/";       // one character, or empty: nothing is written
    std::string timeSeparator = ":";       // one character, or empty: nothing is written
    std::string monthNames[12] = {"January", "February", "March", "April", "May", "June",
                                  "July", "August", "September", "October", "November", "December"};
    std::string monthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string dayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::string dayAbbrev[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string shortDatePicture = "MM/dd/yyyy";
    std::string timePicture = "HH:mm:ss";
};

// x written through picture; the empty picture gives the general form and a
// rejected picture the empty text.
std::string FormatNumber(double x, const std::string& picture, const RegionalSettings& settings);

// The settings the format built-in uses: the fallbacks until the program installs the user's.
const RegionalSettings& CurrentRegionalSettings();
void SetRegionalSettings(const RegionalSettings& settings);

}  // namespace vp
