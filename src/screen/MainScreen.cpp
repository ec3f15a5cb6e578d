// The base game screen's start sequence (logo, loading, start picture) and its scene.
#include "screen/MainScreen.h"

#include "assets/Assets.h"
#include "platform/assets/AssetLoader.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "screen/movingcontrols.h"
#include "screen/othertransisions.h"

#include <string>

namespace screen {
namespace {

// At one picture a second the logo stays up for as many seconds as the "wtv" series has pictures,
// and nothing is loaded before it ends.
constexpr double kLogoFps = 1;
constexpr float kLogoWidth = 600, kLogoHeight = 50;
constexpr float kLogoX = 420, kLogoY = 500;
constexpr double kSettleMs = 1000; // twice: the start picture hides 2000 ms after the load
constexpr float kButtonWidth = 220, kButtonHeight = 120;
constexpr float kButtonGap = 20;
constexpr float kTextWidth = 250, kTextHeight = 100;
constexpr float kHoldButtonExtraHeight = 200;
constexpr float kReelY = 165;
constexpr float kRecordWidth = 220, kRecordHeight = 65;
constexpr float kResetWidth = 250, kResetHeight = 120;

// Across the stage, the dark opening inside a display's frame in the cabinet picture
// "Background". The counters' boxes are wider than their frames (and the coins box reaches the
// nudges frame), so numbers that must shrink are fitted to the opening instead, as the top
// game's boxes, which are their openings, fit theirs.
struct Opening {
    // Measured from the left edge of the stage, not of the text box; counterText converts it.
    float left, width;
};
constexpr Opening kRecordOpening{56, 238};
constexpr Opening kPointsOpening{326, 238};
constexpr Opening kCoinsOpening{584, 232};
constexpr Opening kNudgesOpening{830, 232};

platform::TextFormat yellowFont() {
    return {"font", 70, MainScreen::YELLOW, platform::HAlign::Center, platform::VAlign::Center};
}

platform::TextFormat whiteFont() {
    return {"font2", 75, MainScreen::WHITE, platform::HAlign::Center, platform::VAlign::Center};
}

// A push button with its up, down and disabled pictures, sized and placed later.
std::shared_ptr<platform::Button> pictureButton(const platform::AssetLoader& assets,
                                                std::string_view up, std::string_view down,
                                                std::string_view disabled) {
    // The empty string leaves the button without a caption, and the null picture leaves one
    // optional state without a picture of its own.
    return std::make_shared<platform::Button>(assets.getTexture(up), "", assets.getTexture(down),
                                              nullptr, assets.getTexture(disabled));
}

// A transparent button over a reel window: the picture "Teni", 200 pixels taller.
std::shared_ptr<platform::Button> reelButton(const platform::AssetLoader& assets, float x,
                                             float y) {
    // Full transparency is separate from the visible flag, which InitScene uses to hide one of the
    // two sets of these buttons.
    auto picture = assets.getTexture("Teni");
    auto button = std::make_shared<platform::Button>(picture);
    button->setWidth(float(picture->width()));
    button->setHeight(float(picture->height()) + kHoldButtonExtraHeight);
    button->setAlpha(0);
    button->setPosition(x, y);
    return button;
}

std::shared_ptr<platform::Image> picture(const platform::AssetLoader& assets, std::string_view key,
                                         float x, float y) {
    auto image = std::make_shared<platform::Image>(assets.getTexture(key));
    image->setPosition(x, y);
    return image;
}

std::shared_ptr<platform::TextField> counterText(platform::TextFormat format, float x, float y,
                                                 std::string text, Opening frame) {
    auto field = std::make_shared<platform::TextField>(kTextWidth, kTextHeight, std::move(text),
                                                       std::move(format));
    field->setShrinkToFit(true); // nine digits and a sign stay on one line inside the frame
    // The fit range counts from the box's own left edge, so the opening's stage position is
    // shifted by x. The points box at 320 with its opening at 326 gets a range from 6 to 244
    // within its 250 pixels. Boxes placed from the bar's width still meet their frames this way:
    // at x 575 the coins range would start at 9.
    field->setFitRange(frame.left - x, frame.width);
    field->setPosition(x, y);
    return field;
}

std::shared_ptr<objects::Orange1> blinkSprite(float x, float y) {
    auto sprite = std::make_shared<objects::Orange1>();
    sprite->setPosition(x, y);
    sprite->setVisible(false);
    return sprite;
}

} // namespace

// Builds only what the logo needs; controls, texts and reels do not exist until Init. The chain
// runs from the clip's COMPLETE to onon, from there through the loader's progress calls to Init,
// and then over two timers to the hidden start picture. The asset list is queued here, but loading
// waits for onon.
MainScreen::MainScreen() : deactivation_(*this, [this] { onExit(); }) {
    assets = std::make_shared<platform::AssetLoader>();
    assets->enqueue(Assets::all());

    c1 = std::make_shared<platform::MovieClip>(Assets::getAtloso()->textures("wtv"), kLogoFps);
    c1->setWidth(kLogoWidth);
    c1->setHeight(kLogoHeight);
    c1->setPosition(kLogoX, kLogoY);
    // Played once, so that the end of the logo starts the loading a single time.
    c1->setLoop(false);
    platform::Clock::main().juggler().add(c1);
    addChild(c1);
    c1->setCurrentFrame(0);
    c1->play();

    // Made without a listener, because onTimer needs a weak reference to this screen, and that is
    // still empty while the constructor runs: a listener attached here would take the screen for
    // gone and do nothing.
    loadtm = platform::Timer::create(kSettleMs, 1);
    c1->addEventListener(platform::events::COMPLETE, this, &MainScreen::onon);
    othertransisions::RegisterDefaults();
    // A repeat count of 0 means ticking without end once started; it is not started here.
    nm = platform::Timer::create(100, 0);
}

// The juggler and the logo clip are shared objects that can outlast the screen, so their ties to
// it are cut here. The matrix is tested first because a screen destroyed before Init ran has none.
MainScreen::~MainScreen() {
    auto& juggler = platform::Clock::main().juggler();
    juggler.remove(assets.get());
    juggler.remove(c1.get());
    c1->removeEventListener(platform::events::COMPLETE, this, &MainScreen::onon);
    if (wheelmatrix) {
        wheelmatrix->removeEventListener(block::EVENT_END_ROTATION, this,
                                         &MainScreen::onMatrixStopped);
    }
}

void MainScreen::onon() {
    // Taken from Assets directly, since the loader has loaded nothing yet, and made before
    // loadQueue because the progress callback puts it on display.
    background00 = std::make_shared<platform::Button>(Assets::getTexture("Startimg"));
    assets->loadQueue([this](double ratio) { onLoadProgress(ratio); });
    platform::Clock::main().juggler().add(assets);
}

// Each call below 1 only keeps the start picture up; the call that reaches 1 builds the whole
// game, which needs the loaded textures.
void MainScreen::onLoadProgress(double ratio) {
    if (ratio < 1) {
        addChild(background00);
        background00->setScaleWhenDown(1);
        return;
    }
    onTimer(*loadtm, platform::events::TIMER_COMPLETE, [this] { loadingsend(); });
    loadtm->start();
    Init();
    // Added again after Init so that it lies above the scene children Init has just added and
    // covers them until loadingsend2 hides it.
    addChild(background00);
}

void MainScreen::loadingsend() {
    // Takes the place of the timer whose completion is running now, and so gives the second of the
    // two waits.
    loadtm = platform::Timer::create(kSettleMs, 1);
    onTimer(*loadtm, platform::events::TIMER_COMPLETE, [this] { loadingsend2(); });
    loadtm->start();
}

void MainScreen::loadingsend2() {
    background00->setVisible(false);
}

// The order matters: fonts come before the texts that name them, reel pictures before buildReels,
// and controls before InitScene, which places them and sets their state. restore comes last, when
// the controls and counter texts it may touch exist.
void MainScreen::Init() {
    registerGameFonts();
    buildReelPictures();
    buildControls();
    InitScene();
    bet100->setVisible(true);
    bet50->setVisible(false);

    // This button, the reset button and the half-transparent background are prepared here but not
    // put on display by Init.
    savehigh = std::make_shared<platform::Button>(assets->getTexture("newsave"));
    savehigh->setWidth(kRecordWidth);
    savehigh->setHeight(kRecordHeight);
    savehigh->setPosition(60, 50);
    savehigh->addEventListener(platform::events::TRIGGERED, this, &MainScreen::saveme);
    newreset = std::make_shared<platform::Button>(assets->getTexture("newreset"));
    newreset->setWidth(kResetWidth);
    newreset->setHeight(kResetHeight);
    newreset->addEventListener(platform::events::TRIGGERED, this, &MainScreen::resetgamenow);
    background2 = std::make_shared<platform::Image>(assets->getTexture("Background"));
    background2->setAlpha(0.5f);

    help = std::make_unique<objects::HelpHost>(*this, assets, background00->width());
    restore();
}

// The left series sets the count, and picture k must mean the same on all three reels. A shorter
// middle or right series makes at() throw: with 12 left and 11 middle pictures it fails at k = 11.
// Surplus pictures in those two are ignored.
void MainScreen::buildReelPictures() {
    const auto left = assets->getTextures("icons");
    const auto middle = assets->getTextures("kcons");
    const auto right = assets->getTextures("jcons");
    for (std::size_t k = 0; k < left.size(); ++k) {
        icons.push_back(left[k]);
        icons1.push_back(middle.at(k));
        icons2.push_back(right.at(k));
    }
}

void MainScreen::buildControls() {
    const auto& a = *assets;
    background = picture(a, "Background", 0, 0);
    h1 = picture(a, "Ho1", 85, 440);
    h2 = picture(a, "Ho1", 430, 440);
    h3 = picture(a, "Ho1", 770, 440);
    S1 = picture(a, "S1", 405, 130);
    S2 = picture(a, "S2", 395, 125);
    S3 = picture(a, "S3", 420, 125);

    // Both sets of reel buttons share these places. The teni set starts hidden, and the toni set
    // is added later and so lies above it.
    const std::array<float, 3> reelButtonX{85, 440, 810};
    teni1 = reelButton(a, reelButtonX[0], 190);
    teni2 = reelButton(a, reelButtonX[1], 190);
    teni3 = reelButton(a, reelButtonX[2], 190);
    toni1 = reelButton(a, reelButtonX[0], 190);
    toni2 = reelButton(a, reelButtonX[1], 190);
    toni3 = reelButton(a, reelButtonX[2], 190);
    for (const auto& hold : {teni1, teni2, teni3}) {
        hold->setScaleWhenDown(1);
        hold->setColor(WHITE);
    }
    // The reel number passed on counts from 0, as in controller().
    teni1->addEventListener(platform::events::TRIGGERED,
                            [this](platform::Event&) { onHoldTouched(0); });
    teni2->addEventListener(platform::events::TRIGGERED,
                            [this](platform::Event&) { onHoldTouched(1); });
    teni3->addEventListener(platform::events::TRIGGERED,
                            [this](platform::Event&) { onHoldTouched(2); });
    toni1->addEventListener(platform::events::TRIGGERED, this, &MainScreen::Tonir1);
    toni2->addEventListener(platform::events::TRIGGERED, this, &MainScreen::Tonir2);
    toni3->addEventListener(platform::events::TRIGGERED, this, &MainScreen::Tonir3);

    boni = blinkSprite(190, 468);
    boni1 = blinkSprite(534, 468);
    boni2 = blinkSprite(874, 468);

    bet = pictureButton(a, "Spinbtn1", "Spinbtn01", "Spinbtnbetoff");
    line27 = pictureButton(a, "line27", "line27on", "line27off");
    infi = pictureButton(a, "Spinbtn2", "newinfoon", "newinfooff");
    rnfi = pictureButton(a, "Spinbtn03", "newriskon", "newriskoff");
    spin_btn = pictureButton(a, "Spinbtn", "Spinbtn0", "Spinbtnoff");
    // One common size whatever the pictures measure, because layOutBottomRow computes its spacing
    // from these constants.
    for (const auto& button : {bet, line27, infi, rnfi, spin_btn}) {
        button->setWidth(kButtonWidth);
        button->setHeight(kButtonHeight);
    }
    for (const auto& button : {spin_btn, rnfi, line27}) {
        button->setScaleWhenDown(1);
    }
    line27->setEnabled(false);
    rnfi->setEnabled(false);
    bet->addEventListener(platform::events::TRIGGERED, this, &MainScreen::onBetTouched);
    line27->addEventListener(platform::events::TRIGGERED, this, &MainScreen::changeline27);
    infi->addEventListener(platform::events::TRIGGERED, this, &MainScreen::informer);
    rnfi->addEventListener(platform::events::TRIGGERED, this, &MainScreen::paying);
    // The listener stays the same for the button's whole life; what a touch does is chosen by
    // spinAction_ in onSpinTouched.
    spin_btn->addEventListener(platform::events::TRIGGERED, this, &MainScreen::onSpinTouched);

    bet100 = picture(a, "Bet100", 1075, 26);
    bet50 = picture(a, "Bet50", 1060, 22);
}

void MainScreen::InitScene() {
    // Set before the texts are made, since two of them take their first content from these
    // counters. Coins and record start equal, so the coins do not yet exceed the record.
    l = kStartCoins;
    lol = 0;
    highs = kStartCoins;

    // The counter texts stand in the top bar, placed from the width of the bar's layout
    // picture, which is measured only.
    const float c = float(assets->getTexture("container.png")->width());
    creditxt = counterText(yellowFont(), 320, 30, "0", kPointsOpening);
    nudgetxt = counterText(yellowFont(), c + 170, 30, "0", kNudgesOpening);
    wintxt = counterText(whiteFont(), 50, 30, wholeText(highs), kRecordOpening);
    m_TextField = counterText(whiteFont(), c - 75, 30, wholeText(l), kCoinsOpening);

    for (const auto& hidden : {S1, S2, S3, h1, h2, h3}) {
        hidden->setVisible(false);
    }
    for (const auto& hidden : {teni1, teni2, teni3}) {
        hidden->setVisible(false);
    }
    showBlinkSprites(false);
    rnfi->setVisible(true);
    infi->setVisible(true);
    spin_btn->setEnabled(true);
    line27->setVisible(true);
    line27->setAlpha(1);

    // Must run before addSceneChildren, whose children would change the measured size. The reels
    // must be built before it too, as the matrix is one of those children.
    layOutBottomRow();
    buildReels();
    addSceneChildren();
    line27->setEnabled(false);
}

void MainScreen::layOutBottomRow() {
    // The bottom row hangs from the lower right corner of what the screen holds now: the start
    // picture over the logo.
    const float w = width();
    const float h = height();
    // Each place derives from its right neighbour: spin at w - 310, bet at w - 550, rnfi at w -
    // 790 and line27 at w - 1030. The spin button ends 90 pixels from the right edge, matching the
    // 90 pixels left of infi.
    spin_btn->setPosition(w - 310, h - kButtonHeight);
    const float rowY = spin_btn->y();
    bet->setPosition(spin_btn->x() - kButtonGap - kButtonWidth, rowY);
    rnfi->setPosition(bet->x() - kButtonGap - kButtonWidth, rowY);
    line27->setPosition(rnfi->x() - kButtonGap - kButtonWidth, rowY);
    infi->setPosition(90, rowY);
}

// Each reel gets its own movingcontrols, the type that controller() relies on. The third reel has
// no field here and is reached through the matrix.
void MainScreen::buildReels() {
    wheel = std::make_shared<setimages>(TOTAL_ROW, icons, 0);
    wheel->rotation_handler = std::make_shared<movingcontrols>(*wheel);
    wheel1 = std::make_shared<setimages>(TOTAL_ROW, icons1, 0);
    wheel1->rotation_handler = std::make_shared<movingcontrols>(*wheel1);
    auto third = std::make_shared<setimages>(TOTAL_ROW, icons2, 0);
    third->rotation_handler = std::make_shared<movingcontrols>(*third);

    const float w = wheel->width();
    // Only the first reel has a fixed place; the others follow from its width. For a width of 200
    // they stand at 391 and 701, a step of 310.
    wheel->setPosition(float(146 + ICON_OFFSET_X - 203), kReelY);
    wheel1->setPosition(w + 191, kReelY);
    third->setPosition(2 * w + 301, kReelY);

    wheelmatrix = std::make_shared<block>(wheel, wheel1, third);
    // Registered once for all kinds of rotation; setEndHandler chooses what the next stop does, so
    // a handler must be set from the start.
    wheelmatrix->addEventListener(block::EVENT_END_ROTATION, this, &MainScreen::onMatrixStopped);
    setEndHandler(EndHandler::onEndRotation1);
}

void MainScreen::addSceneChildren() {
    // Later entries cover earlier ones: the reels lie over the cabinet picture, and the hold
    // pictures, buttons and texts over the reels.
    const std::vector<platform::DisplayObjectPtr> bottomToTop{
        background,  wheelmatrix, h1,     h2,    h3,    S1,       S2,
        S3,          teni1,       teni2,  teni3, toni1, toni2,    toni3,
        m_TextField, nudgetxt,    wintxt, boni,  boni1, boni2,    bet,
        line27,      bet100,      bet50,  infi,  rnfi,  spin_btn, creditxt};
    for (const auto& child : bottomToTop) {
        addChild(child);
    }
}

// There is no default branch, so a new SpinAction without a case here would leave the button
// without effect.
void MainScreen::onSpinTouched() {
    switch (spinAction_) {
    case SpinAction::spin:
        return spin();
    case SpinAction::spin2:
        return spin2();
    case SpinAction::hold1:
        return hold1();
    case SpinAction::hold2:
        return hold2();
    case SpinAction::hold3:
        return hold3();
    case SpinAction::hold12:
        return hold12();
    case SpinAction::hold13:
        return hold13();
    case SpinAction::hold23:
        return hold23();
    case SpinAction::hold123:
        return hold123();
    case SpinAction::runer:
        return runer();
    }
}

void MainScreen::onMatrixStopped() {
    if (endHandler_ == EndHandler::onEndRotation1231) {
        return onEndRotation1231(); // a pause: no money moves
    }
    // Named so that it lives until this method returns and spans the whole handler; an unnamed
    // result would be destroyed before the switch. The pause is left out above because it settles
    // nothing.
    const auto settled = settle_.step();
    switch (endHandler_) {
    case EndHandler::onEndRotation:
        onEndRotation();
        break;
    case EndHandler::onEndRotation1:
        onEndRotation1();
        break;
    case EndHandler::onEndRotationnudge:
        onEndRotationnudge();
        break;
    // Already dealt with above; listed so that the switch names this value too.
    case EndHandler::onEndRotation1231:
        break;
    }
}

// Takes 0 to 2 and needs the matrix, so it can be used only after buildReels. Any other number
// throws in at(), even -1, which becomes a huge index. The cast is unchecked: a reel given another
// kind of handler would break it.
movingcontrols& MainScreen::controller(int reel) const {
    return static_cast<movingcontrols&>(
        *wheelmatrix->wheels().at(std::size_t(reel))->rotation_handler);
}

void MainScreen::onTimer(platform::Timer& timer, std::string_view type, std::function<void()> fn) {
    // A weak reference, because a running timer can outlive the screen: the callback then does
    // nothing, and the timer does not keep the screen alive. It requires a screen already owned by
    // a shared pointer, so the constructor cannot use this method.
    std::weak_ptr<platform::EventDispatcher> screen = weak_from_this();
    timer.addEventListener(type, [screen, fn = std::move(fn)](platform::Event&) {
        if (!screen.expired()) {
            fn();
        }
    });
}

// Plays the sound at each tick, with the first gap apart from the later ones: a delay of 1280, 3
// ticks and a next delay of 270 play at about 1280, 1550 and 1820 ms. A negative next delay keeps
// the first gap throughout. A tick count of 0 would play without end.
std::shared_ptr<platform::Timer> MainScreen::soundTimer(double delayMs, int ticks,
                                                        std::string_view key, double startMs,
                                                        int loops, double nextDelayMs) {
    auto timer = platform::Timer::create(delayMs, ticks);
    // Held weakly, since a listener owning its own timer would form a cycle that is never freed.
    // It also ties the new delay to this timer, whatever the caller's field holds by then.
    std::weak_ptr<platform::Timer> self = timer;
    // The key is copied into a string because the caller's view may be gone when the timer ticks.
    onTimer(*timer, platform::events::TIMER, [=, this, key = std::string(key)] {
        play(key, startMs, loops);
        if (auto running = self.lock(); running && nextDelayMs >= 0) {
            running->setDelay(nextDelayMs);
        }
    });
    timer->start();
    return timer;
}

void MainScreen::play(std::string_view key, double startMs, int loops) {
    assets->getSound(key)->play(startMs, loops);
}

} // namespace screen
