// The registry's getters: one object per key, built on first request, and clear errors for a
// key that is unknown or of another kind.

#include "assets/Assets.h"
#include "LoadedSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::AssetError;

TEST(Assets, GettersReturnTheSameObjectForTheSameKey) {
    const auto startimg = Assets::getTexture("Startimg");
    ASSERT_NE(startimg, nullptr);
    EXPECT_EQ(Assets::getTexture("Startimg"), startimg);
    EXPECT_NE(Assets::getTexture("wtvlo"), startimg);
    const auto yes = Assets::getSound("Yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(Assets::getSound("Yes"), yes);
    EXPECT_EQ(Assets::getAtloso(), Assets::getAtloso());
}

TEST(Assets, AnAtlasTakesItsPictureThroughTheTextureCache) {
    // Atlas 1 asked first: its picture is then the cached texture of its key.
    const auto atlas1 = Assets::getAtlos();
    EXPECT_EQ(Assets::getTexture("AtlasTextureGame1"), atlas1->picture());
    EXPECT_FALSE(atlas1->names("orangs").empty());
    // Atlas 2's texture asked first: the atlas reuses it.
    const auto picture2 = Assets::getTexture("AtlasTextureGame2");
    EXPECT_EQ(Assets::getAtloso()->picture(), picture2);
    EXPECT_FALSE(Assets::getAtloso()->names("wtv").empty());
}

TEST(Assets, UnknownKeysAndKeysOfAnotherKindRaiseErrorsNamingTheKey) {
    struct Case {
        const char* key;
        bool sound;
    };
    for (const Case& c : {Case{"Vosk", false}, Case{"AtlasXmlGame1", false}, Case{"nothing", false},
                          Case{"Startimg", true}, Case{"", true}}) {
        try {
            if (c.sound)
                Assets::getSound(c.key);
            else
                Assets::getTexture(c.key);
            ADD_FAILURE() << "no error for \"" << c.key << "\"";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""),
                      std::string::npos)
                << e.what();
        }
    }
    // A failed request caches nothing: the right getter still builds the entry.
    EXPECT_NE(Assets::getSound("Vosk"), nullptr);
}

TEST(Assets, AllIsTheRegistryAndLoadersBuildTheirOwnObjectsOverOneDecode) {
    EXPECT_EQ(Assets::all().data(), registryAssets().data());
    EXPECT_EQ(Assets::all().size(), 80u);
    const auto mine = Assets::getTexture("Startimg");
    const auto loaders = assettests::loadedRegistry().getTexture("Startimg");
    ASSERT_NE(loaders, nullptr);
    EXPECT_NE(loaders, mine);
    EXPECT_EQ(loaders->rootId(), mine->rootId());
    EXPECT_EQ(loaders->width(), mine->width());
    EXPECT_NE(assettests::loadedRegistry().getSound("Vosk"), Assets::getSound("Vosk"));
}

} // namespace
