// libFuzzer target: any bytes as a file and as the editor's text. What is
// found must write back byte for byte; runs cut anywhere must give what the
// whole gives; line end counts must add up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding.h"
#include "lineendreference.h"

namespace {

using vp::TextEncoding;

constexpr TextEncoding kAllEncodings[] = {TextEncoding::kAnsi,       TextEncoding::kUtf8,       TextEncoding::kUtf8Bom,
                                          TextEncoding::kUtf16LeBom, TextEncoding::kUtf16BeBom, TextEncoding::kUtf16Le,
                                          TextEncoding::kUtf16Be};

void Check(bool holds) {
    if (!holds) std::abort();
}

// Run lengths drawn from the input itself, so a corpus file replays the same
// cuts; sometimes single bytes, sometimes short runs, sometimes long ones.
std::vector<size_t> Cuts(const uint8_t* data, size_t size) {
    std::vector<size_t> cuts;
    if (size == 0) return cuts;
    uint32_t state = 0x9E3779B9u ^ (uint32_t{data[0]} << 8) ^ data[size - 1] ^ static_cast<uint32_t>(size);
    const size_t longest[] = {1, 3, 8, 40, 300};
    const size_t most = longest[data[0] % 5];
    for (size_t at = 0;;) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        at += state % (most + 1);  // empty runs too
        if (at >= size) return cuts;
        cuts.push_back(at);
    }
}

struct Outcome {
    bool ok;
    TextEncoding result;
    std::string text;
    size_t failedFrom = 0, failedTo = 0;  // the first run that failed, if one did
};

Outcome Decode(TextEncoding guess, const char* bytes, size_t size, const std::vector<size_t>& cuts) {
    vp::TextDecoder decoder(guess);
    Outcome o{true, TextEncoding::kAnsi, {}};
    size_t from = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const size_t to = k < cuts.size() ? cuts[k] : size;
        const bool fed = decoder.Feed(bytes + from, to - from, o.text);
        Check(o.ok || !fed);
        if (o.ok && !fed) {
            o.failedFrom = from;
            o.failedTo = to;
        }
        o.ok = o.ok && fed;
        from = to;
    }
    o.ok = decoder.Finish() && o.ok;
    if (o.ok) o.result = decoder.Result();
    else o.text.clear();
    return o;
}

Outcome Encode(TextEncoding encoding, const char* text, size_t size, const std::vector<size_t>& cuts) {
    vp::TextEncoder encoder(encoding);
    Outcome o{true, encoding, {}};
    size_t from = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const size_t to = k < cuts.size() ? cuts[k] : size;
        const bool fed = encoder.Feed(text + from, to - from, o.text);
        Check(o.ok || !fed);
        o.ok = o.ok && fed;
        from = to;
    }
    o.ok = encoder.Finish(o.text) && o.ok;
    if (!o.ok) o.text.clear();
    return o;
}

bool Same(const Outcome& a, const Outcome& b) { return a.ok == b.ok && a.result == b.result && a.text == b.text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::vector<size_t> cuts = Cuts(data, size);

    // The encoding found is ANSI, or the file's text written back is the file.
    const TextEncoding found = vp::DetectEncoding(bytes, size);
    if (found != TextEncoding::kAnsi) {
        std::string text, back;
        Check(vp::DecodeText(bytes, size, found, text));
        Check(vp::EncodeText(text.data(), text.size(), found, back));
        Check(back == std::string(bytes, size));
    }

    const bool wellFormed = Decode(TextEncoding::kUtf8, bytes, size, {}).ok;
    for (TextEncoding encoding : kAllEncodings) {
        // As a file read with this guess: runs agree with the whole, and what
        // decodes writes back to the same bytes.
        const Outcome whole = Decode(encoding, bytes, size, {});
        const Outcome inRuns = Decode(encoding, bytes, size, cuts);
        Check(Same(inRuns, whole));
        Check((inRuns.failedTo != 0) == (whole.failedTo != 0));  // not left for Finish to find
        if (inRuns.failedTo != 0) {
            // The run that failed holds the first byte that does not decode:
            // the input up to its start decodes so far, up to its end does not.
            std::string scratch;
            Check(vp::TextDecoder(encoding).Feed(bytes, inRuns.failedFrom, scratch));
            Check(!vp::TextDecoder(encoding).Feed(bytes, inRuns.failedTo, scratch));
        }
        if (whole.ok) {
            std::string back;
            Check(vp::EncodeText(whole.text.data(), whole.text.size(), encoding, back));
            Check(back == std::string(bytes, size));
        }
        // As the editor's text saved in this encoding: the same the other way;
        // UTF-16 can only write well-formed text, and reads it back, unless the
        // text is not text enough for UTF-16 without a BOM.
        const Outcome saved = Encode(encoding, bytes, size, {});
        Check(Same(Encode(encoding, bytes, size, cuts), saved));
        Check(saved.ok == (wellFormed || !vp::IsUtf16(encoding)));
        if (saved.ok && encoding != TextEncoding::kAnsi) {
            std::string text;
            const bool read = vp::DecodeText(saved.text.data(), saved.text.size(), encoding, text);
            Check(!read || text == std::string(bytes, size));
            if (encoding != TextEncoding::kUtf16Le && encoding != TextEncoding::kUtf16Be) Check(read == wellFormed);
        }
    }

    // Line ends: in runs as whole, as counted by hand, and an insertion's change.
    const vp::LineEndCounts all = vp::CountLineEnds(bytes, size);
    Check(all == vptest::LineEndsByteByByte(bytes, size));
    vp::LineEndTally tally;
    size_t from = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const size_t to = k < cuts.size() ? cuts[k] : size;
        tally.Feed(bytes + from, to - from);
        from = to;
    }
    Check(tally.Counts() == all);
    if (!cuts.empty()) {
        const size_t i = cuts.front(), j = cuts.size() > 1 ? cuts[1] : size;
        const std::string rest = std::string(bytes, i) + std::string(bytes + j, size - j);
        vp::LineEndCounts change = all;
        change -= vp::CountLineEnds(rest.data(), rest.size());
        Check(vp::LineEndsInserted(i > 0 ? bytes[i - 1] : '\0', bytes + i, j - i, j < size ? bytes[j] : '\0') == change);
    }
    return 0;
}
