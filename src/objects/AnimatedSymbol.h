#pragma once
// The shared shape of the animated symbol sprites: a container holding one looping clip centred
// on its origin. The clip is built once, the first time the sprite joins the stage, and then plays
// on the frame scheduler for the rest of the run, shown or not.

#include "platform/assets/TextureAtlas.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string_view>

namespace objects {

class AnimatedSymbol : public platform::Sprite {
public:
    // The clip, or nullptr until the sprite has first been on the stage.
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

protected:
    // Only registers the build for the first arrival on the stage.
    AnimatedSymbol();
    // The class's own build method.
    virtual void build() = 0;
    // Builds the clip from the atlas frames of `prefix` at `fps`, centres it on the origin,
    // hands it to the frame scheduler and adds it as the only child.
    void buildClip(const platform::TextureAtlas& atlas, std::string_view prefix, double fps);

private:
    void onAddedToStage();

    std::shared_ptr<platform::MovieClip> clip_;
};

// Atlas 1 and atlas 2 of the asset registry.
const platform::TextureAtlas& atlas1();
const platform::TextureAtlas& atlas2();

} // namespace objects
