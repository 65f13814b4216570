// libFuzzer target: any bytes as an expression.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quickeval.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vp::EVALUATE(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
