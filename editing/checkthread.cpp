// The check thread: one for the process, started with the first check and
// never ended; between jobs it waits on a condition variable, which costs the
// window's thread nothing.
#include "checkthread.h"

#include <algorithm>
#include <deque>

#include "checks.h"
#include "widetext.h"

namespace vp {

namespace {

// How long the kept buffer and the checker's tables wait for the next check before they are let go.
constexpr DWORD kKeepMemoryMs = 60000;

struct CheckThread {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE ended = CONDITION_VARIABLE_INIT;  // a job has ended
    std::deque<std::shared_ptr<CheckJob>> queue;
    std::string spare;     // the buffer of the last copy, for the next one
    bool started = false;  // the window's thread's only
};

// Made once and never destroyed: the thread may still be checking while the
// program's exit runs the destructors.
CheckThread& Shared() {
    static CheckThread* const shared = new CheckThread;
    return *shared;
}

class Locked {
public:
    explicit Locked(CheckThread& thread) : thread_(thread) { AcquireSRWLockExclusive(&thread_.lock); }
    ~Locked() { ReleaseSRWLockExclusive(&thread_.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CheckThread& thread_;
};

// Of two buffers the bigger is kept; the other is freed here, outside the lock.
void Keep(CheckThread& thread, std::string&& text) {
    std::string smaller;
    {
        Locked held(thread);
        if (text.capacity() > thread.spare.capacity()) thread.spare.swap(text);
        smaller.swap(text);
    }
}

// The next job; null when none came for a while, the kept buffer then let go
// (freed once the lock is, as `idle` goes after `held`).
std::shared_ptr<CheckJob> NextJob(CheckThread& thread) {
    std::string idle;
    Locked held(thread);
    const DWORD start = GetTickCount();
    while (thread.queue.empty()) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kKeepMemoryMs) {
            idle.swap(thread.spare);
            return nullptr;
        }
        SleepConditionVariableSRW(&thread.wake, &thread.lock, kKeepMemoryMs - waited, 0);
    }
    std::shared_ptr<CheckJob> job = std::move(thread.queue.front());
    thread.queue.pop_front();
    return job;
}

void End(CheckThread& thread, CheckJob& job) {
    {
        Locked held(thread);
        job.ended.store(true);
    }
    WakeAllConditionVariable(&thread.ended);
}

bool PostCheckEnded(HWND document) { return PostMessageA(document, kCheckEndedMessage, 0, 0) != 0; }

DWORD WINAPI CheckThreadMain(void*) {
    CheckThread& thread = Shared();
    // Its tables stay the size of the biggest text checked lately: a check
    // that grew them, or freed them when stopped, ran beside the key that
    // stopped it and slowed it down as much again.
    InfChecker checker;
    // Out of memory, the old tables stay: nothing may leave this thread's procedure.
    const auto letGo = [&] {
        try {
            checker = InfChecker();
        } catch (...) {
        }
    };
    for (;;) {
        const std::shared_ptr<CheckJob> job = NextJob(thread);
        if (!job) {
            letGo();
            continue;
        }
        // One stopped while it waited is not begun: its text is already stale.
        if (!job->stop.load()) {
            try {
                InfSource source{job->fileName, job->utf16, &job->stop};
                source.mode = job->mode;
                source.ignored = &job->ignored;
                source.iniByChoice = job->iniByChoice;
                source.codePage = job->codePage;
                source.ansiToUtf8 = AnsiToUtf8;
                job->report = checker.Check(job->text.data(), job->text.size(), source);
            } catch (...) {
                job->failed = true;
            }
        }
        if (job->failed) letGo();
        Keep(thread, std::move(job->text));
        End(thread, *job);
        // A document closed meanwhile takes no message; the job goes with the last of its holders.
        // A message lost here is made good by the document's timer, which looks at `ended`.
        g_postCheckEnded(job->document);
    }
}

}  // namespace

bool (*g_postCheckEnded)(HWND document) = PostCheckEnded;

bool AnsiToUtf8(const char* bytes, size_t length, uint16_t codePage, std::string& utf8) {
    utf8 = Recode(std::string(bytes, length), codePage, CP_UTF8);
    return !utf8.empty() || length == 0;
}

std::string TakeCheckBuffer() {
    CheckThread& thread = Shared();
    std::string text;
    {
        Locked held(thread);
        text.swap(thread.spare);
    }
    text.clear();
    return text;
}

void GiveBackCheckBuffer(std::string&& text) { Keep(Shared(), std::move(text)); }

bool QueueCheckJob(std::shared_ptr<CheckJob> job, bool first) {
    CheckThread& thread = Shared();
    if (!thread.started) {
        HANDLE handle = CreateThread(nullptr, 0, CheckThreadMain, nullptr, 0, nullptr);
        if (handle == nullptr) return false;
        // Below the window's thread where the system honours it (Wine does not): keys come first.
        SetThreadPriority(handle, THREAD_PRIORITY_BELOW_NORMAL);
        CloseHandle(handle);
        thread.started = true;
    }
    {
        Locked held(thread);
        if (first) thread.queue.push_front(std::move(job));
        else thread.queue.push_back(std::move(job));
    }
    WakeConditionVariable(&thread.wake);
    return true;
}

bool StopCheckJob(const std::shared_ptr<CheckJob>& job) {
    if (!job) return false;
    job->stop.store(true);
    CheckThread& thread = Shared();
    std::string text;
    {
        Locked held(thread);
        const auto found = std::find(thread.queue.begin(), thread.queue.end(), job);
        if (found == thread.queue.end()) return false;
        thread.queue.erase(found);
        text.swap(job->text);
        job->ended.store(true);
    }
    WakeAllConditionVariable(&thread.ended);
    Keep(thread, std::move(text));
    return true;
}

size_t QueuedCheckJobs() {
    CheckThread& thread = Shared();
    Locked held(thread);
    return thread.queue.size();
}

bool WaitForCheckJob(const CheckJob& job, DWORD ms) {
    CheckThread& thread = Shared();
    Locked held(thread);
    const DWORD start = GetTickCount();
    while (!job.ended.load()) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= ms) return false;
        SleepConditionVariableSRW(&thread.ended, &thread.lock, ms - waited, 0);
    }
    return true;
}

}  // namespace vp
