// Conversions between value texts and numbers, the only ones the evaluator uses.
#pragma once

#include <cstdint>
#include <string>

namespace vp {

// Text to number. None of these fails: a text without a number reads as 0.
double ReadNumber(const std::string& text);
int32_t ReadInteger(const std::string& text);
uint32_t ReadUnsigned(const std::string& text);

// Round to nearest, ties to even; out of range, infinity and NaN give the
// most negative value of the width.
int32_t RoundInteger(double value);
int64_t RoundLong(double value);
int16_t RoundShort(double value);

// Number to text. Infinities and NaN are written as "inf", "-inf" and "nan".
std::string NumberText(double value);    // %.16g, exponent with sign and 3+ digits
std::string SingleText(float value);     // %.7g, same exponent form
std::string IntegerText(int32_t value);
std::string UnsignedText(uint32_t value);
std::string BinaryText(int64_t value);
std::string OctalText(int64_t value);
std::string HexText(int64_t value);

}  // namespace vp
