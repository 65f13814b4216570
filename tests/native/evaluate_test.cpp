// EVALUATE: the scanner, the operator levels, the operands and the error trap.
#include <gtest/gtest.h>

#include <string>

#include "quickeval.h"

using vp::EVALUATE;

namespace {

// `expr` is a plain C string, so a row cannot hold a NUL byte; such inputs are passed as
// `std::string` with a length in TextsKeepEveryByte.
struct Case {
    const char* expr;
    const char* want;
};

// Walks a half-open range and uses EXPECT rather than ASSERT, so one wrong row does not hide the
// rows after it.
void ExpectAnswers(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        // Every row fails at the same source line, so the trace is what names the expression.
        SCOPED_TRACE(c->expr);
        EXPECT_EQ(EVALUATE(c->expr), c->want);
    }
}

// Takes the length from the array type, so `cases` must be a real array, not a pointer, and needs
// no end row.
#define EXPECT_ANSWERS(cases) ExpectAnswers(std::begin(cases), std::end(cases))

// A lone literal comes back as typed, while arithmetic rewrites it: `2E+3` stays, `2E+3+0` gives
// 2000. A quoted "Syntax error" yields the same text as a real error, so only the error record can
// tell them apart.
TEST(Evaluate, LiteralsKeepTheFormTyped) {
    const Case cases[] = {
        {"007", "007"}, {".5", ".5"}, {"1.50", "1.50"}, {"2E+3", "2E+3"}, {"2E+3+0", "2000"}, {"5.", "5."},
        {".", "."}, {"1e5.5", "1e5.5"}, {"  42  ", "42"}, {"\t7\t", "7"}, {"(2)", "2"}, {"( 2 )", "2"},
        {"\"abc\"", "abc"}, {"\"\"", ""}, {"\"\"\"\"", "\""}, {"\"a\"\"b\"", "a\"b"}, {"\" x \"", " x "},
        {"\"Syntax error\"", "Syntax error"},
    };
    EXPECT_ANSWERS(cases);
}

// The literal becomes decimal before any operator sees it: `1 & &H10` joins 1 and 16 into 116.
// Sixteen F digits wrap to -1 as a signed 64-bit value.
TEST(Evaluate, RadixLiteralsAreRewrittenAtOnce) {
    const Case cases[] = {
        {"&hff", "255"}, {"&HFF", "255"}, {"&Hff", "255"}, {"&b101", "5"}, {"&O17", "15"},
        {"1 & &H10", "116"}, {"&HFFFFFFFFFFFFFFFF", "-1"}, {"&H10 + 1", "17"}, {"&B2", "Syntax error"},
        {"& h1", "Syntax error"}, {"&x1", "Syntax error"}, {"&h", "Syntax error"}, {"&", "Syntax error"},
        {"1 &H10", "Syntax error"}, {"&o8", "Syntax error"},
    };
    EXPECT_ANSWERS(cases);
}

// Operators of one level group from the right: 10-3-2 is 10-(3-2) = 9, and 1 - 2 + 3 is 1-(2+3) =
// -4. `&` shares the level of `+`, so 1 + 2 & 3 is 1 + 23 = 24. In 1 < 2 < 3 the right part gives
// -1, and 1 < -1 is 0.
TEST(Evaluate, PrecedenceAndRightGrouping) {
    const Case cases[] = {
        {"1+2*3", "7"}, {"10-3-2", "9"}, {"8/4/2", "4"}, {"2^3^2", "512"}, {"-2^2", "-4"}, {"(-2)^2", "4"},
        {"2^-1", "0.5"}, {"7 + 5 Mod 3", "9"}, {"2 * 3 Mod 4", "2"}, {"5 \\ 2 * 2", "1"}, {"1 - 2 + 3", "-4"},
        {"1 < 2 < 3", "0"}, {"-2*3", "-6"}, {"2 ^ 3", "8"}, {"\"2\"^3", "8"}, {"\"2\" ^3", "Syntax error"},
        {"1 & 2 + 3", "15"}, {"1 + 2 & 3", "24"}, {"0.1+0.2", "0.3"}, {"1/3", "0.3333333333333333"},
        {"1e308*10", "inf"}, {"-1e308*10", "-inf"}, {"(-8)^(1/3)", "nan"}, {"2 ^ 0.5 * 0", "0"},
        {"1 Or 2 And 4", "1"}, {"3 Xor 1 Or 2", "0"},
    };
    EXPECT_ANSWERS(cases);
}

