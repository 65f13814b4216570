// The section scan: every "[header]" of an INI text, in text order.
#include "sectionscan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vp {
namespace {

// The first of two bytes at or after `p`, or `end`. Big INF files are mostly
// text between the few bytes that matter, so this skips sixteen at a time.
const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, wantA), _mm_cmpeq_epi8(block, wantB)));
        if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

// Hands each span to `found`, positions counted from `origin`, until it says stop.
template <typename Found>
void Scan(const char* text, size_t length, int32_t origin, Found&& found) {
    const char* const end = text + length;
    const char* p = text;
    while ((p = FindEither(p, end, ';', '[')) < end) {
        if (*p == ';') {
            // A comment ends at a carriage return or a line feed, whichever comes first,
            // so files with bare line feeds keep the headers after their first comment.
            p = FindEither(p + 1, end, '\r', '\n');
            if (p < end) ++p;
        } else {
            const char* close = FindEither(p + 1, end, ']', ']');
            const char* last = close < end ? close + 1 : end;
            const ptrdiff_t size = last - p;
            const SectionSpan span{origin + static_cast<int32_t>(p - text),
                                   static_cast<int32_t>(size < static_cast<ptrdiff_t>(kSectionEntryCapacity)
                                                            ? size
                                                            : static_cast<ptrdiff_t>(kSectionEntryCapacity))};
            if (!found(span)) return;
            p = last;
        }
    }
}

}  // namespace

void ScanSectionSpans(const char* text, size_t length, std::vector<SectionSpan>& spans) {
    spans.clear();
    Scan(text, length, 0, [&](const SectionSpan& span) {
        spans.push_back(span);
        return true;
    });
}

void ScanSectionSpansFrom(const char* text, size_t length, int32_t origin,
                          const std::function<bool(const SectionSpan&)>& found) {
    Scan(text, length, origin, found);
}

std::vector<SectionEntry> ScanSections(const char* text, size_t length) {
    std::vector<SectionSpan> spans;
    ScanSectionSpans(text, length, spans);
    std::vector<SectionEntry> entries;
    entries.reserve(spans.size());
    for (const SectionSpan& s : spans)
        entries.push_back({std::string(text + s.position, static_cast<size_t>(s.length)), s.position});
    return entries;
}

}  // namespace vp
