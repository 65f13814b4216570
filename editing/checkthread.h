// The one thread that checks the documents' texts beside the window's thread,
// fed by a queue: under Wine a thread started and ended per check cost the
// typing more than the check's own work.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infcheck.h"

namespace vp {

// A copy of one document's text and, once the thread is done with it, its problems.
struct CheckJob {
    HWND document = nullptr;
    uint64_t change = 0;  // the document's change count when the copy began
    std::string text;     // the thread's once queued; given back for the next copy when checked
    std::string fileName;
    bool utf16 = false;
    InfMode mode = InfMode::kUniversal;
    std::vector<uint16_t> ignored;
    bool iniByChoice = false;
    uint16_t codePage = 0;  // an ANSI text's, 0 for UTF-8
    InfReport report;
    bool failed = false;
    std::atomic<bool> stop{false};  // the text changed: the answer will not be taken
    std::atomic<bool> ended{false};
};

// A buffer for the next copy: the last copy's, whose pages are already there
// (a fresh 50 MB buffer costs 150 ms of page faults under Wine, its copy 3 ms).
std::string TakeCheckBuffer();
// A copy given up before it was queued: its buffer is kept for the next one.
void GiveBackCheckBuffer(std::string&& text);
// Hands `job` to the thread, started on first use; false when it cannot be started.
// When the check has ended the thread posts kCheckEndedMessage (checks.h) to
// job->document. `first`: ahead of the jobs already waiting (a command waits for it).
bool QueueCheckJob(std::shared_ptr<CheckJob> job, bool first = false);
// Stops `job`. One still waiting leaves the queue here, its buffer given back
// and `ended` set, and true is returned; one being checked ends soon after.
bool StopCheckJob(const std::shared_ptr<CheckJob>& job);
// Waits at most `ms` for `job` to end; whether it has.
bool WaitForCheckJob(const CheckJob& job, DWORD ms);

// How many jobs wait in the queue (not the one being checked).
size_t QueuedCheckJobs();

// What the checker quotes of an ANSI text, in UTF-8 (InfSource::ansiToUtf8).
bool AnsiToUtf8(const char* bytes, size_t length, uint16_t codePage, std::string& utf8);

// How the thread tells a document its check has ended; tests make it fail, as
// PostMessage does when the window's queue is full.
extern bool (*g_postCheckEnded)(HWND document);

}  // namespace vp
