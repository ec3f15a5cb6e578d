/*
 * Puts symbol sprites on a headless stage and compares the clip each one builds with the frames
 * its atlas holds for a name prefix. A sprite starts empty, builds its clip on first reaching the
 * stage and keeps that clip afterwards, so whatever influences the choice of frames has to be set
 * before it is added. One shared check compares frame count, first frame, speed and looping.
 */
#include "objects/SymbolSprites.h"

#include "assets/Assets.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using objects::AnimatedSymbol;

// `atlas` selects the source in frames(): 1 is getAtlos(), any other value getAtloso().
struct Case {
    std::string name;
    std::function<std::shared_ptr<AnimatedSymbol>()> make;
    int atlas;
    std::string prefix;
    double fps;
};

// Returns a factory, not a sprite, because kCases is filled before main runs, while sprites have
// to be made inside a test, once its headless environment exists.
template <class T> std::function<std::shared_ptr<AnimatedSymbol>()> maker() {
    return [] { return std::make_shared<T>(); };
}

// Some classes share frames: Orange1 and Orange differ here only in speed, 5 against 10, and bell
// and euro use the same prefix.
const Case kCases[] = {
    {"Orange1", maker<objects::Orange1>(), 1, "orangs", 5},
    {"Orange", maker<objects::Orange>(), 1, "orangs", 10},
    {"bonuslight", maker<objects::bonuslight>(), 2, "anicheri", 10},
    {"limons", maker<objects::limons>(), 2, "lolom", 10},
    {"limogg", maker<objects::limogg>(), 2, "lolom", 10},
    {"kinos", maker<objects::kinos>(), 2, "kino", 10},
    {"starberry", maker<objects::starberry>(), 2, "straberry", 10},
    {"oberg", maker<objects::oberg>(), 2, "paroni", 10},
    {"grapes", maker<objects::grapes>(), 2, "grapes", 10},
    {"bell", maker<objects::bell>(), 2, "bell", 10},
    {"euro", maker<objects::euro>(), 2, "bell", 10},
    {"leaf", maker<objects::leaf>(), 2, "leaf", 10},
};

std::vector<platform::TexturePtr> frames(int atlas, const std::string& prefix) {
    return (atlas == 1 ? Assets::getAtlos() : Assets::getAtloso())->textures(prefix);
}

void expectPlays(const AnimatedSymbol& sprite, int atlas, const std::string& prefix, double fps) {
    const auto& clip = sprite.clip();
    ASSERT_NE(clip, nullptr);
    const auto expected = frames(atlas, prefix);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(clip->numFrames(), int(expected.size()));
    // Holds only while the clock has not advanced since the clip was built, as the clip is then
    // still on its first frame.
    EXPECT_EQ(clip->texture(), expected.front());
    EXPECT_EQ(clip->fps(), fps);
    EXPECT_TRUE(clip->loop());
}

class SymbolSprites : public ::testing::Test {
protected:
    harness::Headless headless;
};

TEST_F(SymbolSprites, EachClassBuildsItsClipOnItsFirstArrival) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto sprite = c.make();
        EXPECT_EQ(sprite->clip(), nullptr);
        EXPECT_EQ(sprite->numChildren(), 0);
        headless.stage().addChild(sprite);
        expectPlays(*sprite, c.atlas, c.prefix, c.fps);
        EXPECT_EQ(sprite->numChildren(), 1);
        const auto& clip = *sprite->clip();
        // Centres the clip on the sprite's own origin, so placing the sprite places the middle of
        // its picture.
        EXPECT_EQ(clip.x(), std::ceil(-clip.width() / 2));
        EXPECT_EQ(clip.y(), std::ceil(-clip.height() / 2));
    }
}

TEST_F(SymbolSprites, AReturnToTheStageBuildsNothing) {
    auto sprite = std::make_shared<objects::bell>();
    headless.stage().addChild(sprite);
    const auto clip = sprite->clip();
    sprite->removeFromParent();
    headless.stage().addChild(sprite);
    EXPECT_EQ(sprite->clip(), clip);
    EXPECT_EQ(sprite->numChildren(), 1);
}

TEST_F(SymbolSprites, OrangeChoosesItsFramesByStrongWhenBuilt) {
    struct StrongCase {
        std::string strong;
        int atlas;
        std::string prefix;
    };
    // Three values pick frames from the second atlas, and "orange" is the one that picks "kino". A
    // value outside those three, such as "plum", leaves the default "orangs" of the first atlas.
    for (const auto& c : {StrongCase{"limon", 2, "lolom"}, StrongCase{"orange", 2, "kino"},
                          StrongCase{"cherry", 2, "anicheri"}, StrongCase{"plum", 1, "orangs"},
                          StrongCase{"", 1, "orangs"}}) {
        SCOPED_TRACE(c.strong);
        auto sprite = std::make_shared<objects::Orange>();
        // Has to come before addChild, which is when the value is read.
        sprite->strong = c.strong;
        headless.stage().addChild(sprite);
        expectPlays(*sprite, c.atlas, c.prefix, 10);
        sprite->strong = "cherry"; // too late: the clip is built
        sprite->removeFromParent();
        headless.stage().addChild(sprite);
        expectPlays(*sprite, c.atlas, c.prefix, 10);
    }
}

TEST_F(SymbolSprites, TheClipPlaysHiddenSoAShownSpriteIsMidAnimation) {
    auto sprite = std::make_shared<objects::leaf>();
    sprite->setVisible(false);
    headless.stage().addChild(sprite);
    // With a single frame the clip could never reach index 1.
    ASSERT_GT(sprite->clip()->numFrames(), 1);
    // At 10 frames a second each frame lasts 100 ms, so 150 ms lies in the middle of the second
    // one, index 1.
    headless.advance(150);
    sprite->setVisible(true);
    EXPECT_EQ(sprite->clip()->currentFrame(), 1);
}

// A clip of 101 x 75 frames lies at (-50, -37): centred to within one pixel, rounded up.
class OddSizedSymbol : public AnimatedSymbol {
protected:
    void build() override {
        // fromXml gets a bare pointer and a length; being static, the string keeps those bytes in
        // place after build() returns.
        static const std::string xml = "<TextureAtlas imagePath=\"odd.png\">"
                                       "<SubTexture name=\"odd01\" x=\"0\" y=\"0\" width=\"101\" "
                                       "height=\"75\"/></TextureAtlas>";
        auto atlas = platform::TextureAtlas::fromXml(
            platform::Texture::solid(128, 128, 0xFFFFFFFF, "odd"),
            {reinterpret_cast<const unsigned char*>(xml.data()), xml.size()}, "odd");
        // The prefix "odd" matches the single entry "odd01", so the clip takes its size, 101 x 75,
        // from that region and not from the 128 x 128 texture.
        buildClip(*atlas, "odd", 10);
    }
};

// Odd sizes tell the roundings apart: -50.5 and -37.5 become -50 and -37 here, where rounding down
// would give -51 and -38.
TEST_F(SymbolSprites, AnOddSizedClipIsPlacedByRoundingUp) {
    auto sprite = std::make_shared<OddSizedSymbol>();
    headless.stage().addChild(sprite);
    EXPECT_EQ(sprite->clip()->x(), -50);
    EXPECT_EQ(sprite->clip()->y(), -37);
}

} // namespace
