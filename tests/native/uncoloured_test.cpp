// The list of stretches still to colour, against a byte-per-byte model, and
// the queries the editor asks of it.
#include "uncoloured.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Pos = vp::UncolouredRanges::Pos;
using Range = vp::UncolouredRanges::Range;

// The maximal runs of marked bytes: what the list must hold when nothing joins.
// (A byte per flag, not vector<bool>: this model runs for 90,000 steps in an
// unoptimised, sanitized build, where each bit's access is a call.)
std::vector<Range> RunsOf(const std::vector<char>& marked) {
    std::vector<Range> runs;
    const char* m = marked.data();
    const size_t n = marked.size();
    for (size_t i = 0; i < n;) {
        if (!m[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && m[end]) ++end;
        runs.push_back(Range{static_cast<Pos>(i), static_cast<Pos>(end)});
        i = end;
    }
    return runs;
}

bool SameRanges(const std::vector<Range>& a, const std::vector<Range>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Range& x, const Range& y) { return x.start == y.start && x.end == y.end; });
}

std::string Show(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& r : ranges) text += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")";
    return text;
}

// The steps that led to a failure, the last few of them, written out only then.
struct Step {
    const char* name;
    Pos a, b;
};

std::string Trail(const std::vector<Step>& steps) {
    std::string text;
    for (size_t i = steps.size() > 30 ? steps.size() - 30 : 0; i < steps.size(); ++i)
        text += std::string(" ") + steps[i].name + "(" + std::to_string(steps[i].a) + "," + std::to_string(steps[i].b) + ")";
    return text;
}

// Random edits, marks and colourings in the order an editor makes them, with
// edits often next to the last one, as typing and Replace All make them.
TEST(UncolouredRanges, FollowsEveryEditLikeAByteModel) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        vp::UncolouredRanges list(0);
        std::vector<char> model(200, true);
        list.Reset(200);
        std::vector<Step> steps;
        Pos last = 0;
        for (int step = 0; step < 1500; ++step) {
            const Pos length = static_cast<Pos>(model.size());
            auto pick = [&](Pos upTo) {
                if (upTo <= 0) return Pos{0};
                if (random() % 3 == 0) return std::min(upTo, last + static_cast<Pos>(random() % 5));
                return static_cast<Pos>(random() % static_cast<unsigned>(upTo + 1));
            };
            const Pos at = pick(length);
            const Pos span = static_cast<Pos>(random() % 12);
            const Pos to = std::min(length, at + span);
            switch (random() % 5) {
            case 0:
                list.Inserted(at, span);
                model.insert(model.begin() + at, static_cast<size_t>(span), true);
                steps.push_back({"ins", at, span});
                break;
            case 1:
                list.Deleted(at, to - at);
                model.erase(model.begin() + at, model.begin() + to);
                steps.push_back({"del", at, to - at});
                break;
            case 2:
                list.Mark(at, to);
                for (Pos i = at; i < to; ++i) model[static_cast<size_t>(i)] = true;
                steps.push_back({"mark", at, to});
                break;
            default:
                list.Coloured(at, to + span);
                for (Pos i = at; i < std::min(length, to + span); ++i) model[static_cast<size_t>(i)] = false;
                steps.push_back({"col", at, to + span});
                break;
            }
            last = at;
            const std::vector<Range> want = RunsOf(model);
            const std::vector<Range> got = list.All();
            ASSERT_TRUE(SameRanges(got, want))
                << "seed " << seed << ": " << Show(got) << " where the model has " << Show(want) << " after" << Trail(steps);
            Pos total = 0;
            for (const Range& r : want) total += r.end - r.start;
            ASSERT_EQ(list.Total(), total) << "seed " << seed;
            ASSERT_EQ(list.Length(), static_cast<Pos>(model.size())) << "seed " << seed;
            const Pos probe = static_cast<Pos>(random() % (model.size() + 1));
            ASSERT_EQ(list.Contains(probe), probe < static_cast<Pos>(model.size()) && model[static_cast<size_t>(probe)])
                << "seed " << seed << " at " << probe;
        }
    }
}

TEST(UncolouredRanges, MarksCloserThanTheJoinBecomeOne) {
    struct Case {
        Pos secondFrom;
        size_t count;
    } cases[] = {
        {110, 1},  // touching
        {150, 1},  // 40 apart, within the join of 50
        {160, 1},  // exactly the join apart
        {161, 2},  // just beyond
        {500, 2},
    };
    for (const Case& c : cases) {
        vp::UncolouredRanges list(50);
        list.Mark(100, 110);
        list.Mark(c.secondFrom, c.secondFrom + 10);
        EXPECT_EQ(list.Count(), c.count) << c.secondFrom;
        EXPECT_TRUE(list.Contains(c.secondFrom)) << c.secondFrom;
    }
}

TEST(UncolouredRanges, QueriesCutToTheAskedStretch) {
    vp::UncolouredRanges list(0);
    list.Reset(1000);
    list.Coloured(0, 100);
    list.Coloured(200, 900);  // left: [100,200) and [900,1000)
    struct Case {
        Pos from, to;
        Range within;
    } cases[] = {
        {0, 50, {0, 0}},          // nothing there
        {0, 150, {100, 150}},     // cut at the end
        {150, 950, {150, 200}},   // the first of two
        {300, 800, {0, 0}},       // between them
        {950, 2000, {950, 1000}},
    };
    for (const Case& c : cases) {
        const Range got = list.FirstWithin(c.from, c.to);
        EXPECT_EQ(Show({got}), Show({c.within})) << c.from << ".." << c.to;
    }
    EXPECT_EQ(Show({list.NextFrom(0)}), Show({Range{100, 200}}));
    EXPECT_EQ(Show({list.NextFrom(500)}), Show({Range{900, 1000}}));
    list.Coloured(900, 1000);
    EXPECT_EQ(Show({list.NextFrom(500)}), Show({Range{100, 200}})) << "wraps round to the top";
    list.Coloured(0, 1000);
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.NextFrom(0).empty());
}

