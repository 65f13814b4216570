// The list of stretches still to colour, against a byte-per-byte model, and
// the queries the editor asks of it.
#include "uncoloured.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Pos = vp::UncolouredRanges::Pos;
using Range = vp::UncolouredRanges::Range;

// The maximal runs of marked bytes: what the list must hold when nothing joins.
std::vector<Range> RunsOf(const std::vector<bool>& marked) {
    std::vector<Range> runs;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (!marked[i]) continue;
        if (!runs.empty() && runs.back().end == static_cast<Pos>(i)) ++runs.back().end;
        else runs.push_back(Range{static_cast<Pos>(i), static_cast<Pos>(i) + 1});
    }
    return runs;
}

std::string Show(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& r : ranges) text += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + ")";
    return text;
}

// Random edits, marks and colourings in the order an editor makes them, with
// edits often next to the last one, as typing and Replace All make them.
TEST(UncolouredRanges, FollowsEveryEditLikeAByteModel) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        vp::UncolouredRanges list(0);
        std::vector<bool> model(200, true);
        list.Reset(200);
        std::string trail;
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
                trail += " ins(" + std::to_string(at) + "," + std::to_string(span) + ")";
                break;
            case 1:
                list.Deleted(at, to - at);
                model.erase(model.begin() + at, model.begin() + to);
                trail += " del(" + std::to_string(at) + "," + std::to_string(to - at) + ")";
                break;
            case 2:
                list.Mark(at, to);
                for (Pos i = at; i < to; ++i) model[static_cast<size_t>(i)] = true;
                trail += " mark(" + std::to_string(at) + "," + std::to_string(to) + ")";
                break;
            default:
                list.Coloured(at, to + span);
                for (Pos i = at; i < std::min(length, to + span); ++i) model[static_cast<size_t>(i)] = false;
                trail += " col(" + std::to_string(at) + "," + std::to_string(to + span) + ")";
                break;
            }
            last = at;
            const std::vector<Range> want = RunsOf(model);
            ASSERT_EQ(Show(list.All()), Show(want)) << "seed " << seed << " after" << trail.substr(trail.size() > 400 ? trail.size() - 400 : 0);
            Pos total = 0;
            for (const Range& r : want) total += r.end - r.start;
            ASSERT_EQ(list.Total(), total) << "seed " << seed;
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
