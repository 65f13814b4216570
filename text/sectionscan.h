// The section scan: every "[header]" of an INI text, in text order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vp {

constexpr size_t kSectionEntryCapacity = 101;

// An entry is always a run of the text itself: its "[" up to and including the
// first "]" after it, or to the end of the text, cut at 101 characters. Keeping
// only where it lies lets big files be scanned without a string per entry.
struct SectionSpan {
    int32_t position;  // of the "["
    int32_t length;    // 1 to 101
};

struct SectionEntry {
    std::string text;  // "[" and the header up to its first "]", at most 101 characters
    int32_t position;  // of the "["
};

// Headers start at any "[" outside a ";" comment and run to the next "]" (line
// ends included), cut at 101 characters. A comment runs to the end of its line.
void ScanSectionSpans(const char* text, size_t length, std::vector<SectionSpan>& spans);
// The same scan over a run of text that starts at document position `origin`,
// where no header or comment is open; each span goes to `found`, which stops
// the scan by answering false.
void ScanSectionSpansFrom(const char* text, size_t length, int32_t origin,
                          const std::function<bool(const SectionSpan&)>& found);
std::vector<SectionEntry> ScanSections(const char* text, size_t length);

}  // namespace vp
