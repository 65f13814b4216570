// The section scan: every "[header]" of an INI text, in text order.
#include "sectionscan.h"

namespace vp {

std::vector<SectionEntry> ScanSections(const char* text, size_t length) {
    std::vector<SectionEntry> entries;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ';') {
            // A comment ends at a carriage return or a line feed, whichever comes first,
            // so files with bare line feeds keep the headers after their first comment.
            while (i + 1 < length) {
                ++i;
                if (text[i] == '\r' || text[i] == '\n') break;
            }
        } else if (c == '[') {
            SectionEntry entry{"[", static_cast<int32_t>(i)};
            while (++i < length) {
                if (text[i] == ']') {
                    if (entry.text.size() < kSectionEntryCapacity) entry.text += ']';
                    break;
                }
                if (entry.text.size() < kSectionEntryCapacity) entry.text += text[i];
            }
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

}  // namespace vp
