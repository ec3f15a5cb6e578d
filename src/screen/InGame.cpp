// The top game screen's construction: fonts, easing curves, its own asset loader, and the
// controls, sprites and reel pictures that Init builds once the load has completed.
#include "screen/InGame.h"

#include "objects/HelpHost.h"
#include "objects/SymbolSprites.h"
#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/othertransisions.h"

#include <algorithm>
#include <stdexcept>

namespace screen {
namespace {

constexpr float kButtonWidth = 220;
constexpr float kButtonHeight = 120;

// The entry of a per-line array for the line with that code; an empty value for no such line.
template <class T>
const T& byCode(const std::array<T, ingame::kLines>& lines, std::string_view code) {
    // Static because a reference is returned: an ordinary local would be gone before the caller
    // read it.
    static const T none{};
    const int index = ingame::lineIndex(code);
    // The negative index must be caught before the cast, which would turn it into a huge unsigned
    // subscript.
    return index < 0 ? none : lines[std::size_t(index)];
}

// Makes a separate object for each cell, so that each can be placed and animated on its own.
template <class Sprite> InGame::Family makeFamily() {
    InGame::Family family;
    for (auto& sprite : family) {
        sprite = std::make_shared<Sprite>();
    }
    return family;
}

} // namespace

InGame::InGame() : deactivation_(*this, [this] { onExit(); }) {
    registerGameFonts();
    othertransisions::RegisterDefaults();
    // BLACKBOX() is called inside the lambdas, so the engine is reached when a result is drawn,
    // not while the screen is constructed.
    outcomes.spin = [](const Stake& s) { return BLACKBOX().getTopGameSpinResults(s); };
    outcomes.bonus = [](const Stake& s) { return BLACKBOX().getTopGameBonusResults(s); };
    // Init reads assets, so the completion callback must not run until this assignment is done.
    assets = loadOwnAssets([this] { Init(); });
}

InGame::~InGame() {
    // The completion callback holds a bare this, so the loader leaves the main juggler before the
    // screen goes.
    platform::Clock::main().juggler().remove(assets.get());
}

void InGame::Init() {
    // A repeated completion would append the reel pictures again and replace the controls already
    // wired, so only the first one builds.
    if (built_) {
        return;
    }
    newsave = platform::Store::open("tarvelinapp");
    buildButtons();
    buildSprites();
    buildReelPictures();
    background = std::make_shared<platform::Image>(assets->getTexture("Backgroundii"));
    container = std::make_shared<platform::Image>(assets->getTexture("container.png"));
    bet100 = std::make_shared<platform::Image>(assets->getTexture("Bet1002"));
    bet200 = std::make_shared<platform::Image>(assets->getTexture("Bet200"));
    help = std::make_unique<objects::HelpHost>(*this, assets, background->width());
    // Set once the controls exist but before InitScene, because setControls does nothing while
    // this is false.
    built_ = true;
    InitScene();
}

void InGame::buildButtons() {
    const auto button = [this](std::string name, std::string_view up, std::string_view down,
                               std::string_view disabled) {
        auto b =
            std::make_shared<platform::Button>(assets->getTexture(up), "", assets->getTexture(down),
                                               nullptr, assets->getTexture(disabled));
        // A scale of 1 keeps the button at full size while pressed; the down texture alone shows
        // the touch.
        b->setScaleWhenDown(1);
        b->setWidth(kButtonWidth);
        b->setHeight(kButtonHeight);
        b->setName(std::move(name));
        return b;
    };
    spin_btn = button("spin_btn", "Spinbtn", "Spinbtn0", "Spinbtnoff");
    bet = button("bet", "Spinbtn1", "Spinbtn01", "Spinbtnbetoff");
    rnfi = button("rnfi", "Spinbtn03", "newriskon", "newriskoff");
    line = button("line", "line", "lineon", "lineoff");
    infi = button("infi", "Spinbtn2", "newinfoon", "newinfooff");

    using platform::events::TRIGGERED;
    spin_btn->addEventListener(TRIGGERED, this, &InGame::spin);
    // bet1 starts at 100, so the first handler is the one that raises the stake.
    bet->addEventListener(TRIGGERED, this, &InGame::click1);
    rnfi->addEventListener(TRIGGERED, this, &InGame::paying);
    line->addEventListener(TRIGGERED, this, &InGame::changeline);
    infi->addEventListener(TRIGGERED, this, &InGame::informer);
}

void InGame::buildSprites() {
    boni = makeFamily<objects::bonuslight>();
    loni = makeFamily<objects::limons>();
    koni = makeFamily<objects::kinos>();
    soni = makeFamily<objects::starberry>();
    oboni = makeFamily<objects::oberg>();
    goni = makeFamily<objects::grapes>();
    gggoni = makeFamily<objects::bell>();
    ggoni = makeFamily<objects::leaf>();
    // The one family that familyOf does not return; the eight above each belong to an animated
    // symbol.
    iboni = makeFamily<objects::Orange1>();
}

void InGame::buildReelPictures() {
    const auto left = assets->getTextureNames("icons");
    const auto middle = assets->getTextureNames("kcons");
    const auto right = assets->getTextureNames("jcons");
    // A reel lands on pictures up to 25 (reel position 23 plus 2).
    constexpr std::size_t kLeastPictures = 26;
    // The left list sets the count for all three reels, so one index is valid in each vector. With
    // 26 "icons", 25 "kcons" throw, while 30 pass and the last four go unused. The check comes
    // before the first push_back, so a failure leaves the vectors empty.
    if (left.size() < kLeastPictures || middle.size() < left.size() || right.size() < left.size()) {
        throw std::logic_error("InGame: the reel pictures \"icons\", \"kcons\" and \"jcons\" "
                               "need at least 26 each, and as many \"kcons\" and \"jcons\" as "
                               "\"icons\"");
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        icons.push_back(assets->getTexture(left[i]));
        icons1.push_back(assets->getTexture(middle[i]));
        icons2.push_back(assets->getTexture(right[i]));
    }
}

void InGame::setControls(bool enabled) {
    // The button pointers are null until Init has run, so an earlier call has to stop here.
    if (!built_) {
        return;
    }
    // infi is left out, so the help button keeps its state while the others are switched off.
    for (const auto& control : {spin_btn, bet, rnfi, line}) {
        control->setEnabled(enabled);
    }
}

bool InGame::reelsTurning() const {
    // Before the reels are built there is nothing to turn, which counts as standing still.
    if (!wheelmatrix) {
        return false;
    }
    const auto& wheels = wheelmatrix->wheels();
    // One moving reel is enough: with two reels stable and the third not, the result is still
    // true.
    return std::any_of(wheels.begin(), wheels.end(),
                       [](const auto& reel) { return reel->state != setimages::_STABLE_; });
}

bool InGame::idleInPlay() const {
    return inPlay_ && !reelsTurning();
}

bool InGame::mayEnableControls() const {
    return built_ && idleInPlay();
}

void InGame::enableControls() {
    // A request that comes too early is dropped, not queued, so the controls stay as they are
    // until a later call finds the reels standing.
    if (mayEnableControls()) {
        setControls(true);
    }
}

// Returns the member itself, not a copy, so whatever the caller does to the array acts on the
// screen's own sprites.
InGame::Family& InGame::familyOf(ingame::Animated symbol) {
    switch (symbol) {
    case ingame::Animated::Lemon:
        return loni;
    case ingame::Animated::Cherry:
        return boni;
    case ingame::Animated::Orange:
        return koni;
    case ingame::Animated::Strawberry:
        return soni;
    case ingame::Animated::Plum:
        return oboni;
    case ingame::Animated::Grape:
        return goni;
    case ingame::Animated::Bell:
        return gggoni;
    // Shamrock leaves the switch for the final return, which also gives the function a result for
    // a value outside the enumeration.
    case ingame::Animated::Shamrock:
        break;
    }
    return ggoni;
}

// An unknown code gives an empty string too, so an empty result alone does not prove that no spin
// has been made.
const std::string& InGame::iconiOf(std::string_view code) const {
    return byCode(iconiLines, code);
}

// The result is a null pointer for an unknown code or a timer not yet made, so test it before use.
const InGame::TimerPtr& InGame::tlimogOf(std::string_view code) const {
    return byCode(tlimog, code);
}

const InGame::TimerPtr& InGame::tlimoggOf(std::string_view code) const {
    return byCode(tlimogg, code);
}

} // namespace screen
