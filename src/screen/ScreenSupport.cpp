/*
 * Gives the screens their shared building blocks: slides, sound cues and asset loading that run on
 * the platform's clock and timers, a deactivation hook that follows its owner on and off the
 * stage, and the arithmetic of the counters. SettleSteps counts nested steps and calls the save
 * when the outermost one closes, so a payment inside a larger step adds no write. Counter sums
 * pass through wholeInt32, which clamps instead of overflowing.
 */
#include "screen/ScreenSupport.h"

#include "assets/Assets.h"
#include "assets/EmbeddedAssets.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DecodeCache.h"
#include "platform/display/Stage.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace screen {

std::shared_ptr<platform::Tween> slideTo(platform::DisplayObject& screen, float y,
                                         double delaySeconds, std::function<void()> onComplete) {
    // The tween may outlast the screen, so it holds only a weak reference; once the screen is
    // gone, the setter and the completion do nothing.
    std::weak_ptr<platform::DisplayObject> target = screen.self();
    auto tween = std::make_shared<platform::Tween>(kSlideSeconds, "easeIn");
    tween->animate(
        [target] {
            auto s = target.lock();
            return s ? double(s->y()) : 0.0;
        },
        [target](double v) {
            if (auto s = target.lock()) {
                s->setY(float(v));
            }
        },
        y);
    tween->setDelay(delaySeconds);
    if (onComplete) {
        tween->onComplete([target, done = std::move(onComplete)] {
            if (!target.expired()) {
                done();
            }
        });
    }
    platform::Clock::main().juggler().add(tween);
    return tween;
}

std::shared_ptr<platform::Timer> soundCue(std::shared_ptr<platform::AssetLoader> loader,
                                          std::string key, double delayMs, double startMs,
                                          int loops) {
    auto timer = platform::Timer::create(delayMs, 1);
    // The listener shares ownership of the loader, which therefore lives at least as long as the
    // listener; the key is looked up at the tick, not at this call.
    timer->addEventListener(platform::events::TIMER,
                            [loader = std::move(loader), key = std::move(key), startMs, loops](
                                platform::Event&) { loader->getSound(key)->play(startMs, loops); });
    timer->start();
    return timer;
}

std::shared_ptr<platform::AssetLoader> loadOwnAssets(std::function<void()> onLoaded) {
    auto loader = std::make_shared<platform::AssetLoader>();
    loader->enqueue(Assets::all());
    // The callback receives the progress, and onLoaded must hold a callable, as it is called
    // without a test.
    loader->loadQueue([done = std::move(onLoaded)](double ratio) {
        if (ratio >= 1) {
            done();
        }
    });
    platform::Clock::main().juggler().add(loader);
    return loader;
}

// An owner already on the stage gets no hook until it is added again. The owner must outlive this
// object, whose destructor still uses it.
DeactivationListener::DeactivationListener(platform::DisplayObject& owner,
                                           std::function<void()> onExit)
    : owner_(owner), onExit_(std::move(onExit)) {
    owner_.addEventListener(platform::events::ADDED_TO_STAGE, this, &DeactivationListener::attach);
    owner_.addEventListener(platform::events::REMOVED_FROM_STAGE, this,
                            &DeactivationListener::detach);
}

DeactivationListener::~DeactivationListener() {
    detach();
    owner_.removeEventListener(platform::events::ADDED_TO_STAGE, this,
                               &DeactivationListener::attach);
    owner_.removeEventListener(platform::events::REMOVED_FROM_STAGE, this,
                               &DeactivationListener::detach);
}

void DeactivationListener::attach() {
    // Drops an earlier registration, so a repeated attach does not run onExit twice per
    // deactivation.
    detach();
    if (auto* stage = owner_.stage()) {
        stage_ = stage->self();
        stage->addEventListener(platform::events::DEACTIVATE,
                                platform::ListenerKey::of(this, &DeactivationListener::attach),
                                [this](platform::Event&) { onExit_(); });
    }
}

void DeactivationListener::detach() {
    // A stage that is being destroyed has expired and needs no unregistering.
    if (auto stage = stage_.lock()) {
        stage->removeEventListener(platform::events::DEACTIVATE,
                                   platform::ListenerKey::of(this, &DeactivationListener::attach));
    }
    stage_.reset();
}

void SettleSteps::open() {
    ++depth_;
    // Set by every step, so a step opened after an early flush still leads to a save at the close.
    due_ = true;
}

void SettleSteps::close() {
    if (--depth_ == 0) {
        flush();
    }
}

void SettleSteps::flush() {
    if (due_) {
        // Both flags are cleared before the save: MainScreen::writeCounters skips the counters
        // while a play is in flight, and a cleared due_ keeps the closing step from saving again.
        due_ = false;
        inFlight_ = false;
        save_();
    }
}

std::int32_t wholeInt32(double value) {
    // NaN would pass through clamp, and converting it to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::trunc(std::clamp(value, lo, hi)));
}

std::int64_t wholeInt64(double value) {
    constexpr double kLimit = 9.2e18; // just inside the range of a signed 64-bit integer
    if (std::isnan(value)) {
        return 0;
    }
    return std::int64_t(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

std::string wholeText(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    char text[64];
    // Truncated first because %.0f rounds: 99.7 reads 99, not 100.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
    return text;
}

void registerGameFonts() {
    const auto fonts = gameFonts();
    for (const auto& descriptor : fonts) {
        if (descriptor.kind != platform::AssetKind::BitmapFontXml) {
            continue;
        }
        for (const auto& sheet : fonts) {
            // A descriptor whose picture is not in the set registers nothing.
            if (sheet.key != descriptor.imageKey) {
                continue;
            }
            auto picture = platform::DecodeCache::picture(sheet.bytes, std::string(sheet.key));
            platform::TextField::registerBitmapFont(
                platform::BitmapFont::fromXml(picture, descriptor.bytes, descriptor.key),
                descriptor.key == "FontXml" ? "font" : "font2");
        }
    }
}

std::int32_t addCounters(std::int32_t a, std::int32_t b) {
    // The sum is formed in 64 bits, so 2147483647 + 1 reaches wholeInt32 intact and is held at
    // 2147483647.
    return wholeInt32(double(std::int64_t(a) + std::int64_t(b)));
}

bool transferOneBlock(double& coins, std::int32_t& points) {
    // Exactly 10000 points stay put; 10001 leave 1, and 25000 need two calls to come down to 5000.
    if (points <= kTransferBlock) {
        return false;
    }
    coins += kTransferBlock;
    points -= kTransferBlock;
    return true;
}

} // namespace screen
