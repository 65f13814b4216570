// Text encodings at a file's edge: which one a file is in, its text as UTF-8
// for the editor, and the same bytes back again on save. A Unicode document is
// UTF-8 inside the editor; an ANSI document is the file's bytes as they are.
// Portable: no Win32 header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vp {

// The order is the order of the status line's names and is kept in window properties.
enum class TextEncoding : int {
    kAnsi = 0,
    kUtf8,        // no BOM
    kUtf8Bom,
    kUtf16LeBom,
    kUtf16BeBom,
    kUtf16Le,     // no BOM
    kUtf16Be,     // no BOM
};

// "ANSI", "UTF-8", "UTF-8 BOM", "UTF-16 LE BOM", "UTF-16 BE BOM", "UTF-16 LE", "UTF-16 BE".
const char* EncodingName(TextEncoding encoding);
inline bool IsUnicode(TextEncoding encoding) { return encoding != TextEncoding::kAnsi; }
bool IsUtf16(TextEncoding encoding);
// The byte order mark written before the text: empty for ANSI and the encodings without one.
std::string ByteOrderMark(TextEncoding encoding);

// How many bytes of a file's start the guess looks at.
constexpr size_t kEncodingSniffBytes = 4096;

// The encoding a file's first bytes suggest (`head` holds its first
// min(fileSize, kEncodingSniffBytes) bytes): a byte order mark decides; without
// one, UTF-16 when the bytes plainly are UTF-16 text; otherwise kUtf8, which
// means "UTF-8 or ANSI": the decoder tells which once it has seen every byte.
// Never a final answer: a file whose bytes do not decode is ANSI.
TextEncoding GuessEncoding(const char* head, size_t headLength, int64_t fileSize);

// Turns a file's bytes, fed in runs of any size (byte order mark included),
// into the editor's UTF-8. Runs may split a character anywhere.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding guess);
    // Appends the UTF-8 of the next run to `out` (for the UTF-8 encodings, the
    // run's own bytes after the byte order mark). False from the first byte that
    // does not decode on, or text that would not round-trip; what was appended
    // then is to be thrown away and the file read as ANSI.
    bool Feed(const char* bytes, size_t length, std::string& out);
    // False when the file ended inside a character.
    bool Finish();
    // The file's encoding once Finish said true: kUtf8 only when some multi-byte
    // sequence was seen (pure ASCII stays ANSI, byte for byte the same).
    TextEncoding Result() const;

private:
    TextEncoding guess_;
    bool failed_ = false;
    bool sawMultiByte_ = false;
    uint64_t consumed_ = 0;   // bytes fed so far, the byte order mark included
    unsigned char carry_[4] = {};
    size_t carried_ = 0;      // bytes of an unfinished character held over from the last run
    uint32_t highSurrogate_ = 0;
};

// Turns the editor's UTF-8 (fed in runs of any size) into the file's bytes,
// the byte order mark first. ANSI and the UTF-8 encodings pass the bytes through.
class TextEncoder {
public:
    explicit TextEncoder(TextEncoding encoding);
    // Appends the file bytes of the next run to `out`. False when the text is
    // not well-formed UTF-8 and the encoding has no way to write it.
    bool Feed(const char* utf8, size_t length, std::string& out);
    // False when the text ended inside a character.
    bool Finish(std::string& out);

private:
    TextEncoding encoding_;
    bool started_ = false;
    bool failed_ = false;
    unsigned char carry_[4] = {};
    size_t carried_ = 0;
};

// The whole-buffer forms of the above, for small texts, tests and the fuzzer.
// DetectEncoding gives the final encoding; DecodeText the editor's text
// (false, and `text` empty, for ANSI: the bytes are the text).
TextEncoding DetectEncoding(const char* bytes, size_t length);
bool DecodeText(const char* bytes, size_t length, TextEncoding encoding, std::string& text);
bool EncodeText(const char* utf8, size_t length, TextEncoding encoding, std::string& bytes);

// Line ends of a text: each CR LF pair counts once, a lone CR and a lone LF each once.
struct LineEndCounts {
    int64_t crlf = 0;
    int64_t lf = 0;
    int64_t cr = 0;
    LineEndCounts& operator+=(const LineEndCounts& other);
    LineEndCounts& operator-=(const LineEndCounts& other);
    bool operator==(const LineEndCounts& other) const;
};

// Counts a text read in runs; a pair split between two runs counts once.
class LineEndTally {
public:
    void Feed(const char* text, size_t length);
    LineEndCounts Counts() const;  // a CR that ended the last run is a lone CR

private:
    LineEndCounts counts_;
    bool pendingCr_ = false;
};

LineEndCounts CountLineEnds(const char* text, size_t length);

// How the counts of a text change when `text` is inserted between the
// characters `before` and `after` (0 where there is none): an inserted LF
// after a CR turns a lone CR into a pair, and so on. Subtract the same for a
// deletion of `text` from between them.
LineEndCounts LineEndsInserted(char before, const char* text, size_t length, char after);

// "CRLF", "LF", "CR" or "Mixed"; a text with no line end says "CRLF", what
// Enter inserts.
const char* LineEndName(const LineEndCounts& counts);

}  // namespace vp
