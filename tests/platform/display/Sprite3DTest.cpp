/*
 * Checks that a tile with depth or a turn about the y axis is hit where its projection shows it,
 * and that points survive the way to the stage and back. TileScene builds the stage, the tile and
 * its face in member order, each needing the one before it.
 */
#include "platform/display/Sprite3D.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct TileScene {
    StagePtr stage = std::make_shared<Stage>(1366, 930);
    Sprite3DPtr tile = stage->addChild(std::make_shared<Sprite3D>());
    std::shared_ptr<Quad> face = tile->addChild(std::make_shared<Quad>(100, 100));

    explicit TileScene(float z, float rotationY = 0) {
        tile->setPosition(300, 200);
        tile->setZ(z);
        tile->setRotationY(rotationY);
        // The pivot puts the middle of the face on the tile's origin, so it turns about its own
        // centre and spans 250..350 by 150..250 when flat.
        face->setPivotX(50);
        face->setPivotY(50);
    }
    DisplayObject* hitAt(float x, float y) {
        return stage->hitTest({x, y}) == face.get() ? face.get() : nullptr;
    }
};

TEST(Sprite3D, AtASmallDepthItLooksFlat) {
    TileScene s(0.1f);
    const Point corner = s.face->localToGlobal({0, 0});
    EXPECT_NEAR(corner.x, 250, 0.1);
    EXPECT_NEAR(corner.y, 150, 0.1);
    EXPECT_TRUE(s.hitAt(252, 152));
    EXPECT_FALSE(s.hitAt(248, 200));
}

struct DepthCase {
    float z, rotationY;
    float insideX, outsideX; // stage x of points on the tile's middle row
};

TEST(Sprite3D, TouchesFollowTheProjection) {
    const DepthCase cases[] = {
        {0, 1.0472f, 310, 315}, // turned 60 degrees: about 289..312 on screen
        {1250, 0, 514, 519},    // twice as far away: half the size (466..516), nearer the centre
    };
    // Turned by 60 degrees, the face would cover 275..325 without perspective, so the miss at 315
    // shows that depth counts too.
    for (const auto& c : cases) {
        TileScene s(c.z, c.rotationY);
        // The middle row moves with depth: at z = 1250 it lies near y = 332, halfway from 200 to
        // the stage's centre at 465.
        const float y = s.face->localToGlobal({50, 50}).y;
        EXPECT_TRUE(s.hitAt(c.insideX, y)) << c.z;
        EXPECT_FALSE(s.hitAt(c.outsideX, y)) << c.z;
        const Point g = s.face->localToGlobal({80, 30});
        const Point back = s.face->globalToLocal(g);
        EXPECT_NEAR(back.x, 80, 1e-2);
        EXPECT_NEAR(back.y, 30, 1e-2);
    }
}

} // namespace
