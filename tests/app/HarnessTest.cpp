// The harness itself: finding controls by name and tapping them at their centre.
#include "support/Headless.h"

#include "platform/display/Button.h"

#include <gtest/gtest.h>

namespace {

TEST(Harness, FindsAControlByNameAndTapsItAtItsCentre) {
    harness::Headless h;
    auto panel = h.stage().addChild(std::make_shared<platform::Sprite>());
    panel->setPosition(300, 200);
    auto button = panel->addChild(
        std::make_shared<platform::Button>(platform::Texture::solid(120, 60, 0xFF00FF00)));
    button->setPosition(40, 30);
    button->setName("probe");
    int triggered = 0;
    button->addEventListener(platform::events::TRIGGERED, [&](platform::Event&) { ++triggered; });

    ASSERT_EQ(h.find("probe"), button.get());
    EXPECT_EQ(h.find("absent"), nullptr);
    h.tap(*h.find("probe"));
    EXPECT_EQ(triggered, 1);
    h.tap(300 + 40 + 130, 200 + 30 + 30); // just right of it
    EXPECT_EQ(triggered, 1);
}

} // namespace
