// The stretches of a document that its lexer has not coloured yet.
//
// The editing component keeps a single "styled up to here" mark, so it can
// only colour a document from the top down: a jump to the end of a big file
// would colour everything above it first. The editor colours what is shown
// wherever it is, and this list remembers what is left for later. The text
// around it changes while it waits, so the list follows every insertion and
// deletion; edits in a row (typing, Replace All going down a file) move only
// the part of the list they pass, not all of it.
//
// Once told the text's length, the list keeps to it: a mark made in positions
// from after an edit it has not been told of yet cannot reach past the text,
// where no colouring would ever clear it.
#pragma once

#include <cstddef>
#include <vector>

namespace vp {

class UncolouredRanges {
public:
    using Pos = std::ptrdiff_t;
    struct Range {
        Pos start = 0;
        Pos end = 0;
        bool empty() const { return end <= start; }
    };

    // Stretches marked closer than this are kept as one: colouring a little
    // text twice costs less than a list that grows with every edited line.
    static constexpr Pos kJoin = 64 * 1024;

    explicit UncolouredRanges(Pos join = kJoin) : join_(join) {}

    // The whole text of `length` bytes is uncoloured.
    void Reset(Pos length);
    // Nothing is uncoloured, and the text's length is unknown again.
    void Clear();

    // `count` bytes were inserted at `at`: later stretches move on, and the
    // new text is uncoloured.
    void Inserted(Pos at, Pos count);
    // `count` bytes at `at` were removed.
    void Deleted(Pos at, Pos count);

    // Cut to the text the list knows of, when it knows its length.
    void Mark(Pos from, Pos to);
    void Coloured(Pos from, Pos to);

    // The text is `length` bytes long, whatever the list was told: what lies
    // past it goes, and a tail the list did not know of is uncoloured.
    void FitTo(Pos length);
    // The length the list was told and has followed since; -1 when unknown.
    Pos Length() const { return length_; }

    bool Empty() const { return ranges_.empty(); }
    std::size_t Count() const { return ranges_.size(); }
    Pos Total() const;
    bool Contains(Pos at) const;
    // The first uncoloured stretch that overlaps [from, to), cut to it; an
    // empty range when there is none.
    Range FirstWithin(Pos from, Pos to) const;
    // The first stretch that ends after `at`, or else the first of all.
    Range NextFrom(Pos at) const;
    std::vector<Range> All() const;

private:
    Range At(std::size_t i) const;
    void Store(std::size_t i, Range r);
    // Every stretch before `index` holds its true positions; from `index` on,
    // the stored positions lack `delta_`.
    void MoveStepTo(std::size_t index);
    // The first index whose stretch ends after `at`.
    std::size_t FirstEndingAfter(Pos at) const;
    // The first index whose stretch starts at or after `at`.
    std::size_t FirstStartingFrom(Pos at) const;

    std::vector<Range> ranges_;
    Pos join_;
    Pos length_ = -1;
    std::size_t stepFrom_ = 0;
    Pos delta_ = 0;
};

}  // namespace vp
