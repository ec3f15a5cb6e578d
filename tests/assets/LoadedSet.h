#pragma once
// The whole registry loaded once through the platform's asset loader, shared by the tests of
// one binary (loading it is the slow part).

#include "assets/EmbeddedAssets.h"
#include "platform/assets/AssetLoader.h"

#include <gtest/gtest.h>

#include <memory>

namespace assettests {

// The loader after a complete load of registryAssets(); fails the test if it never finishes.
inline const platform::AssetLoader& loadedRegistry() {
    static const std::shared_ptr<platform::AssetLoader> loader = [] {
        auto l = std::make_shared<platform::AssetLoader>();
        l->enqueue(registryAssets());
        bool complete = false;
        l->loadQueue([&](double ratio) { complete = ratio >= 1.0; });
        for (int frame = 0; frame < 100000 && !l->finished(); ++frame)
            l->advanceTime(1.0 / 60);
        EXPECT_TRUE(complete && !l->failed());
        return l;
    }();
    return *loader;
}

} // namespace assettests
