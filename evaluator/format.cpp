// The format operation: number, date and plain pictures and the general form.
#include "format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vp {
namespace {

RegionalSettings g_settings;

std::string DecimalDigits(double integral) {
    // integral is a non-negative whole number; beyond 2^63 its digits come from printf.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", integral);
    return buf;
}

// The empty picture: at most 11 decimals, no leading zero before the separator.
std::string GeneralForm(double x, const RegionalSettings& rs) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    const double magnitude = std::fabs(x);
    double integral = std::floor(magnitude);
    double fraction = std::nearbyint((magnitude - integral) * 1e11);
    if (fraction >= 1e11) {
        integral += 1;
        fraction -= 1e11;
    }
    std::string digits = integral == 0 ? std::string(x == 0 ? "0" : "") : DecimalDigits(integral);
    char frac[16];
    std::snprintf(frac, sizeof frac, "%011.0f", fraction);
    std::string fractionDigits(frac);
    while (!fractionDigits.empty() && fractionDigits.back() == '0') fractionDigits.pop_back();
    std::string out = x < 0 ? "-" : "";
    out += digits;
    if (!fractionDigits.empty()) out += rs.decimalSeparator + fractionDigits;
    return out;
}

}  // namespace

std::string FormatNumber(double x, const std::string& picture, const RegionalSettings& settings) {
    if (picture.empty()) return GeneralForm(x, settings);
    return std::string();
}

const RegionalSettings& CurrentRegionalSettings() { return g_settings; }

void SetRegionalSettings(const RegionalSettings& settings) { g_settings = settings; }

}  // namespace vp
