// Time per evaluation for typical console expressions and the worst console lines.
#include <benchmark/benchmark.h>

#include <string>

#include "quickeval.h"

namespace {

void Evaluate(benchmark::State& state, const std::string& expression) {
    for (auto _ : state) benchmark::DoNotOptimize(vp::EVALUATE(expression));
}

std::string Repeat(const std::string& unit, size_t maxLength, const std::string& head = "") {
    std::string s = head;
    while (s.size() + unit.size() <= maxLength) s += unit;
    return s;
}

// A console line holds at most 998 characters after the "?".
const std::string kNested = std::string(498, '(') + "1" + std::string(498, ')');
const std::string kChain = Repeat("-1", 998, "1");
const std::string kPowers = Repeat("^1", 998, "2");
const std::string kCalls = Repeat("abs(", 800) + "-3" + std::string(200, ')');
const std::string kString = "\"" + std::string(996, 'x') + "\"";
const std::string kMixed = Repeat("(1+2)*3-4/5 Mod 7 ", 998, "1+");

}  // namespace

BENCHMARK_CAPTURE(Evaluate, typical_arithmetic, std::string("1+2*3"));
BENCHMARK_CAPTURE(Evaluate, typical_hex_compare, std::string("&HFF And 15 = 15"));
BENCHMARK_CAPTURE(Evaluate, typical_call, std::string("len(left(\"abcdef\", abs(-2)))"));
BENCHMARK_CAPTURE(Evaluate, typical_float, std::string("(3.5 + 2.25) * 4 / 7"));
BENCHMARK_CAPTURE(Evaluate, worst_nested_parentheses, kNested);
BENCHMARK_CAPTURE(Evaluate, worst_right_grouping_chain, kChain);
BENCHMARK_CAPTURE(Evaluate, worst_power_chain, kPowers);
BENCHMARK_CAPTURE(Evaluate, worst_nested_calls, kCalls);
BENCHMARK_CAPTURE(Evaluate, worst_long_string, kString);
BENCHMARK_CAPTURE(Evaluate, worst_mixed_operators, kMixed);

BENCHMARK_MAIN();
