// The check thread: one for the process, started with the first check and
// never ended; between jobs it waits on a condition variable, which costs the
// window's thread nothing.
#include "checkthread.h"

#include <deque>

#include "checks.h"

namespace vp {

namespace {

// How long the kept buffer waits for the next check before it is let go.
constexpr DWORD kKeepBufferMs = 60000;

struct CheckThread {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
    std::deque<std::shared_ptr<CheckJob>> queue;
    std::string spare;     // the buffer of the last copy, for the next one
    bool started = false;  // the window's thread's only
    std::atomic<DWORD> lastChange{0};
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

std::shared_ptr<CheckJob> NextJob(CheckThread& thread) {
    for (;;) {
        std::string idle;
        {
            Locked held(thread);
            if (!thread.queue.empty()) {
                std::shared_ptr<CheckJob> job = std::move(thread.queue.front());
                thread.queue.pop_front();
                return job;
            }
            if (!SleepConditionVariableSRW(&thread.wake, &thread.lock, kKeepBufferMs, 0) && thread.queue.empty())
                idle.swap(thread.spare);
        }
    }
}

// The stopped check's memory (its name tables run to a hundred megabytes for
// 50 MB of text) is freed once no key has come for a check's pause, or when
// the next check is queued: freed at once it shared the processor with the
// key that stopped it.
void HoldWhileChanging() {
    CheckThread& thread = Shared();
    Locked held(thread);
    while (thread.queue.empty()) {
        const DWORD rested = GetTickCount() - thread.lastChange.load();
        if (rested >= kCheckPauseMs) return;
        SleepConditionVariableSRW(&thread.wake, &thread.lock, kCheckPauseMs - rested, 0);
    }
}

DWORD WINAPI CheckThreadMain(void*) {
    CheckThread& thread = Shared();
    for (;;) {
        const std::shared_ptr<CheckJob> job = NextJob(thread);
        InfSource source{job->fileName, job->utf16, &job->stop, HoldWhileChanging};
        try {
            job->report = CheckInfText(job->text.data(), job->text.size(), source);
        } catch (...) {
            job->failed = true;
        }
        Keep(thread, std::move(job->text));
        job->ended.store(true);
        // A document closed meanwhile takes no message; the job goes with the last of its holders.
        PostMessageA(job->document, kCheckEndedMessage, 0, 0);
    }
}

}  // namespace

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

bool QueueCheckJob(std::shared_ptr<CheckJob> job) {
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
        thread.queue.push_back(std::move(job));
    }
    WakeConditionVariable(&thread.wake);
    return true;
}

void NoteChangeForCheckThread() { Shared().lastChange.store(GetTickCount()); }

}  // namespace vp
