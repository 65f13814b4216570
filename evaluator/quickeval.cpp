// Module quickeval: EVALUATE, the scanner and the operator levels down to EVALVALUE.
//
// Each level is one named procedure, but the levels are walked by EvalLevel
// rather than by thirteen nested calls: it tests the prefix operators on the
// way down, reads the operand, then lets each level from the highest to the
// requested one test its own operators on the left operand. The result is the
// same as plain recursive descent (every binary level takes its right operand
// from itself, so each groups from the right), but a parenthesis costs two
// stack frames instead of thirteen, and a 998-character line fits easily in a
// thread's 1 MB stack.
#include "quickeval.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "builtins.h"
#include "convert.h"
#include "evalerror.h"
#include "vpmath.h"

namespace vp {
namespace {

constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;
constexpr int kEnd = -1;  // the current character past the end of the text

// Thrown by RaiseEvalError; unwinding releases the texts of the abandoned levels.
struct EvalAbort {
    int32_t code;
};

EvalErrorRecord g_error;

// Scanner state: the text, its length, a 1-based position and the current character.
std::string g_text;
int32_t g_length = 0;
int32_t g_position = 1;
int g_current = kEnd;
int g_nesting = 0;

// ---------------------------------------------------------------- scanner

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

bool IsOperatorChar(int c) {
    switch (c) {
    case '^': case '/': case '*': case '&': case ',': case '+':
    case '\\': case '-': case '<': case '.': case '>': case '=':
        return true;
    default:
        return false;
    }
}

bool IsKeywordDelimiter(int c) { return IsBlank(c) || c == '(' || c == '"' || c == ')' || IsOperatorChar(c); }

int LowerAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int CharAt(int32_t position) {
    if (position < 1 || position > g_length) return kEnd;
    return static_cast<unsigned char>(g_text[static_cast<size_t>(position - 1)]);
}

void ADVANCE() {
    ++g_position;
    g_current = CharAt(g_position);
}

// Whether the next n characters from the position, in lower case, are `lowerText`.
// (Compared in place: the operator tests run for every operand.)
bool PEEK(const char* lowerText, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (LowerAscii(CharAt(g_position + i)) != static_cast<unsigned char>(lowerText[i])) return false;
    return true;
}

void SKIPBLANKS() {
    while (IsBlank(g_current)) ADVANCE();
}

void CONSUME(int32_t n) {
    g_position += n - 1;
    ADVANCE();
    SKIPBLANKS();
}

// A keyword operator, glued to nothing but a delimiter; one that ends the text is not taken.
bool ISKEYWORD(const char* lowerWord) {
    const int32_t n = static_cast<int32_t>(std::strlen(lowerWord));
    if (!PEEK(lowerWord, n)) return false;
    const int follow = CharAt(g_position + n);
    if (follow == kEnd || !IsKeywordDelimiter(follow)) return false;
    CONSUME(n);
    return true;
}

// A symbol operator, refused when another operator character follows it directly.
bool ISOPERATOR(const char* symbol) {
    SKIPBLANKS();
    const int32_t n = static_cast<int32_t>(std::strlen(symbol));
    if (!PEEK(symbol, n)) return false;
    if (IsOperatorChar(CharAt(g_position + n))) return false;
    CONSUME(n);
    return true;
}

// ---------------------------------------------------------------- levels

enum Level { kXor, kOr, kAnd, kNot, kCmp, kShift, kAdd, kMod, kIntDiv, kMul, kNeg, kPow };

std::string EvalLevel(Level from);
std::string EVALVALUE();

struct NestingGuard {
    NestingGuard() {
        if (++g_nesting > kMaxEvalNesting) RaiseEvalError(1, "Syntax error", "EVALVALUE", 798);
    }
    ~NestingGuard() { --g_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

int32_t RoundedOperand(const std::string& text) { return RoundInteger(ReadNumber(text)); }

// xorexp := orexp [("Xor" | "Imp" | "Eqv") xorexp]
void EVALXOREXP(std::string& left) {
    if (ISKEYWORD("xor")) {
        const std::string right = EvalLevel(kXor);
        left = IntegerText(RoundedOperand(left) ^ RoundedOperand(right));
    } else if (ISKEYWORD("imp")) {
        const std::string right = EvalLevel(kXor);
        left = IntegerText(~RoundedOperand(left) | RoundedOperand(right));
    } else if (ISKEYWORD("eqv")) {
        const std::string right = EvalLevel(kXor);
        left = IntegerText(~(RoundedOperand(left) ^ RoundedOperand(right)));
    }
}

// orexp := andexp ["Or" orexp]
void EVALOREXP(std::string& left) {
    if (ISKEYWORD("or")) {
        const std::string right = EvalLevel(kOr);
        left = IntegerText(RoundedOperand(left) | RoundedOperand(right));
    }
}

// andexp := notexp ["And" andexp]
void EVALANDEXP(std::string& left) {
    if (ISKEYWORD("and")) {
        const std::string right = EvalLevel(kAnd);
        left = IntegerText(RoundedOperand(left) & RoundedOperand(right));
    }
}

// notexp := ["Not"] cmpexp -- the keyword was taken on the way down.
void EVALNOTEXP(std::string& operand, bool negate) {
    if (negate) operand = IntegerText(~RoundedOperand(operand));
}

enum class Cmp { kEq, kNe, kLt, kGt, kLe, kGe };

std::string Compare(Cmp op, const std::string& l, const std::string& r) {
    const double a = ReadNumber(l);
    const double b = ReadNumber(r);
    bool result = false;
    if (std::isnan(a) || std::isnan(b)) {
        // An unordered comparison answers as if the operands were equal and less.
        result = op == Cmp::kEq || op == Cmp::kLt || op == Cmp::kLe;
    } else {
        switch (op) {
        case Cmp::kEq: result = a == b; break;
        case Cmp::kNe: result = a != b; break;
        case Cmp::kLt: result = a < b; break;
        case Cmp::kGt: result = a > b; break;
        case Cmp::kLe: result = a <= b; break;
        case Cmp::kGe: result = a >= b; break;
        }
    }
    return IntegerText(result ? kTrue : kFalse);
}

// cmpexp := shiftexp [("=" | "<>" | "><" | "<" | ">" | "<=" | "=<" | ">=" | "=>") cmpexp]
void EVALCMPEXP(std::string& left) {
    Cmp op;
    if (ISOPERATOR("=")) op = Cmp::kEq;
    else if (ISOPERATOR("<>") || ISOPERATOR("><")) op = Cmp::kNe;
    else if (ISOPERATOR("<")) op = Cmp::kLt;
    else if (ISOPERATOR(">")) op = Cmp::kGt;
    else if (ISOPERATOR("<=") || ISOPERATOR("=<")) op = Cmp::kLe;
    else if (ISOPERATOR(">=") || ISOPERATOR("=>")) op = Cmp::kGe;
    else return;
    const std::string right = EvalLevel(kCmp);
    left = Compare(op, left, right);
}

// shiftexp := addexp [("Shl" | "Shr") shiftexp]
void EVALSHIFTEXP(std::string& left) {
    if (ISKEYWORD("shl")) {
        const std::string right = EvalLevel(kShift);
        const uint32_t bits = static_cast<uint32_t>(ReadInteger(left));
        left = IntegerText(static_cast<int32_t>(bits << (ReadInteger(right) & 31)));
    } else if (ISKEYWORD("shr")) {
        const std::string right = EvalLevel(kShift);
        left = IntegerText(ReadInteger(left) >> (ReadInteger(right) & 31));
    }
}

// addexp := modexp [("+" | "-" | "&") addexp]
void EVALADDEXP(std::string& left) {
    if (ISOPERATOR("+")) {
        const std::string right = EvalLevel(kAdd);
        left = NumberText(ReadNumber(left) + ReadNumber(right));
    } else if (ISOPERATOR("-")) {
        const std::string right = EvalLevel(kAdd);
        left = NumberText(ReadNumber(left) - ReadNumber(right));
    } else if (ISOPERATOR("&")) {
        left += EvalLevel(kAdd);
    }
}

// The divisor of Mod and \ as a rounded integer; NaN and anything rounding to 0 divide by zero.
int32_t IntegerDivisor(const std::string& right, const char* procedure, int32_t line) {
    const double d = ReadNumber(right);
    const int32_t divisor = RoundInteger(d);
    if (std::isnan(d) || divisor == 0) RaiseEvalError(3, "Division by zero", procedure, line);
    return divisor;
}

// modexp := intdivexp ["Mod" modexp]
void EVALMODEXP(std::string& left) {
    if (!ISKEYWORD("mod")) return;
    const std::string right = EvalLevel(kMod);
    const int32_t divisor = IntegerDivisor(right, "EVALMODEXP", 361);
    const int32_t dividend = RoundedOperand(left);
    // -2147483648 Mod -1 would trap on x86; its true remainder is 0.
    left = IntegerText(divisor == -1 ? 0 : dividend % divisor);
}

// intdivexp := mulexp ["\" intdivexp]
void EVALINTDIVEXP(std::string& left) {
    if (!ISOPERATOR("\\")) return;
    const std::string right = EvalLevel(kIntDiv);
    const int32_t divisor = IntegerDivisor(right, "EVALINTDIVEXP", 384);
    const int32_t dividend = RoundedOperand(left);
    // -2147483648 \ -1 would trap on x86; the quotient wraps to -2147483648.
    left = IntegerText(divisor == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(dividend))
                                     : dividend / divisor);
}

// mulexp := negexp [("*" | "/") mulexp]
void EVALMULEXP(std::string& left) {
    if (ISOPERATOR("*")) {
        const std::string right = EvalLevel(kMul);
        left = NumberText(ReadNumber(left) * ReadNumber(right));
    } else if (ISOPERATOR("/")) {
        const std::string right = EvalLevel(kMul);
        const double divisor = ReadNumber(right);
        if (divisor == 0 || std::isnan(divisor)) RaiseEvalError(3, "Division by zero", "EVALMULEXP", 412);
        left = NumberText(ReadNumber(left) / divisor);
    }
}

// negexp := ["-"] powexp -- the sign was taken on the way down.
void EVALNEGEXP(std::string& operand, bool negate) {
    if (negate) operand = NumberText(-ReadNumber(operand));
}

// powexp := value ["^" negexp] -- "^" must be the very next character.
void EVALPOWEXP(std::string& base) {
    if (g_current != '^') return;
    ADVANCE();
    SKIPBLANKS();
    const std::string exponent = EvalLevel(kNeg);
    base = NumberText(vp_pow(ReadNumber(base), ReadNumber(exponent)));
}

// One expression read from level `from` upward.
std::string EvalLevel(Level from) {
    NestingGuard guard;
    const bool negateBits = from <= kNot && ISKEYWORD("not");
    const bool negateSign = from <= kNeg && ISOPERATOR("-");
    std::string value = EVALVALUE();
    EVALPOWEXP(value);
    EVALNEGEXP(value, negateSign);
    if (from <= kMul) EVALMULEXP(value);
    if (from <= kIntDiv) EVALINTDIVEXP(value);
    if (from <= kMod) EVALMODEXP(value);
    if (from <= kAdd) EVALADDEXP(value);
    if (from <= kShift) EVALSHIFTEXP(value);
    if (from <= kCmp) EVALCMPEXP(value);
    EVALNOTEXP(value, negateBits);
    if (from <= kAnd) EVALANDEXP(value);
    if (from <= kOr) EVALOREXP(value);
    if (from <= kXor) EVALXOREXP(value);
    return value;
}

// ---------------------------------------------------------------- operands

bool IsDecimalDigit(int c) { return c >= '0' && c <= '9'; }
bool IsDecimalStart(int c) { return IsDecimalDigit(c) || c == '.'; }
bool IsDecimalBody(int c) { return IsDecimalStart(c) || c == 'e' || c == 'E'; }
bool IsNameStart(int c) { return c == '_' || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'); }
bool IsNameBody(int c) { return IsNameStart(c) || IsDecimalDigit(c); }

bool IsRadixDigit(int c, int radix) {
    const int lc = LowerAscii(c);
    switch (radix) {
    case 2: return c == '0' || c == '1';
    case 8: return c >= '0' && c <= '7';
    default: return IsDecimalDigit(c) || (lc >= 'a' && lc <= 'f');
    }
}

// "(" xorexp ")"
std::string ReadParenthesised() {
    ADVANCE();
    SKIPBLANKS();
    std::string value = EvalLevel(kXor);
    if (g_current != ')') RaiseEvalError(4, "Unbalanced parentheses", "EVALVALUE", 491);
    ADVANCE();
    SKIPBLANKS();
    return value;
}

// A decimal literal is its own text, exactly as typed.
std::string ReadDecimalLiteral() {
    std::string literal;
    bool pointSeen = false;
    bool exponentSeen = false;
    while (IsDecimalBody(g_current)) {
        const int ch = g_current;
        literal += static_cast<char>(ch);
        ADVANCE();
        if (ch == '.') {
            if (pointSeen) RaiseEvalError(1, "Syntax error", "EVALVALUE", 508);
            pointSeen = true;
        }
        if (ch == 'e' || ch == 'E') {
            if (exponentSeen) RaiseEvalError(1, "Syntax error", "EVALVALUE", 514);
            exponentSeen = true;
            if (g_current == '+' || g_current == '-') {
                literal += static_cast<char>(g_current);
                ADVANCE();
            }
            if (!IsDecimalDigit(g_current)) RaiseEvalError(1, "Syntax error", "EVALVALUE", 525);
        }
    }
    SKIPBLANKS();
    return literal;
}

// "&H", "&O" or "&B" digits, written back at once as a number text.
std::string ReadRadixLiteral() {
    ADVANCE();
    int radix;
    const char* prefix;
    int32_t line;
    switch (LowerAscii(g_current)) {
    case 'h': radix = 16; prefix = "&H"; line = 546; break;
    case 'o': radix = 8; prefix = "&O"; line = 566; break;
    case 'b': radix = 2; prefix = "&B"; line = 586; break;
    default: RaiseEvalError(1, "Syntax error", "EVALVALUE", 603);
    }
    ADVANCE();
    if (!IsRadixDigit(g_current, radix)) RaiseEvalError(1, "Syntax error", "EVALVALUE", line);
    std::string literal = prefix;
    while (IsRadixDigit(g_current, radix)) {
        literal += static_cast<char>(g_current);
        ADVANCE();
    }
    SKIPBLANKS();
    return NumberText(ReadNumber(literal));
}

// '"' { any character | '""' } '"' -- no blanks are skipped behind it.
std::string ReadStringConstant() {
    std::string s;
    ADVANCE();
    for (;;) {
        if (g_current == '"') {
            ADVANCE();
            if (g_current != '"') return s;
            ADVANCE();
            s += '"';
        } else if (g_current == kEnd) {
            RaiseEvalError(6, "Unclosed string constant", "EVALVALUE", 623);
        } else {
            s += static_cast<char>(g_current);
            ADVANCE();
        }
    }
}

// name "(" xorexp { "," xorexp } ")" -- every argument is evaluated before the name is looked up.
std::string ReadCall() {
    std::string name(1, static_cast<char>(g_current));
    ADVANCE();
    while (IsNameBody(g_current)) {
        name += static_cast<char>(g_current);
        ADVANCE();
    }
    SKIPBLANKS();
    if (g_current != '(') RaiseEvalError(1, "Syntax error", "EVALVALUE", 649);
    ADVANCE();
    std::vector<std::string> args;
    for (;;) {
        SKIPBLANKS();
        args.push_back(EvalLevel(kXor));
        SKIPBLANKS();
        if (g_current == ',') {
            ADVANCE();
        } else if (g_current == ')') {
            ADVANCE();
            SKIPBLANKS();
            break;
        } else {
            RaiseEvalError(1, "Syntax error", "EVALVALUE", 679);
        }
    }
    return CallBuiltin(name, args);
}

// value := "(" xorexp ")" | decimal | radix | string | call
std::string EVALVALUE() {
    if (g_current == '(') return ReadParenthesised();
    if (IsDecimalStart(g_current)) return ReadDecimalLiteral();
    if (g_current == '&') return ReadRadixLiteral();
    if (g_current == '"') return ReadStringConstant();
    if (IsNameStart(g_current)) return ReadCall();
    RaiseEvalError(1, "Syntax error", "EVALVALUE", 798);
}

}  // namespace

void RaiseEvalError(int32_t code, const char* message, const char* procedure, int32_t line) {
    g_error.code = code;
    g_error.message = message;
    g_error.module = "quickeval";
    g_error.procedure = procedure;
    g_error.line = line;
    throw EvalAbort{code};
}

const EvalErrorRecord& LastEvalError() { return g_error; }

std::string EVALUATE(const std::string& expression) {
    std::string result;
    g_error.code = 0;
    g_text = expression;
    g_length = static_cast<int32_t>(expression.size());
    g_position = 1;
    g_current = CharAt(1);
    g_nesting = 0;
    try {
        SKIPBLANKS();
        result = EvalLevel(kXor);
        if (g_position <= g_length) RaiseEvalError(1, "Syntax error", "EVALUATE", 59);
    } catch (const EvalAbort& abort) {
        g_error.code = abort.code;
        result = g_error.message;
    }
    return result;
}

}  // namespace vp