TEST(Evaluate, IntegerOperators) {
    const Case cases[] = {
        {"-7 Mod 3", "-1"}, {"7 Mod -3", "1"}, {"7 \\ -2", "-3"}, {"1 Or 2", "3"}, {"3 Xor 5", "6"},
        {"-1 Imp 0", "0"}, {"0 Imp 0", "-1"}, {"5 Eqv 5", "-1"}, {"Not 0", "-1"}, {"Not 1 = 2", "-1"},
        {"2.5 And 3", "2"}, {"2.9 And 3", "3"}, {"2.9 Shl 1", "4"}, {"1 Shl 32", "1"}, {"1 Shl 33", "2"},
        {"1 Shl -1", "-2147483648"}, {"-8 Shr 1", "-4"}, {"1 Shl 31", "-2147483648"}, {"1 And Not 0", "1"},
        {"3000000000 Or 0", "-2147483648"}, {"7.5 \\ 2", "4"}, {"6.5 Mod 4", "2"},
        // The quotient of -2147483648 by -1 does not fit 32 bits: it wraps, and the remainder is 0.
        {"-2147483648 \\ -1", "-2147483648"}, {"-2147483648 Mod -1", "0"}, {"5e9 \\ -1", "-2147483648"},
        {"5e9 Mod -1", "0"}, {"-2147483648 \\ 1", "-2147483648"},
    };
    EXPECT_ANSWERS(cases);
}

// True is -1. Texts that are not numbers count as 0, hence "abc" = "xyz" holds. With "nan" on
// either side, the shown `=`, `<` and `<=` rows hold and `<>`, `>` and `>=` do not.
TEST(Evaluate, ComparisonsAreNumeric) {
    const Case cases[] = {
        {"1 < 2", "-1"}, {"1 => 2", "0"}, {"1<=2", "-1"}, {"2=<1", "0"}, {"1<>2", "-1"}, {"1><1", "0"},
        {"2>1", "-1"}, {"2>=2", "-1"}, {"\"abc\" = \"xyz\"", "-1"}, {"\"nan\" = 1", "-1"},
        {"\"nan\" < 1", "-1"}, {"\"nan\" <= 1", "-1"}, {"\"nan\" <> 1", "0"}, {"\"nan\" > 1", "0"},
        {"\"nan\" >= 1", "0"}, {"1 = \"nan\"", "-1"}, {"0 = -0", "-1"},
    };
    EXPECT_ANSWERS(cases);
}

// A symbol operator may touch a digit or a parenthesis but not a sign or a point: `2*-3` fails,
// `2* -3` works. A keyword may touch a sign or a parenthesis but not a digit. A leading Not(1) is
// -2, yet in 1 + Not(1) it adds nothing.
TEST(Evaluate, OperatorCharacterAndKeywordRules) {
    const Case cases[] = {
        {"2*-3", "Syntax error"}, {"2* -3", "-6"}, {"2*(-3)", "-6"}, {"2*.5", "Syntax error"},
        {"2*0.5", "1"}, {"5 Mod-2", "1"}, {"5 Mod(2)", "1"}, {"5 mod 2", "1"}, {"5 MOD 2", "1"},
        {"5 Mod2", "Syntax error"}, {"5*", "Syntax error"}, {"5 mod", "Syntax error"}, {"2--3", "Syntax error"},
        {"2- -3", "5"}, {"- -1", "Syntax error"}, {"--1", "Syntax error"}, {"+1", "Syntax error"},
        {"Not Not 1", "Syntax error"}, {"1 + Not 0", "Syntax error"}, {"1\t+\t2", "3"}, {"1 \t* \t2", "2"},
        {"1 <> 2", "-1"}, {"1 < > 2", "Syntax error"}, {"1 =< 2", "-1"}, {"1,2", "Syntax error"},
        {"Mod(1)", ""}, {"Not(1)", "-2"}, {"1 + Not(1)", "1"}, {"5 xor(3)", "6"},
    };
    EXPECT_ANSWERS(cases);
}

// Errors return as ordinary text. The first one met wins: `(1/0` reports the division, because the
// missing parenthesis would only be noticed after it. A divisor that rounds to 0 counts as 0 for
// Mod and `\`, as with 0.4 and 0.5. Tabs are blanks, but CR and LF are not.
TEST(Evaluate, ErrorsBecomeTheAnswer) {
    const Case cases[] = {
        {"", "Syntax error"}, {"   ", "Syntax error"}, {"\t", "Syntax error"}, {"1 2", "Syntax error"},
        {"(1+2", "Unbalanced parentheses"}, {"1+2)", "Syntax error"}, {"()", "Syntax error"},
        {"1/0", "Division by zero"}, {"5 / 0", "Division by zero"}, {"5 Mod 0.4", "Division by zero"},
        {"5 \\ 0.5", "Division by zero"}, {"5 \\ -0.5", "Division by zero"}, {"1 / \"nan\"", "Division by zero"},
        {"1 Mod \"nan\"", "Division by zero"}, {"1.2.3", "Syntax error"}, {"2e", "Syntax error"},
        {"2e+", "Syntax error"}, {"2e1e1", "Syntax error"}, {"\"abc", "Unclosed string constant"},
        {"\"a\"\"", "Unclosed string constant"}, {"x", "Syntax error"}, {"pi", "Syntax error"},
        {"x +1", "Syntax error"}, {"12abc", "Syntax error"}, {"1\r", "Syntax error"}, {"1\n", "Syntax error"},
        {"(", "Syntax error"}, {"((1)", "Unbalanced parentheses"}, {"\xe9", "Syntax error"},
        {"(1/0", "Division by zero"}, {"1 + (2", "Unbalanced parentheses"},
    };
    EXPECT_ANSWERS(cases);
}

