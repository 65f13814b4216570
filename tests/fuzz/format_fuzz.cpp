// libFuzzer target: any value through any picture, with the fallback settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    const std::string picture(reinterpret_cast<const char*>(data), size);
    vp::FormatNumber(value, picture, vp::RegionalSettings());
    return 0;
}
