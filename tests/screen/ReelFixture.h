/*
 * Builds reels for the tests and reads them back as plain numbers. SetUp puts the clock, the
 * easing curves and the random seed, which all tests share, into a known state; a test then makes
 * a reel, drives it through controls() and moves time with advance(). A row is read in two ways:
 * shown() takes the picture on its image, values() the number stored on the row, and the two
 * differ while a reel turns.
 */
#pragma once
// A reel over plain pictures named "pic0", "pic1"..., on a fresh virtual clock with the game's
// easing curves registered.

#include "platform/assets/Texture.h"
#include "platform/time/Clock.h"
#include "platform/time/Transitions.h"
#include "screen/UniformRandom.h"
#include "screen/movingcontrols.h"
#include "screen/othertransisions.h"
#include "screen/setimages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace reeltest {

inline constexpr int kRowHeight = 200;
inline constexpr int kRowWidth = 250;

inline std::vector<platform::TexturePtr> pictures(int count) {
    std::vector<platform::TexturePtr> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(platform::Texture::solid(kRowWidth, kRowHeight, 0xFF000000u + i,
                                                "pic" + std::to_string(i)));
    }
    return list;
}

// The index of the picture a texture of pictures() shows.
inline int pictureIndex(const platform::TexturePtr& texture) {
    // "pic12" gives 12 and a null texture gives -1; a name with no number after its third
    // character makes std::stoi throw.
    return texture ? std::stoi(texture->name().substr(3)) : -1;
}

class ReelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::main().reset();
        platform::Transitions::resetToStock();
        screen::othertransisions::RegisterDefaults();
        // A new reel draws its starting picture at random, so a fixed seed gives the same rows on
        // every run.
        screen::UniformRandom::seed(7);
    }
    void TearDown() override {
        platform::Clock::main().reset();
        platform::Transitions::resetToStock();
    }

    // A reel of three rows with its controller.
    static std::shared_ptr<screen::setimages> makeReel(int pictureCount = 26) {
        auto reel = std::make_shared<screen::setimages>(3, pictures(pictureCount), 0);
        reel->rotation_handler = std::make_shared<screen::movingcontrols>(*reel);
        return reel;
    }
    static screen::movingcontrols& controls(screen::setimages& reel) {
        // The cast is unchecked: it holds for reels from makeReel(), whose handler is a
        // movingcontrols.
        return static_cast<screen::movingcontrols&>(*reel.rotation_handler);
    }
    // Picture indices the rows show, top to bottom.
    static std::vector<int> shown(const screen::setimages& reel) {
        std::vector<int> out;
        for (const auto& row : reel.img_icons) {
            out.push_back(pictureIndex(row->image->texture()));
        }
        return out;
    }
    static std::vector<int> values(const screen::setimages& reel) {
        std::vector<int> out;
        for (const auto& row : reel.img_icons) {
            out.push_back(row->value);
        }
        return out;
    }
    static std::vector<float> rowYs(const screen::setimages& reel) {
        std::vector<float> out;
        for (const auto& row : reel.img_icons) {
            out.push_back(row->image->y());
        }
        return out;
    }
    static void advance(double ms) { platform::Clock::main().advance(ms); }
};

} // namespace reeltest