// Many rows share code 1 and EVALVALUE, so the line is what tells one raising point from another.
// These numbers are expected values and must match the record exactly.
TEST(Evaluate, ErrorRecordNamesTheRaiser) {
    struct Row { const char* expr; int code; const char* procedure; int line; };
    const Row rows[] = {
        {"1 2", 1, "EVALUATE", 59}, {"1.2.3", 1, "EVALVALUE", 508}, {"2e1e1", 1, "EVALVALUE", 514},
        {"2e", 1, "EVALVALUE", 525}, {"&hg", 1, "EVALVALUE", 546}, {"&o9", 1, "EVALVALUE", 566},
        {"&b2", 1, "EVALVALUE", 586}, {"&q", 1, "EVALVALUE", 603}, {"x", 1, "EVALVALUE", 649},
        {"abs(1 2)", 1, "EVALVALUE", 679}, {"", 1, "EVALVALUE", 798}, {"5 Mod 0", 3, "EVALMODEXP", 361},
        {"5 \\ 0", 3, "EVALINTDIVEXP", 384}, {"5 / 0", 3, "EVALMULEXP", 412}, {"(1", 4, "EVALVALUE", 491},
        {"\"a", 6, "EVALVALUE", 623},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expr);
        // The answer is dropped; the call is made for the record it leaves, which must be read
        // before the next evaluation.
        EVALUATE(r.expr);
        const vp::EvalErrorRecord& e = vp::LastEvalError();
        EXPECT_EQ(e.code, r.code);
        EXPECT_EQ(e.module, "quickeval");
        EXPECT_EQ(e.procedure, r.procedure);
        EXPECT_EQ(e.line, r.line);
    }
}

// The order of calls matters. A success resets the code to 0 but keeps the old message, so test
// the code, not the message, to learn whether the last call failed.
TEST(Evaluate, AnErrorLeavesNothingBehind) {
    EXPECT_EQ(EVALUATE("1/0"), "Division by zero");
    EXPECT_EQ(vp::LastEvalError().code, 3);
    EXPECT_EQ(EVALUATE("1+1"), "2");
    EXPECT_EQ(vp::LastEvalError().code, 0);
    EXPECT_EQ(vp::LastEvalError().message, "Division by zero");  // kept until the next error
}

TEST(Evaluate, TextsKeepEveryByte) {
    // The length 5 covers both quotes, a, NUL and b; without it the string would end at the NUL.
    EXPECT_EQ(EVALUATE(std::string("\"a\0b\"", 5)), std::string("a\0b", 3));
    EXPECT_EQ(EVALUATE("\"\xe9\xff\" & \"\x80\""), "\xe9\xff\x80");
    EXPECT_EQ(EVALUATE(std::string("1\0", 2)), "Syntax error");
}

// The longest console line holds 998 characters after the "?".
TEST(Evaluate, DeepestConsoleLinesEvaluate) {
    // The innermost pair is empty, so this is an error at any depth, just like `()`.
    EXPECT_EQ(EVALUATE(std::string(997, '(') + std::string(997, ')')), "Syntax error");
    EXPECT_EQ(EVALUATE(std::string(498, '(') + "7" + std::string(498, ')')), "7");
    // Grows to 997 characters. An odd count of ones grouped from the right gives 1; grouping from
    // the left would give -497.
    std::string chain = "1";
    while (chain.size() + 2 <= 998) chain += "-1";
    EXPECT_EQ(EVALUATE(chain), "1");  // 1-(1-(1-...)) over 499 ones
    // Grouped from the right, the tower of twos overflows to infinity, and 1 to that power is
    // still 1.
    std::string powers = "1";
    while (powers.size() + 2 <= 998) powers += "^2";
    EXPECT_EQ(EVALUATE(powers), "1");
    std::string calls;
    while (calls.size() + 5 <= 997) calls += "abs(";
    // Each `abs(` is four characters, so 996 characters make 249 calls to close.
    const size_t depth = calls.size() / 4;
    EXPECT_EQ(EVALUATE(calls + "-3" + std::string(depth, ')')), "3");
}

// Nesting past the limit must end as an answer, not as an exhausted stack. One level below
// kMaxEvalNesting still evaluates.
TEST(Evaluate, NestingBeyondTheLimitIsASyntaxError) {
    const int deep = vp::kMaxEvalNesting + 10;
    EXPECT_EQ(EVALUATE(std::string(deep, '(') + "1" + std::string(deep, ')')), "Syntax error");
    EXPECT_EQ(EVALUATE(std::string(vp::kMaxEvalNesting - 1, '(') + "1" + std::string(vp::kMaxEvalNesting - 1, ')')),
              "1");
    // Shows that giving up deep inside the nesting does not spoil the next call.
    EXPECT_EQ(EVALUATE("2+2"), "4");
}

}  // namespace
