// Built-in function calls: the call syntax, the count rules and every function.
#include <gtest/gtest.h>

#include <string>

#include "builtins.h"
#include "quickeval.h"

using vp::EVALUATE;

namespace {

struct Case {
    std::string expr;
    std::string want;
};

void ExpectAnswers(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(EVALUATE(c.expr), c.want);
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

TEST(BuiltinCall, SyntaxAndCountRules) {
    ExpectAnswers({
        {"abs(-3)", "3"}, {"ABS(-3)", "3"}, {"Abs ( -3 )", "3"}, {"foo(1)", ""}, {"foo(1/0)", "Division by zero"},
        {"foo(1) + 1", "1"}, {"bit(5)", "Argument count missmatch"}, {"bit(5, 0, 9)", "-1"},
        {"mid(\"abc\", 2)", "bc"}, {"mid(\"abc\", 2, 1)", "b"}, {"mid(\"abc\")", "Argument count missmatch"},
        {"mid(\"abc\", 1, 1, 1)", "Argument count missmatch"}, {"chr(65,66,67,68,69,70,71,72)", "ABCDEFGH"},
        {"chr(65,66,67,68,69,70,71,72,73)", "Argument count missmatch"}, {"abs(1, 2)", "1"},
        {"abs(1, 1/0)", "Division by zero"}, {"len(left(\"abcdef\", abs(-2)))", "2"}, {"abs()", "Syntax error"},
        {"abs(1,)", "Syntax error"}, {"abs(,1)", "Syntax error"}, {"abs(1", "Syntax error"},
        {"abs(1 2)", "Syntax error"}, {"abs (1)", "1"}, {"mkshort(1) = mkshort(1)", "-1"},
        {"left(\"ab\")", "Argument count missmatch"}, {"right(\"ab\")", "Argument count missmatch"},
        {"instr(\"a\")", "Argument count missmatch"}, {"instr(1, \"a\", \"a\", 1)", "Argument count missmatch"},
        {"atan2(1)", "Argument count missmatch"}, {"bitset(1)", "Argument count missmatch"},
        {"bitreset(1)", "Argument count missmatch"}, {"_x(1)", ""}, {"x1(2)", ""}, {"abs(-3)^2", "9"},
        {"bit(1/0)", "Division by zero"}, {"Mod(1)", ""}, {"Abs(\"-2\")", "2"},
    });
}

TEST(BuiltinCall, CountErrorsCarryTheFunctionsLine) {
    const std::pair<const char*, int> rows[] = {
        {"bit(1)", 691}, {"bitreset(1)", 694}, {"bitset(1)", 697}, {"atan2(1)", 714}, {"chr(1,1,1,1,1,1,1,1,1)", 733},
        {"left(\"a\")", 759}, {"mid(\"a\")", 767}, {"right(\"a\")", 770}, {"instr(\"a\")", 792},
    };
    for (const auto& [expr, line] : rows) {
        SCOPED_TRACE(expr);
        EVALUATE(expr);
        EXPECT_EQ(vp::LastEvalError().code, 5);
        EXPECT_EQ(vp::LastEvalError().procedure, "EVALVALUE");
        EXPECT_EQ(vp::LastEvalError().line, line);
    }
}

TEST(Builtins, BytesWordsAndBits) {
    ExpectAnswers({
        {"lobyte(4660)", "52"}, {"hibyte(4660)", "18"}, {"loword(305419896)", "22136"}, {"hiword(305419896)", "4660"},
        {"lobyte(-1)", "255"}, {"hiword(-1)", "65535"}, {"loword(65536)", "0"}, {"hiword(4294901760)", "65535"},
        {"hibyte(-256)", "255"}, {"lobyte(2.5)", "2"}, {"lobyte(3.5)", "4"}, {"lobyte(1e30)", "0"},
        {"bit(5, 0)", "-1"}, {"bit(5, 1)", "0"}, {"bit(5, 34)", "-1"}, {"bitset(0, 31)", "-2147483648"},
        {"bitreset(-1, 0)", "-2"}, {"bitset(1, 1)", "3"}, {"bit(5, 0.5)", "-1"}, {"bit(-1, -1)", "-1"},
        {"bit(3e9, 31)", "-1"}, {"bitset(3e9, 0)", "-2147483647"}, {"hiword(\"nan\")", "0"},
    });
}

TEST(Builtins, Mathematics) {
    ExpectAnswers({
        {"abs(-3)", "3"}, {"fix(-2.7)", "-2"}, {"int(-2.7)", "-3"}, {"int(-2.5)", "-3"}, {"frac(2.75)", "0.75"},
        {"frac(-2.5)", "-0.5"}, {"sgn(-4)", "-1"}, {"sgn(0)", "0"}, {"sgn(7)", "1"}, {"sgn(-0)", "-0"},
        {"sgn(\"nan\")", "nan"}, {"atn(1)", "0.7853981633974483"}, {"atan2(1, -1)", "2.356194490192345"},
        {"asin(1)", "1.570796326794897"}, {"acos(-1)", "3.141592653589793"}, {"sqr(2)", "1.414213562373095"},
        {"exp(1)", "2.718281828459045"}, {"log(1)", "0"}, {"log(0)", "-inf"}, {"log(\"abc\")", "-inf"},
        {"sqr(-1)", "nan"}, {"asin(2)", "nan"}, {"exp(1000)", "inf"}, {"abs(-1, 2)", "1"}, {"sin(0)", "0"},
        {"cos(0)", "1"}, {"tan(0)", "0"}, {"abs(\"-inf\")", "inf"}, {"fix(\"inf\")", "inf"}, {"frac(\"inf\")", "nan"},
    });
}

// Large and near-multiple-of-pi arguments need an exact reduction; x87's fsin gets them wrong.
TEST(Builtins, TrigonometryReducesArgumentsExactly) {
    ExpectAnswers({
        {"sin(1e22)", "-0.8522008497671888"}, {"cos(1e22)", "0.523214785395139"}, {"tan(1e22)", "-1.628778225606899"},
        {"sin(1e10)", "-0.4875060250875107"}, {"sin(3.141592653589793)", "1.224646799147353e-016"},
        {"sin(6.283185307179586)", "-2.449293598294706e-016"}, {"exp(-745.1332191019411)", "4.940656458412465e-324"},
        {"exp(709.782712893384)", "1.797693134862273e+308"}, {"log(2)", "0.6931471805599453"},
        {"atan2(-0, -1)", "-3.141592653589793"}, {"1.0000001^1e9", "2.688103858214465e+043"},
    });
}

TEST(Builtins, CodesDigitsAndReadings) {
    ExpectAnswers({
        {"asc(\"A\")", "65"}, {"asc(\"abc\", 2)", "98"}, {"asc(\"abc\", 4)", "0"}, {"asc(\"\")", "0"},
        {"asc(\"abc\", 0)", "0"}, {"asc(\"\xe9\")", "233"}, {"asc(\"abc\", 1.5)", "98"}, {"asc(\"abc\", 2.5)", "98"},
        {"chr(72, 105)", "Hi"}, {"chr(321)", "A"}, {"chr(0)", std::string(1, '\0')}, {"chr(256)", std::string(1, '\0')},
        {"chr(-1)", "\xff"}, {"chr(\"inf\")", std::string(1, '\0')}, {"len(chr(0, 0))", "2"},
        {"hex(255)", "FF"}, {"hex(-1)", "FFFFFFFFFFFFFFFF"}, {"bin(5)", "101"}, {"oct(-1)", "1" + std::string(21, '7')},
        {"hex(2.5)", "2"}, {"hex(\"nan\")", "8000000000000000"}, {"oct(8)", "10"},
        {"len(\"abc\")", "3"}, {"len(\"\")", "0"}, {"val(\" 12abc\")", "12"}, {"val(\"- 5\")", "0"}, {"val(\"-\")", "0"}, {"val(1.50)", "1.5"}, {"val(\"&HFF\")", "255"},
        {"valint(3.9)", "3"}, {"valint(\"&HFFFFFFFF\")", "-1"}, {"valuint(-1)", "4294967295"},
        {"valuint(\"&H1FFFFFFFF\")", "4294967295"},
    });
}

TEST(Builtins, PackingRoundTrips) {
    ExpectAnswers({
        {"mki(1)", Bytes({1, 0, 0, 0})}, {"mkl(-2)", Bytes({254, 255, 255, 255})}, {"mkshort(-2)", Bytes({254, 255})},
        {"cvi(mki(-5))", "-5"}, {"cvshort(mkshort(40000))", "-32768"}, {"cvd(mkd(0.1))", "0.1"},
        {"cvs(mks(0.1))", "0.1"}, {"cvi(\"abc\")", "0"}, {"cvd(\"1234567\")", "0"}, {"cvshort(\"a\")", "0"},
        {"cvshort(chr(255, 255, 9))", "-1"}, {"mkd(0)", std::string(8, '\0')}, {"len(mks(1e39))", "4"},
        {"cvs(mks(1e39))", "inf"}, {"cvs(mks(-1e39))", "-inf"}, {"cvs(mks(16777217))", "1.677722e+007"},
        {"cvd(mkd(\"-inf\"))", "-inf"}, {"cvi(mki(2.5))", "2"}, {"mks(1)", Bytes({0, 0, 0x80, 0x3f})},
        {"cvs(mks(3.4028235e38))", "3.402823e+038"},
    });
}

TEST(Builtins, SubstringsCaseAndTrimming) {
    ExpectAnswers({
        {"left(\"hello\", 2)", "he"}, {"left(\"hello\", 0)", ""}, {"left(\"hello\", -1)", ""}, {"left(\"hello\", 9)", "hello"},
        {"right(\"hello\", 3)", "llo"}, {"right(\"hello\", 9)", "hello"}, {"right(\"hello\", -3)", ""},
        {"left(\"hello\", 1e10)", ""}, {"mid(\"hello\", 2)", "ello"}, {"mid(\"hello\", 2, 3)", "ell"},
        {"mid(\"hello\", 0)", ""}, {"mid(\"hello\", 6)", ""}, {"mid(\"hello\", 4, 10)", "lo"},
        {"mid(\"hello\", 2, -1)", "ello"}, {"mid(\"hello\", 2, 0)", ""}, {"mid(\"\", 1)", ""},
        {"mid(\"hello\", 5, 1)", "o"}, {"mid(\"hello\", 2.5, 1.5)", "el"},
        {"lcase(\"\xc9\" & \"B\")", "\xc9" "b"}, {"ucase(\"abc\")", "ABC"}, {"ucase(\"\xe9z\")", "\xe9Z"},
        {"lcase(\"A[Z]@\")", "a[z]@"}, {"rtrim(\"ab \" & chr(0))", "ab"}, {"ltrim(chr(9) & \" a\")", "\t a"},
        {"ltrim(\"  a \")", "a "}, {"trim(\"  a \" & chr(0, 32))", "a"}, {"trim(\"   \")", ""},
        {"rtrim(chr(0) & \"a\")", std::string("\0a", 2)},
    });
}

TEST(Builtins, Instr) {
    ExpectAnswers({
        {"instr(\"abcabc\", \"c\")", "3"}, {"instr(4, \"abcabc\", \"c\")", "6"}, {"instr(7, \"abcabc\", \"c\")", "0"},
        {"instr(0, \"abcabc\", \"c\")", "0"}, {"instr(\"abc\", \"\")", "0"}, {"instr(\"\", \"a\")", "0"},
        {"instr(\"ab\", \"abc\")", "0"}, {"instr(\"abc\", \"C\")", "0"}, {"instr(6, \"abcabc\", \"c\")", "6"},
        {"instr(\"a\" & chr(0) & \"b\", chr(0))", "2"}, {"instr(2.5, \"abcabc\", \"b\")", "2"},
    });
}

std::string g_searched;
bool FakeSearch(const std::string& text) {
    g_searched = text;
    return text == "x";
}

TEST(Builtins, FindAsksTheInstalledDocumentSearch) {
    vp::SetDocumentSearch(FakeSearch);
    g_searched = "untouched";
    EXPECT_EQ(EVALUATE("find(\"x\")"), "Found");
    EXPECT_EQ(EVALUATE("find(\"y\")"), "");
    EXPECT_EQ(g_searched, "y");
    EXPECT_EQ(EVALUATE("find(\"x\" & chr(0) & \"y\")"), "Found");  // the search sees up to the zero byte
    g_searched = "untouched";
    EXPECT_EQ(EVALUATE("find(\"\")"), "");
    EXPECT_EQ(EVALUATE("find(chr(0))"), "");
    EXPECT_EQ(g_searched, "untouched");  // an empty text is never searched for
    vp::SetDocumentSearch(nullptr);
    EXPECT_EQ(EVALUATE("find(\"x\")"), "");
}

}  // namespace
