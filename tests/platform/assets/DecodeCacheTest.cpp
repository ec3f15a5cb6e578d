// One decode per embedded picture or sound in a process, each caller with objects of its own.

#include "platform/assets/DecodeCache.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using fixtures::keep;

// Equal root ids stand for one decode, and unequal pointers for separate texture objects, so each
// caller can have a name of its own without renaming the other's.
TEST(DecodeCache, APictureIsDecodedOncePerBytesAndEachCallerGetsATextureOfItsOwn) {
    const auto bytes = keep(fixtures::pngBytes(6, 4));
    // The cache is shared by the whole process and may hold entries from other tests, so growth is
    // measured against this count and not against zero.
    const std::size_t before = DecodeCache::size();
    const auto a = DecodeCache::picture(bytes, "Startimg");
    const auto b = DecodeCache::picture(bytes, "Startimg copy");
    EXPECT_EQ(DecodeCache::size(), before + 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->rootId(), b->rootId());
    EXPECT_EQ(a->name(), "Startimg");
    EXPECT_EQ(b->name(), "Startimg copy");
    EXPECT_EQ(b->width(), 6);
    EXPECT_EQ(b->height(), 4);
    // The same content at another address is other bytes.
    const auto other = DecodeCache::picture(keep(fixtures::pngBytes(6, 4)), "Startimg");
    EXPECT_NE(other->rootId(), a->rootId());
}

TEST(DecodeCache, ASoundIsDecodedOncePerBytesUnderEachCallersKey) {
    const auto bytes = keep(fixtures::wavBytes(22050, 1, 2205));
    const std::size_t before = DecodeCache::size();
    const auto vosk = DecodeCache::sound(bytes, "Vosk");
    // The second key finds the entry made under the first: the bytes identify a decode, and the
    // key only labels the object handed out.
    const auto own = DecodeCache::sound(bytes, "BonusGame_Vosk");
    EXPECT_EQ(DecodeCache::size(), before + 1);
    EXPECT_NE(vosk, own);
    EXPECT_EQ(vosk->key(), "Vosk");
    EXPECT_EQ(own->key(), "BonusGame_Vosk");
    EXPECT_DOUBLE_EQ(own->lengthMs(), 100.0);
}

// The same bytes are tried as a picture and as a sound. A failed decode must leave no entry
// behind, so a later request tries again and gets the error under its own key.
TEST(DecodeCache, BytesThatDoNotDecodeAreNamedAndNothingIsKept) {
    const auto bytes = keep("neither a picture nor a sound");
    const std::size_t before = DecodeCache::size();
    EXPECT_THROW(DecodeCache::picture(bytes, "Teni"), AssetError);
    EXPECT_THROW(DecodeCache::sound(bytes, "Tom"), AssetError);
    EXPECT_EQ(DecodeCache::size(), before);
    try {
        DecodeCache::picture(bytes, "Teni");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Teni\""), std::string::npos) << e.what();
    }
}

TEST(DecodeCache, DecodingOnFirstUseHoldsForPicturesFirstAskedForAfterTheSwitch) {
    // Equal content in two separate buffers gives two cache entries, one decoded before the switch
    // and one asked for after it.
    const auto early = keep(fixtures::pngBytes(4, 4));
    const auto late = keep(fixtures::pngBytes(4, 4));
    EXPECT_TRUE(DecodeCache::picture(early, "early")->pixelsInMemory());
    DecodeCache::setDecodePicturesOnFirstUse(true);
    EXPECT_TRUE(DecodeCache::picture(early, "early")->pixelsInMemory());
    const auto waiting = DecodeCache::picture(late, "late");
    // The switch is global, so it is turned back off before the checks; left on, it would change
    // what later tests in the process see.
    DecodeCache::setDecodePicturesOnFirstUse(false);
    EXPECT_FALSE(waiting->pixelsInMemory());
    EXPECT_EQ(waiting->width(), 4);
    // Turning the switch off does not decode what is already waiting; the entry keeps the mode it
    // was made with.
    EXPECT_FALSE(DecodeCache::picture(late, "late")->pixelsInMemory());
}

TEST(DecodeCache, ClearingDecodesAgainAndLeavesWhatWasHandedOut) {
    const auto bytes = keep(fixtures::pngBytes(5, 5));
    const auto before = DecodeCache::picture(bytes, "Teni");
    DecodeCache::clear();
    EXPECT_EQ(DecodeCache::size(), 0u);
    const auto after = DecodeCache::picture(bytes, "Teni");
    // A new root id shows a second decode. The older texture still holds its own pixels, so
    // clearing the cache cannot take them from a user.
    EXPECT_NE(after->rootId(), before->rootId());
    EXPECT_EQ(before->width(), 5);
    EXPECT_NE(before->surface(), nullptr);
}

} // namespace
