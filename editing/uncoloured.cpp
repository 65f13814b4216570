#include "uncoloured.h"

#include <algorithm>

namespace vp {

UncolouredRanges::Range UncolouredRanges::At(std::size_t i) const {
    Range r = ranges_[i];
    if (i >= stepFrom_) {
        r.start += delta_;
        r.end += delta_;
    }
    return r;
}

void UncolouredRanges::Store(std::size_t i, Range r) {
    if (i >= stepFrom_) {
        r.start -= delta_;
        r.end -= delta_;
    }
    ranges_[i] = r;
}

void UncolouredRanges::MoveStepTo(std::size_t index) {
    if (delta_ != 0) {
        if (index > stepFrom_) {
            for (std::size_t i = stepFrom_; i < index; ++i) {
                ranges_[i].start += delta_;
                ranges_[i].end += delta_;
            }
        } else {
            for (std::size_t i = index; i < stepFrom_; ++i) {
                ranges_[i].start -= delta_;
                ranges_[i].end -= delta_;
            }
        }
    }
    stepFrom_ = index;
    if (stepFrom_ >= ranges_.size()) delta_ = 0;
}

std::size_t UncolouredRanges::FirstEndingAfter(Pos at) const {
    std::size_t low = 0, high = ranges_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (At(mid).end > at) high = mid;
        else low = mid + 1;
    }
    return low;
}

std::size_t UncolouredRanges::FirstStartingFrom(Pos at) const {
    std::size_t low = 0, high = ranges_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (At(mid).start >= at) high = mid;
        else low = mid + 1;
    }
    return low;
}

void UncolouredRanges::Reset(Pos length) {
    Clear();
    length_ = std::max(length, Pos{0});
    if (length > 0) ranges_.push_back(Range{0, length});
}

void UncolouredRanges::Clear() {
    ranges_.clear();
    stepFrom_ = 0;
    delta_ = 0;
    length_ = -1;
}

void UncolouredRanges::FitTo(Pos length) {
    length = std::max(length, Pos{0});
    const Pos was = length_;
    length_ = length;
    if (!ranges_.empty()) {
        const Pos end = At(ranges_.size() - 1).end;
        if (end > length) Coloured(length, end);
    }
    if (was >= 0 && was < length) Mark(was, length);
}

void UncolouredRanges::Inserted(Pos at, Pos count) {
    if (count <= 0) return;
    if (length_ >= 0) {
        at = std::clamp(at, Pos{0}, length_);
        length_ += count;
    }
    const std::size_t k = FirstStartingFrom(at);
    MoveStepTo(k);
    if (k > 0 && ranges_[k - 1].end > at) ranges_[k - 1].end += count;  // inserted inside it
    if (k < ranges_.size()) delta_ += count;
    Mark(at, at + count);
}

void UncolouredRanges::Deleted(Pos at, Pos count) {
    if (length_ >= 0) {
        at = std::clamp(at, Pos{0}, length_);
        count = std::min(count, length_ - at);
        if (count > 0) length_ -= count;
    }
    if (count <= 0) return;
    const Pos end = at + count;
    const std::size_t i = FirstEndingAfter(at);
    const std::size_t j = std::max(i, FirstStartingFrom(end));
    MoveStepTo(j);
    // What is left of the stretches the deletion cut meets at `at`, and so
    // may the stretches on either side of it.
    std::size_t lo = i, hi = j;
    Range merged{at, at};
    if (i < j) {
        merged.start = std::min(ranges_[i].start, at);
        merged.end = ranges_[j - 1].end >= end ? ranges_[j - 1].end - count : at;
    }
    if (lo > 0 && ranges_[lo - 1].end == merged.start) merged.start = ranges_[--lo].start;
    if (hi < ranges_.size() && At(hi).start - count == merged.end) merged.end = At(hi++).end - count;
    ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(lo), ranges_.begin() + static_cast<std::ptrdiff_t>(hi));
    std::size_t kept = 0;
    if (!merged.empty()) {
        ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(lo), merged);
        kept = 1;
    }
    stepFrom_ = lo + kept;
    if (stepFrom_ < ranges_.size()) delta_ -= count;
    else delta_ = 0;
}

void UncolouredRanges::Mark(Pos from, Pos to) {
    if (length_ >= 0) {
        from = std::max(from, Pos{0});
        to = std::min(to, length_);
    }
    if (to <= from) return;
    // Touching stretches always join.
    const std::size_t i = FirstEndingAfter(from - join_ - 1);
    const std::size_t j = std::max(i, FirstStartingFrom(to + join_ + 1));
    MoveStepTo(j);
    Range merged{from, to};
    if (i < j) {
        merged.start = std::min(from, ranges_[i].start);
        merged.end = std::max(to, ranges_[j - 1].end);
    }
    if (j == i + 1) {
        ranges_[i] = merged;
    } else {
        ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i), ranges_.begin() + static_cast<std::ptrdiff_t>(j));
        ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i), merged);
    }
    stepFrom_ = i + 1;
    if (stepFrom_ >= ranges_.size()) delta_ = 0;
}

void UncolouredRanges::Coloured(Pos from, Pos to) {
    if (to <= from) return;
    const std::size_t i = FirstEndingAfter(from);
    const std::size_t j = std::max(i, FirstStartingFrom(to));
    if (i == j) return;
    MoveStepTo(j);
    Range pieces[2];
    std::size_t count = 0;
    if (ranges_[i].start < from) pieces[count++] = Range{ranges_[i].start, from};
    if (ranges_[j - 1].end > to) pieces[count++] = Range{to, ranges_[j - 1].end};
    ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i), ranges_.begin() + static_cast<std::ptrdiff_t>(j));
    ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i), pieces, pieces + count);
    stepFrom_ = i + count;
    if (stepFrom_ >= ranges_.size()) delta_ = 0;
}

UncolouredRanges::Pos UncolouredRanges::Total() const {
    Pos total = 0;
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        const Range r = At(i);
        total += r.end - r.start;
    }
    return total;
}

bool UncolouredRanges::Contains(Pos at) const {
    const std::size_t i = FirstEndingAfter(at);
    return i < ranges_.size() && At(i).start <= at;
}

UncolouredRanges::Range UncolouredRanges::FirstWithin(Pos from, Pos to) const {
    const std::size_t i = FirstEndingAfter(from);
    if (i >= ranges_.size()) return Range{};
    const Range r = At(i);
    if (r.start >= to) return Range{};
    return Range{std::max(r.start, from), std::min(r.end, to)};
}

UncolouredRanges::Range UncolouredRanges::NextFrom(Pos at) const {
    if (ranges_.empty()) return Range{};
    const std::size_t i = FirstEndingAfter(at);
    return At(i < ranges_.size() ? i : 0);
}

std::vector<UncolouredRanges::Range> UncolouredRanges::All() const {
    std::vector<Range> all;
    all.reserve(ranges_.size());
    for (std::size_t i = 0; i < ranges_.size(); ++i) all.push_back(At(i));
    return all;
}

}  // namespace vp
