#include "screen/BonusScreen.h"

#include "assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/display/Sprite3D.h"
#include "platform/time/Clock.h"
#include "screen/BonusGame.h"
#include "screen/setimages.h"
#include "screenchange/NavigationEvent.h"

#include <string>

namespace screen {

namespace {
platform::SoundPtr registryMusic() {
    return Assets::getSound("Vosk");
}
} // namespace

// The two screens differ only in these points.
const BonusRules BASE_GAME_BONUS{
    .handBackId = "playoff2",
    .background = "Bonus1",
    .mostTicks = 32,
    .prizeTextDx = 35,
    .music = &BonusGame::vosks,
    .jingleTicks = 1,
    .jingleStartMs = 0,
    .jingleLoops = 0,
};
const BonusRules TOP_GAME_BONUS{
    .handBackId = "playoff4",
    .background = "Bonus2",
    .mostTicks = 34,
    .prizeTextDx = 30,
    .music = &registryMusic,
    .jingleTicks = 5,
    .jingleStartMs = 1,
    .jingleLoops = 1,
};

namespace {
using platform::events::COMPLETE;
using platform::events::TIMER;
using platform::events::TIMER_COMPLETE;
using platform::events::TRIGGERED;

constexpr int kTiles = 15;
constexpr int kFewestTicks = 20;
constexpr double kStepMs = 100; // tiles, the cursor's show and its first interval
constexpr double kHopMs = 1000; // between two hops, and after each tile
constexpr double kPrizeTickMs = 500;
constexpr int kPrizeTicks = 2;
constexpr double kCueMs = 1;
constexpr double kHandBackMs = 2500;
constexpr double kClipFps = 10;

// The grid: the tile layout origin moves by one column until it passes the right edge.
constexpr int kColumnStep = 245;
constexpr int kRightEdge = 1200;
constexpr int kTileRowBelow = 390; // layout origins above it are on the first row
constexpr int kTileRow1 = 430;
constexpr int kTileRow2 = 670;
constexpr int kTileLeft = 86;
constexpr float kTileCentreDx = 100;
constexpr float kTileCentreDy = 80;
constexpr float kTileDepth = 0.1f;
// The cursor's rows, top to bottom, and its first column.
constexpr float kCursorLeft = 50;
constexpr float kCursorRows[] = {150, 390, 630};
// The prize clip from the cursor, and the prize text's height from the clip.
constexpr float kClipDx = 20;
constexpr float kClipDy = 30;
constexpr float kTextDy = 50;
constexpr float kTextWidth = 180;
constexpr float kTextHeight = 80;
} // namespace

BonusScreen::BonusScreen(const BonusRules& rules) : rules_(rules) {
    Init();
}

void BonusScreen::Init() {
    tf = platform::TextFormat{.font = "Arial", .size = 50, .color = 0xFFFFFF};
    textField1 = std::make_shared<platform::TextField>(kTextWidth, kTextHeight, "", tf);
    textField1->setShrinkToFit(true); // a prize of any size on one line in the box

    bonbon1 =
        std::make_shared<platform::MovieClip>(Assets::getAtloso()->textures("bonu"), kClipFps);
    platform::Clock::main().juggler().add(bonbon1);
    addChild(bonbon1);

    bonbon = std::make_shared<platform::Button>(Assets::getTexture("Bonu"));
    background = std::make_shared<platform::Image>(Assets::getTexture(rules_.background));

    addChild(background);
    addChild(bonbon1); // above the background
    addChild(textField1);
    InitScene();
}

void BonusScreen::InitScene() {
    background->addEventListener(TRIGGERED, this, &BonusScreen::Hola);
    bonbon1->setVisible(false);
}

void BonusScreen::initialize() {
    if (inti == 1) {
        pom = platform::Timer::create(kStepMs, kTiles);
        pom->addEventListener(TIMER, this, &BonusScreen::adding);
        pom->start();
        inti = 2;
    }
    pom2 = platform::Timer::create(kStepMs, 1);
    pom2->addEventListener(TIMER, this, &BonusScreen::visi);
    pom2->start();
    L1 = randomNumber(kFewestTicks, rules_.mostTicks);
    tm = platform::Timer::create(kStepMs, L1);
    tom = platform::Timer::create(kCueMs, 1);
    tom->addEventListener(TIMER, this, &BonusScreen::mymusic);
    tom->start();
    phase_ = Phase::Hopping;

    background->dispatchEventWith(TRIGGERED); // Hola, on the first entry only

    bonbon1->setVisible(false);
    bonbon->setVisible(false);
    textField1->setVisible(false);
    // On the first entry Hola has done this already: the cursor timer runs on unchanged and
    // the registrations stay single, but the timer gains a second completion handler.
    startCursor(&BonusScreen::hojam0);
    setVisible(true);
}

void BonusScreen::Hola() {
    bonbon1->setVisible(false);
    textField1->setVisible(false);
    background->removeEventListener(TRIGGERED, this, &BonusScreen::Hola);
    startCursor(&BonusScreen::endfirstloop);
}

void BonusScreen::startCursor(void (BonusScreen::*onLastTick)()) {
    tm->start();
    bonbon1->setLoop(false);
    tm->addEventListener(TIMER, this, &BonusScreen::hojam);
    tm->addEventListener(TIMER_COMPLETE, this, onLastTick);
    tm2 = platform::Timer::create(kPrizeTickMs, kPrizeTicks);
    listenToPrizeTimer();
    bonbon->addEventListener(TRIGGERED, this, &BonusScreen::runbon);
}

void BonusScreen::listenToPrizeTimer() {
    tm2->addEventListener(TIMER, this, &BonusScreen::hojam2);
    tm2->addEventListener(TIMER_COMPLETE, this, &BonusScreen::ho2);
}

void BonusScreen::adding() {
    auto tile = std::make_shared<platform::Sprite3D>();
    tile->setX(float(forx) + kTileCentreDx);
    tile->setY(float(fory) + kTileCentreDy);
    tile->setZ(kTileDepth);
    auto picture = std::make_shared<platform::Image>(Assets::getTexture("Bsingli"));
    picture->setPivotX(picture->width() / 2);
    picture->setPivotY(picture->height() / 2);
    tile->addChild(picture);
    addChild(tile);

    // Every tile holds the cursor back: its interval starts again, its count is kept.
    tm->setDelay(kHopMs);

    forx += kColumnStep;
    if (forx > kRightEdge && fory < kTileRowBelow) {
        fory = kTileRow1;
        forx = kTileLeft;
    } else if (forx > kRightEdge && fory == kTileRow1) {
        fory = kTileRow2;
        forx = kTileLeft;
    }
}

void BonusScreen::visi() {
    bonbon->setX(kCursorLeft);
    bonbon->setY(kCursorRows[0]);
    addChild(bonbon);
    bonbon->setVisible(true);
}

void BonusScreen::hojam() {
    addChild(bonbon);
    tm->setDelay(kHopMs);
    bonbon->setX(bonbon->x() + kColumnStep);
    if (bonbon->x() > kRightEdge) {
        // Off the end of a row: the start of the next one, from the last row back to the first.
        const float row = bonbon->y();
        bonbon->setX(kCursorLeft);
        bonbon->setY(row == kCursorRows[0]   ? kCursorRows[1]
                     : row == kCursorRows[1] ? kCursorRows[2]
                                             : kCursorRows[0]);
    }
}

void BonusScreen::hojam0() {
    startit();
}

void BonusScreen::startit() {
    bonbon->trigger();
}

void BonusScreen::endfirstloop() {
    bonbon->trigger();
}

void BonusScreen::runbon() {
    // One stop per entry. A touch that began on the cursor before it was hidden may still end
    // over it later; after the reveal it would start the clip, and so the reveal and the
    // hand-back, a second time.
    if (phase_ != Phase::Hopping) {
        return;
    }
    phase_ = Phase::Stopped;
    tm->stop();
    bonbon1->setX(bonbon->x() + kClipDx);
    bonbon1->setY(bonbon->y() + kClipDy);
    textField1->setX(bonbon1->x() + rules_.prizeTextDx);
    textField1->setY(bonbon1->y() + kTextDy);
    bonbon->setVisible(false);
    bonbon1->setVisible(true);
    bonbon1->setLoop(true); // a clip resting on its last frame starts again from its first
    tm2->start();
    listenToPrizeTimer(); // registered already: one registration each
    addChild(bonbon1);
}

void BonusScreen::hojam2() {
    bonbon1->play();
}

void BonusScreen::ho2() {
    // Kept for the rest of the run: on later entries the reveal comes one cycle after the stop.
    bonbon1->addEventListener(COMPLETE, this, &BonusScreen::onComplete);
}

void BonusScreen::onComplete() {
    if (phase_ != Phase::Stopped) {
        return;
    }
    phase_ = Phase::Revealed;
    tm2->stop();
    tomla = platform::Timer::create(kCueMs, rules_.jingleTicks);
    tomla->addEventListener(TIMER, this, &BonusScreen::myyeah);
    tomla->start();
    bonbon1->setLoop(false);
    textField1->setVisible(true);
    textField1->setText(std::to_string(B1));
    addChild(textField1);
    gog = platform::Timer::create(kHandBackMs, 1);
    gog->addEventListener(TIMER, this, &BonusScreen::gogli);
    gog->start();
}

void BonusScreen::mymusic() {
    rules_.music()->play(kCueMs, 1);
}

void BonusScreen::myyeah() {
    Assets::getSound("Yes")->play(rules_.jingleStartMs, rules_.jingleLoops);
}

void BonusScreen::gogli() {
    // First, so that the cash-register sound the game screen starts while handling the id plays.
    platform::Audio::stopAll();
    screenchange::NavigationEvent::send(*this, std::string(rules_.handBackId));
    phase_ = Phase::Hidden;
    setVisible(false);
}

void BonusScreen::disposeTemporarily() {
    setVisible(false);
}

void BonusScreen::disposeTemporarily2() {}

std::int32_t BonusScreen::randomNumber(std::int32_t lo, std::int32_t hi) {
    return std::int32_t(setimages::randomNumber(lo, hi));
}

} // namespace screen
