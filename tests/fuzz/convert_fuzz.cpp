// libFuzzer target: any bytes as a value text, and the number they start with
// through every conversion back to text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double number = vp::ReadNumber(text);
    const int32_t integer = vp::ReadInteger(text);
    const uint32_t unsigned32 = vp::ReadUnsigned(text);
    vp::NumberText(number);
    vp::SingleText(static_cast<float>(number));
    vp::RoundShort(number);
    const int64_t whole = vp::RoundLong(number);
    vp::BinaryText(whole);
    vp::OctalText(whole);
    vp::HexText(whole);
    // Whole numbers written out read back as themselves.
    if (vp::ReadInteger(vp::IntegerText(integer)) != integer) std::abort();
    if (vp::ReadUnsigned(vp::UnsignedText(unsigned32)) != unsigned32) std::abort();
    const int32_t rounded = vp::RoundInteger(number);
    if (vp::ReadNumber(vp::IntegerText(rounded)) != rounded) std::abort();
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        const std::string written = vp::NumberText(raw);
        if (std::isnan(raw) != std::isnan(vp::ReadNumber(written))) std::abort();
        vp::SingleText(static_cast<float>(raw));
        vp::RoundInteger(raw);
        vp::RoundLong(raw);
        vp::RoundShort(raw);
    }
    return 0;
}
