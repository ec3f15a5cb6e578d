/*
 * Supplies the build step of each symbol sprite: which atlas, which frame prefix and what speed go
 * to buildClip. AnimatedSymbol calls that step through build when the sprite first joins the
 * stage.
 */
#include "objects/SymbolSprites.h"

namespace objects {
namespace {
constexpr double kFruitFps = 10;
} // namespace

void Orange1::orange1() {
    buildClip(atlas1(), "orangs", 5);
}

// Reads strong once, at build time, so it must be set before the sprite joins the stage; a later
// change leaves the clip as it is.
void Orange::orange1() {
    if (strong == "limon") {
        buildClip(atlas2(), "lolom", kFruitFps);
    } else if (strong == "orange") {
        buildClip(atlas2(), "kino", kFruitFps);
    } else if (strong == "cherry") {
        buildClip(atlas2(), "anicheri", kFruitFps);
    } else {
        buildClip(atlas1(), "orangs", kFruitFps);
    }
}

void bonuslight::cherry() {
    buildClip(atlas2(), "anicheri", kFruitFps);
}
void limons::limons1() {
    buildClip(atlas2(), "lolom", kFruitFps);
}
void limogg::lolom() {
    buildClip(atlas2(), "lolom", kFruitFps);
}
void kinos::kinos1() {
    buildClip(atlas2(), "kino", kFruitFps);
}
void starberry::starberry1() {
    buildClip(atlas2(), "straberry", kFruitFps);
}
void oberg::oberg1() {
    buildClip(atlas2(), "paroni", kFruitFps);
}
void grapes::grapes1() {
    buildClip(atlas2(), "grapes", kFruitFps);
}
void bell::bell1() {
    buildClip(atlas2(), "bell", kFruitFps);
}
void euro::euro1() {
    buildClip(atlas2(), "bell", kFruitFps);
}
void leaf::leaf1() {
    buildClip(atlas2(), "leaf", kFruitFps);
}

} // namespace objects
