// A document's text from one code page to another.
#include "recode.h"

#include <climits>
#include <string>
#include <vector>

#include "Scintilla.h"
#include "files.h"

namespace vp {
namespace {

constexpr size_t kRecodeChunk = 4 << 20;

LRESULT Sci(HWND editor, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(editor, msg, w, l); }

// Whether the ANSI code page holds each character of the Basic Multilingual
// Plane as itself, asked once of the system (its best-fit guesses do not count).
const std::vector<bool>& AnsiHolds() {
    static std::vector<bool> holds;
    if (!holds.empty()) return holds;
    holds.assign(0x10000, false);
    for (unsigned c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const wchar_t wide = static_cast<wchar_t>(c);
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, nullptr,
                                          &usedDefault);
        holds[c] = n > 0 && !usedDefault;
    }
    return holds;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Where a run of at most `limit` bytes can end without cutting a character.
size_t ChunkEnd(const char* text, size_t length, size_t limit, UINT from) {
    if (length <= limit) return length;
    size_t end = limit;
    if (from == CP_UTF8) {
        while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
    } else {
        // A line feed is never the second byte of a double-byte character.
        size_t lf = end;
        while (lf > 0 && text[lf - 1] != '\n') --lf;
        if (lf > 0) end = lf;
    }
    return end > 0 ? end : limit;
}

bool Convert(const char* text, size_t length, UINT from, UINT to, std::wstring& wide, std::string& out) {
    out.clear();
    if (length == 0) return true;
    const int n = MultiByteToWideChar(from, 0, text, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<size_t>(n));
    MultiByteToWideChar(from, 0, text, static_cast<int>(length), &wide[0], n);
    const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int m = WideCharToMultiByte(to, flags, wide.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return false;
    out.resize(static_cast<size_t>(m));
    WideCharToMultiByte(to, flags, wide.data(), n, &out[0], m, nullptr, nullptr);
    return true;
}

bool AppendConverted(HWND editor, const std::string& old, UINT from, UINT to) {
    std::wstring wide;
    std::string converted;
    size_t at = 0;
    while (at < old.size()) {
        const size_t end = at + ChunkEnd(old.data() + at, old.size() - at, kRecodeChunk, from);
        if (!Convert(old.data() + at, end - at, from, to, wide, converted)) return false;
        Sci(editor, SCI_APPENDTEXT, converted.size(), reinterpret_cast<LPARAM>(converted.data()));
        if (Sci(editor, SCI_GETSTATUS) != SC_STATUS_OK) return false;
        at = end;
    }
    return true;
}

}  // namespace

int64_t CountCharactersAnsiCannotHold(HWND editor) {
    const std::vector<bool>& holds = AnsiHolds();
    const TextView text = EditorText(editor);
    int64_t count = 0;
    // The two runs are read as one: a character may straddle the gap.
    const auto byteAt = [&](size_t i) {
        return static_cast<unsigned char>(i < text.firstLength ? text.first[i] : text.second[i - text.firstLength]);
    };
    const size_t length = text.size();
    for (size_t i = 0; i < length;) {
        const unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (size == 1 || i + size > length) {
            ++count;
            ++i;
            continue;
        }
        uint32_t c = lead & (0xFF >> (size + 1));
        for (size_t k = 1; k < size; ++k) c = (c << 6) | (byteAt(i + k) & 0x3F);
        if (c > 0xFFFF || !holds[c]) ++count;
        i += size;
    }
    return count;
}

bool RecodeEditorText(HWND editor, UINT from, UINT to) {
    if (from == to) return true;
    size_t length = 0;
    const char* text = EditorTextPointer(editor, &length);
    std::string old;
    try {
        old.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const LRESULT collecting = Sci(editor, SCI_GETUNDOCOLLECTION);
    Sci(editor, SCI_SETUNDOCOLLECTION, 0);
    Sci(editor, SCI_CLEARALL);
    Sci(editor, SCI_SETCODEPAGE, to == CP_UTF8 ? SC_CP_UTF8 : 0);
    bool ok = false;
    try {
        ok = AppendConverted(editor, old, from, to);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        // Half a conversion is no one's text: the old one comes back whole.
        Sci(editor, SCI_SETSTATUS, SC_STATUS_OK);
        Sci(editor, SCI_CLEARALL);
        Sci(editor, SCI_SETCODEPAGE, from == CP_UTF8 ? SC_CP_UTF8 : 0);
        Sci(editor, SCI_APPENDTEXT, old.size(), reinterpret_cast<LPARAM>(old.data()));
    }
    Sci(editor, SCI_SETUNDOCOLLECTION, static_cast<WPARAM>(collecting));
    // The same text again keeps its history valid; a converted one cannot.
    if (ok) Sci(editor, SCI_EMPTYUNDOBUFFER);
    return ok;
}

}  // namespace vp
