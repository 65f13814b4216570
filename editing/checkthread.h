// The one thread that checks the documents' texts beside the window's thread,
// fed by a queue: under Wine a thread started and ended per check cost the
// typing more than the check's own work.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "infcheck.h"

namespace vp {

// A copy of one document's text and, once the thread is done with it, its problems.
struct CheckJob {
    HWND document = nullptr;
    uint64_t change = 0;  // the document's change count when the copy began
    std::string text;     // the thread's once queued; given back for the next copy when checked
    std::string fileName;
    bool utf16 = false;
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
// When the check has ended the thread posts kCheckEndedMessage (checks.h) to job->document.
bool QueueCheckJob(std::shared_ptr<CheckJob> job);

}  // namespace vp
