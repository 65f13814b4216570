// Raising an evaluation error from any level of the evaluator.
#pragma once

#include <cstdint>

namespace vp {

// Fills the error record and abandons the evaluation; only EVALUATE resumes.
[[noreturn]] void RaiseEvalError(int32_t code, const char* message, const char* procedure, int32_t line);

}  // namespace vp
