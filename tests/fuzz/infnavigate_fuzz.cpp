// libFuzzer target: any bytes as an INF or INI text give an index that
// answers every query without a crash: each place it points at lies in the
// text, each rename's edits are in order, apart and inside the text, and a
// refused rename has no edits. It replays the checker's corpus (the same
// shapes of text), grown inputs included: with the grow bit the input is
// PREFIX \0 UNIT \0 SUFFIX and UNIT is repeated to about 1 MB, so a query
// whose cost grows with the square of the text runs into the time limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "infnavigate.h"
#include "grown.h"

namespace {

void Query(const vp::InfIndex& index, size_t at, size_t length) {
    for (const vp::InfPlace& p : index.Definition(at).places)
        if (p.position > length || p.line == 0) std::abort();
    for (const vp::InfPlace& p : index.References(at).uses)
        if (p.position > length || p.line == 0) std::abort();
    index.Meaning(at);
    const vp::InfRenameTarget target = index.RenameTarget(at);
    const bool refused = !index.RenameRefusal(at, "Renamed_1").empty();
    const auto edits = index.RenameEdits(at, "Renamed_1");
    if ((refused || !target.found) && !edits.empty()) std::abort();
    size_t end = 0;
    for (const vp::InfEdit& e : edits) {
        if (e.begin < end || e.end < e.begin || e.end > length) std::abort();
        end = e.end;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool inf = (data[0] & 1) == 0;
    const std::string text = (data[0] & 8) ? vpfuzz::Grown(reinterpret_cast<const char*>(data + 1), size - 1)
                                           : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    vp::InfIndex index;
    index.Build(text, inf);
    if (!index.Ready()) std::abort();
    // Every position of a small text; a big one at eight places and its end.
    // Inside a name every position answers as the name does, so a name is
    // asked about once: asking at each of its bytes made the replay quadratic.
    const size_t length = text.size();
    const size_t step = length <= 4096 ? 1 : length / 8;
    const vp::InfItem* asked = nullptr;
    for (size_t at = 0; at <= length; at += step) {
        const vp::InfItem* item = index.ItemAt(at);
        if (item != nullptr && item == asked) continue;
        asked = item;
        Query(index, at, length);
    }
    Query(index, length, length);
    return 0;
}
