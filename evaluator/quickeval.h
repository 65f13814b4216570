// The console's expression evaluator: one entry, EVALUATE, answering with a text.
#pragma once

#include <cstdint>
#include <string>

namespace vp {

// The last evaluation error. Only code and message are read; module, procedure
// and line say where it was raised.
struct EvalErrorRecord {
    int32_t code = 0;
    std::string message;
    std::string module;
    std::string procedure;
    int32_t line = 0;
};

// Evaluates a whole expression. The answer is the value text, or the message
// of the first error ("Syntax error", "Division by zero", ...). Never throws.
std::string EVALUATE(const std::string& expression);

const EvalErrorRecord& LastEvalError();

// Deepest nesting of operands (parentheses, right operands, call arguments)
// that is evaluated; deeper input answers "Syntax error". A console line of
// 998 characters cannot come near it.
constexpr int kMaxEvalNesting = 4000;

}  // namespace vp