// An edit that does not come as a message to the editor (text dropped from
// another program, a second view of the same document) reaches the editor's
// parent before the list: what the parent asks back marks a stretch in
// positions from after the edit, and the list learns of the edit only then.
// Whatever comes in whatever order, the list stays inside the text, so that
// colouring the text can always empty it.
TEST(UncolouredRanges, StaysInsideTheText) {
    enum Op { kMark, kInserted, kDeleted, kColoured, kFitTo };
    struct Step {
        Op op;
        Pos a, b;
    };
    struct Case {
        const char* name;
        Pos length;  // what Reset is told; everything is coloured after it
        std::vector<Step> steps;
        Pos textLength;
        std::vector<Range> want;
    } cases[] = {
        {"a drop at the end of a last line without a line end, marked before it is told",
         100, {{kMark, 80, 120}, {kInserted, 100, 20}}, 120, {{80, 120}}},
        {"a drop in the middle, marked to the new end before it is told",
         100, {{kMark, 40, 130}, {kInserted, 50, 30}}, 130, {{40, 130}}},
        {"a deletion by a second view, marked in the old positions", 100, {{kMark, 60, 100}, {kDeleted, 70, 30}}, 70,
         {{60, 70}}},
        {"a deletion past the end", 100, {{kMark, 90, 100}, {kDeleted, 95, 50}}, 95, {{90, 95}}},
        {"an insertion past the end", 100, {{kInserted, 150, 5}}, 105, {{100, 105}}},
        {"a mark past both ends", 100, {{kMark, -20, 300}}, 100, {{0, 100}}},
        {"told a shorter text than it followed", 100, {{kMark, 50, 100}, {kFitTo, 60, 0}}, 60, {{50, 60}}},
        {"told a longer text than it followed", 100, {{kMark, 10, 20}, {kFitTo, 150, 0}}, 150, {{10, 20}, {100, 150}}},
    };
    for (const Case& c : cases) {
        vp::UncolouredRanges list(0);
        list.Reset(c.length);
        list.Coloured(0, c.length);
        for (const Step& step : c.steps) {
            switch (step.op) {
            case kMark: list.Mark(step.a, step.b); break;
            case kInserted: list.Inserted(step.a, step.b); break;
            case kDeleted: list.Deleted(step.a, step.b); break;
            case kColoured: list.Coloured(step.a, step.b); break;
            case kFitTo: list.FitTo(step.a); break;
            }
        }
        EXPECT_EQ(Show(list.All()), Show(c.want)) << c.name;
        EXPECT_EQ(list.Length(), c.textLength) << c.name;
        list.Coloured(0, c.textLength);
        EXPECT_TRUE(list.Empty()) << c.name << ": colouring the whole text left " << Show(list.All());
    }
}

// Marks in positions from after edits the list has not been told of yet, so
// reaching anywhere up to well past the end, among the edits: the list never
// reaches past the text, and colouring the text empties it.
TEST(UncolouredRanges, MarksInStalePositionsStayInsideTheText) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        vp::UncolouredRanges list(static_cast<Pos>(random() % 3) * 16);
        Pos length = 300;
        list.Reset(length);
        for (int step = 0; step < 500; ++step) {
            const Pos at = static_cast<Pos>(random() % static_cast<unsigned>(length + 1));
            const Pos span = static_cast<Pos>(random() % 40);
            switch (random() % 4) {
            case 0:
                list.Inserted(at, span);
                length += span;
                break;
            case 1:
                list.Deleted(at, std::min(span, length - at));
                length -= std::min(span, length - at);
                break;
            case 2:
                list.Mark(at - 20, at + span + static_cast<Pos>(random() % 60));
                break;
            default:
                list.Coloured(at, at + span);
                break;
            }
            const std::vector<Range> all = list.All();
            ASSERT_TRUE(all.empty() || all.back().end <= length)
                << "seed " << seed << " step " << step << ": " << Show(all) << " in a text of " << length;
            ASSERT_TRUE(all.empty() || all.front().start >= 0) << "seed " << seed << " step " << step;
        }
        list.Coloured(0, length);
        EXPECT_TRUE(list.Empty()) << "seed " << seed << ": " << Show(list.All());
    }
}

// A Replace All down a big file marks every line it changes; the list stays
// small and its edits stay cheap because nearby marks join.
TEST(UncolouredRanges, ManyEditsDownAFileStayOneStretch) {
    vp::UncolouredRanges list;
    const Pos line = 40;
    Pos length = 100000 * line;
    for (Pos i = 0; i < 100000; ++i) {
        const Pos at = i * (line + 1) + 5;
        list.Inserted(at, 1);
        ++length;
    }
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(Show(list.All()), Show({Range{5, 99999 * (line + 1) + 6}}));
    EXPECT_LE(list.All().back().end, length);
}

}  // namespace
