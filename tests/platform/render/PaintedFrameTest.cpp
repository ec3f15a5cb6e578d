/*
 * Checks when two collected frames count as drawing the same thing. twoQuads() builds a fixed
 * frame, and each row of the table applies one change to a copy and states whether the result
 * still draws the same. The comparison is made in both directions, so it has to be symmetric.
 */
#include "platform/render/Painter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using platform::PaintedFrame;

// Stands for a GPU texture; never dereferenced.
char gpuStandIn[2];
// Two elements give two distinct addresses, enough to tell one texture from another.
SDL_Texture* gpu(int which) {
    return reinterpret_cast<SDL_Texture*>(&gpuStandIn[which]);
}

// One clipped quad of picture 7, then one quad of plain colour, as the painter collects them.
PaintedFrame twoQuads() {
    PaintedFrame frame;
    // The last four numbers of a batch are its ranges: 4 vertices from 0 and 6 indices from 0,
    // then 4 vertices from 4 and 6 indices from 6.
    frame.batches = {{gpu(0), 7, true, SDL_Rect{10, 20, 300, 200}, 0, 4, 0, 6},
                     {nullptr, 0, false, SDL_Rect{}, 4, 4, 6, 6}};
    // Each quad's corners come in the order top left, bottom left, top right, bottom right, which
    // the indices below depend on.
    for (float y : {0.0f, 100.0f})
        for (const auto& [x, u] : {std::pair{0.0f, 0.0f}, std::pair{50.0f, 1.0f}})
            for (float dy : {0.0f, 40.0f})
                frame.vertices.push_back(
                    SDL_Vertex{{x, y + dy}, {255, 255, 255, 255}, {u, dy > 0 ? 1.0f : 0.0f}});
    // Two triangles make a quad: 0, 1, 2 and 2, 1, 3. The second batch uses 0..3 again because its
    // indices count from its own first vertex, number 4.
    frame.indices = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};
    frame.quads = 2;
    return frame;
}

struct Change {
    std::string_view name;
    std::function<void(PaintedFrame&)> apply;
    bool drawsTheSame;
};

// GoogleTest finds this overload by argument type and prints the name of a failing case instead of
// the raw bytes of the struct.
void PrintTo(const Change& change, std::ostream* os) {
    *os << change.name;
}

class PaintedFrameComparison : public ::testing::TestWithParam<Change> {};

TEST_P(PaintedFrameComparison, ComparesWhatReachesTheOutput) {
    const PaintedFrame before = twoQuads();
    PaintedFrame after = twoQuads();
    GetParam().apply(after);
    EXPECT_EQ(after.drawsTheSameAs(before), GetParam().drawsTheSame);
    EXPECT_EQ(before.drawsTheSameAs(after), GetParam().drawsTheSame);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaintedFrameComparison,
    ::testing::Values(
        Change{"nothing", [](PaintedFrame&) {}, true},
        // A picture freed and another made can get the same GPU texture address: only the
        // serial tells the new picture from the old.
        Change{"picture serial alone", [](PaintedFrame& f) { f.batches[0].picture = 8; }, false},
        Change{"texture", [](PaintedFrame& f) { f.batches[0].texture = gpu(1); }, false},
        Change{"clip of a clipped batch", [](PaintedFrame& f) { f.batches[0].clip.w = 301; },
               false},
        Change{"clip of an unclipped batch", [](PaintedFrame& f) { f.batches[1].clip.w = 5; },
               true},
        Change{"clip switched off", [](PaintedFrame& f) { f.batches[0].clipped = false; }, false},
        Change{"vertex alpha", [](PaintedFrame& f) { f.vertices[5].color.a = 254; }, false},
        Change{"vertex position", [](PaintedFrame& f) { f.vertices[2].position.x += 0.5f; }, false},
        Change{"texture coordinate", [](PaintedFrame& f) { f.vertices[0].tex_coord.y = 0.5f; },
               false},
        Change{"index", [](PaintedFrame& f) { f.indices[7] = 3; }, false},
        Change{"last batch missing",
               [](PaintedFrame& f) {
                   // The vertices and indices of the last batch go with it, so the shorter frame
                   // is an exact prefix of the longer. A comparison that walked only the shorter
                   // list would call them equal.
                   f.batches.pop_back();
                   f.vertices.resize(4);
                   f.indices.resize(6);
               },
               false}),
    [](const auto& info) {
        // GoogleTest allows no spaces in the names of parameterised tests, so "vertex alpha"
        // becomes "vertex_alpha".
        std::string name(info.param.name);
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
