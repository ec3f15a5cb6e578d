/*
 * Builds a symbol's clip on the sprite's first arrival on the stage. Waiting for that event lets
 * the virtual build reach the derived class, which a call from the base constructor could not.
 */
#include "objects/AnimatedSymbol.h"

#include "assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/time/Clock.h"

#include <cmath>

namespace objects {

AnimatedSymbol::AnimatedSymbol() {
    addEventListener(platform::events::ADDED_TO_STAGE, this, &AnimatedSymbol::onAddedToStage);
}

void AnimatedSymbol::onAddedToStage() {
    removeEventListener(platform::events::ADDED_TO_STAGE, this, &AnimatedSymbol::onAddedToStage);
    build();
}

void AnimatedSymbol::buildClip(const platform::TextureAtlas& atlas, std::string_view prefix,
                               double fps) {
    clip_ = std::make_shared<platform::MovieClip>(atlas.textures(prefix), fps);
    // Rounding up keeps the offset whole: a clip 101 wide gets x = -50, not -50.5.
    clip_->setX(std::ceil(-clip_->width() / 2));
    clip_->setY(std::ceil(-clip_->height() / 2));
    platform::Clock::main().juggler().add(clip_);
    addChild(clip_);
}

const platform::TextureAtlas& atlas1() {
    return *Assets::getAtlos();
}
const platform::TextureAtlas& atlas2() {
    return *Assets::getAtloso();
}

} // namespace objects
