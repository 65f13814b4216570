// The deepest expressions on a thread with Windows' default 1 MB stack.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickeval.h"

namespace {

// Carries the input to the thread and the answers back, in the same order. It lives on the
// caller's stack, so the caller has to wait for the thread before using it.
struct Job {
    std::vector<std::string> expressions;
    std::vector<std::string> answers;
};

DWORD WINAPI EvaluateAll(LPVOID param) {
    Job* job = static_cast<Job*>(param);
    for (const std::string& e : job->expressions) job->answers.push_back(vp::EVALUATE(e));
    return 0;
}

std::vector<std::string> EvaluateOnDefaultStack(const std::vector<std::string>& expressions) {
    Job job{expressions, {}};
    // The flag makes 1 MB the reserved size; without it the number would be the initial commit,
    // and the reserve could come from the executable's header instead.
    HANDLE thread = CreateThread(nullptr, 1024 * 1024, EvaluateAll, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    EXPECT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    // Starts at a failing value, so an exit code that could not be read does not pass for success.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(thread);
    return job.answers;
}

std::string Nested(int depth, const std::string& core) {
    return std::string(static_cast<size_t>(depth), '(') + core + std::string(static_cast<size_t>(depth), ')');
}

TEST(DeepStack, LongestConsoleLinesAndTheNestingLimitFit) {
    std::string chain = "1";
    while (chain.size() + 2 <= 998) chain += "-1";
    std::string calls;
    while (calls.size() + 4 <= 800) calls += "abs(";
    // The chain is 997 characters and the calls nest 200 deep. Running out of stack would end the
    // whole process, not just fail a check.
    const std::vector<std::string> answers = EvaluateOnDefaultStack({
        Nested(997, ""),
        Nested(498, "7"),
        chain,
        calls + "-3" + std::string(calls.size() / 4, ')'),
        Nested(vp::kMaxEvalNesting - 1, "5"),
        Nested(vp::kMaxEvalNesting + 1, "5"),
        Nested(100000, "5"),
    });
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[0], "Syntax error");
    EXPECT_EQ(answers[1], "7");
    // The chain has 499 ones. Grouped from the right, as 1-(1-(1-...)), an odd count gives 1;
    // grouped from the left it would give -497.
    EXPECT_EQ(answers[2], "1");
    EXPECT_EQ(answers[3], "3");
    EXPECT_EQ(answers[4], "5");
    EXPECT_EQ(answers[5], "Syntax error");
    EXPECT_EQ(answers[6], "Syntax error");
}

}  // namespace
