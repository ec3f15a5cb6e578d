/*
 * Runs the asset loader over a small embedded set and checks what it serves, when it reports
 * progress and how it fails. The cases follow one path: sampleSet() supplies the entries,
 * enqueue() takes them, loadQueue() takes a progress callback, and repeated advanceTime() calls do
 * the work until finished() holds. The order matters: lookups throw until the report of 1.0, and
 * the queue accepts nothing more once loadQueue() has run. A bad asset surfaces as an AssetError
 * out of advanceTime(), after which the loader counts as both finished and failed.
 */
#include "platform/assets/AssetLoader.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::keep;
using platform::AssetError;
using platform::AssetKind;
using platform::AssetLoader;
using platform::EmbeddedAsset;

// icons01 stands before icons00 so that a sorted listing cannot come from descriptor order alone.
// icons00 is trimmed, 8x8 pixels in a 10x10 frame, so its width tells frame from region. "shared"
// is 4 wide here and 3 wide as a stand-alone picture, which shows where a lookup found it.
constexpr const char* kSheetXml = R"(<TextureAtlas imagePath="sheet.png">
    <SubTexture name="icons01" x="0" y="0" width="8" height="8"/>
    <SubTexture name="icons00" x="8" y="0" width="8" height="8"
                frameX="-1" frameY="-1" frameWidth="10" frameHeight="10"/>
    <SubTexture name="logo" x="0" y="8" width="16" height="8"/>
    <SubTexture name="shared" x="0" y="8" width="4" height="4"/>
</TextureAtlas>)";

// "shared" starts at x 4 here and at x 0 in the first sheet, so the region's origin tells the two
// atlases apart.
constexpr const char* kSheet2Xml = R"(<TextureAtlas imagePath="sheet2.png">
    <SubTexture name="icons02" x="0" y="0" width="4" height="4"/>
    <SubTexture name="shared" x="4" y="0" width="4" height="4"/>
</TextureAtlas>)";

constexpr const char* kFontXml = R"(<font><info face="t" size="8"/><common lineHeight="8"/>
    <pages><page id="0" file="f.png"/></pages><chars count="0"/></font>)";

// A set of every kind: two atlases, pictures, a sound, a bitmap font, a font and data.
const std::vector<EmbeddedAsset>& sampleSet() {
    // Built once, so repeated calls hand out the same bytes at the same addresses. The test with
    // two loaders needs that, since decoded pictures are shared by address and not by content.
    // sheetXml is queued ahead of its picture "sheet" while sheet2Xml follows its own, so both
    // orders must load.
    static const std::vector<EmbeddedAsset> set = {
        {"sheetXml", AssetKind::AtlasXml, keep(kSheetXml), "sheet"},
        {"Startimg", AssetKind::Picture, keep(fixtures::pngBytes(12, 10))},
        {"sheet", AssetKind::Picture, keep(fixtures::pngBytes(16, 16))},
        {"icons99", AssetKind::Picture, keep(fixtures::pngBytes(2, 2))},
        {"shared", AssetKind::Picture, keep(fixtures::pngBytes(3, 3))},
        {"sheet2", AssetKind::Picture, keep(fixtures::pngBytes(8, 4))},
        {"sheet2Xml", AssetKind::AtlasXml, keep(kSheet2Xml), "sheet2"},
        {"Tom", AssetKind::Sound, keep(fixtures::wavBytes(22050, 1, 2205))},
        {"fontPic", AssetKind::Picture, keep(fixtures::pngBytes(8, 8))},
        {"font", AssetKind::BitmapFontXml, keep(kFontXml), "fontPic"},
        {"ttf", AssetKind::TrueTypeFont, keep(std::string_view("\0\1\0\0rest", 8))},
        {"table", AssetKind::Data, keep("1,2,3")},
    };
    return set;
}

// Holds the reported ratios next to the number of advanceTime() calls, so a test can check that
// each call made one report.
struct LoadRun {
    std::vector<double> reports;
    int calls = 0;
};

// Advances the loader until it is finished, as the frame scheduler would.
LoadRun load(AssetLoader& loader, double budgetMs = 0) {
    LoadRun run;
    // With a budget of 0 each call handles one entry: the 12 sample entries give 12 reports below
    // 1.0 and a thirteenth of 1.0.
    loader.setSliceBudgetMs(budgetMs);
    loader.loadQueue([&](double ratio) { run.reports.push_back(ratio); });
    EXPECT_TRUE(run.reports.empty()) << "reported synchronously";
    // The cap ends the loop for a loader that never finishes; a caller that cares has to check
    // finished() itself.
    while (!loader.finished() && run.calls < 1000) {
        loader.advanceTime(1.0 / 60);
        ++run.calls;
    }
    return run;
}

// Gives a loader ready for lookups. A faulty set does not come back half loaded, because the
// AssetError from advanceTime() passes straight through to the test.
std::shared_ptr<AssetLoader> loaded(const std::vector<EmbeddedAsset>& set = sampleSet()) {
    auto loader = std::make_shared<AssetLoader>();
    loader->enqueue(set);
    load(*loader);
    return loader;
}

TEST(AssetLoader, ReportsFromAdvanceTimeOnlyEndingWithOneReportOfOne) {
    const std::vector<EmbeddedAsset> empty;
    struct Case {
        const char* what;
        const std::vector<EmbeddedAsset>* set;
        double budgetMs;
        std::size_t reportsBelowOne; // 0: any number, at least one
    };
    // Even with a budget large enough for the whole set, or with nothing queued, a report below
    // 1.0 comes first and the 1.0 arrives in a later call. The last case depends on the machine's
    // speed, so its count is left open.
    const Case cases[] = {
        {"one entry per call", &sampleSet(), 0, sampleSet().size()},
        {"large budget", &sampleSet(), 1e6, 1},
        {"empty queue", &empty, 0, 1},
        {"default budget", &sampleSet(), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssetLoader loader;
        loader.enqueue(*c.set);
        loader.advanceTime(0.1); // before loadQueue: nothing happens
        const LoadRun run = load(loader, c.budgetMs);
        ASSERT_TRUE(loader.finished());
        EXPECT_FALSE(loader.failed());
        ASSERT_GE(run.reports.size(), 2u);
        EXPECT_EQ(run.reports.back(), 1.0);
        // Exact comparison is intended: 1.0 is the signal that assets can be used, so it must not
        // be merely close and must not come twice.
        EXPECT_EQ(std::count(run.reports.begin(), run.reports.end(), 1.0), 1);
        EXPECT_TRUE(std::is_sorted(run.reports.begin(), run.reports.end()));
        EXPECT_EQ(run.reports.size(), static_cast<std::size_t>(run.calls));
        if (c.reportsBelowOne) {
            EXPECT_EQ(run.reports.size() - 1, c.reportsBelowOne);
        }
        loader.advanceTime(0.1); // after the end: no further report
        EXPECT_EQ(run.reports.size(), static_cast<std::size_t>(run.calls));
    }
}

TEST(AssetLoader, ServesNothingBeforeTheReportOfOneAndEverythingInIt) {
    AssetLoader loader;
    loader.enqueue(sampleSet());
    std::vector<std::size_t> namesSeen;
    loader.setSliceBudgetMs(0);
    // Asks the loader from inside its own callback, so the switch from throwing to serving is
    // checked at the very report and not after the loop.
    loader.loadQueue([&](double ratio) {
        if (ratio < 1.0)
            EXPECT_THROW(loader.getTexture("Startimg"), AssetError);
        else
            namesSeen.push_back(loader.getTextureNames("icons").size());
    });
    while (!loader.finished())
        loader.advanceTime(0);
    // The braces make a vector with the single element 4, not four elements. It matches only if
    // 1.0 was reported once and the four "icons" names were there by then.
    EXPECT_EQ(namesSeen, std::vector<std::size_t>{4});
}

TEST(AssetLoader, ListsPicturesAndSubTexturesByPrefixOnceEach) {
    auto loader = loaded();
    using Names = std::vector<std::string>;
    // The names come from three places: icons00 and icons01 from the first atlas, icons02 from the
    // second and icons99 from a picture of its own. They are merged into one sorted list.
    EXPECT_EQ(loader->getTextureNames("icons"),
              (Names{"icons00", "icons01", "icons02", "icons99"}));
    // "shared" exists three times, in two atlases and as a picture, yet is listed once.
    EXPECT_EQ(loader->getTextureNames("sh"), (Names{"shared", "sheet", "sheet2"}));
    EXPECT_EQ(loader->getTextureNames("nothing"), Names{});
    const auto textures = loader->getTextures("icons");
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_EQ(textures[0]->width(), 10); // the trimmed frame of icons00
    EXPECT_EQ(textures[3]->width(), 2);  // the stand-alone picture icons99
    // getTextures() and getTextureNames() must run in parallel, so that an index into one is valid
    // for the other.
    for (std::size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(textures[i], loader->getTexture(loader->getTextureNames("icons")[i]));
}

TEST(AssetLoader, AStandAlonePictureWinsOverSubTexturesThenAtlasesInQueueOrder) {
    auto loader = loaded();
    // Width 3 can only be the stand-alone picture, as both atlas entries of that name are 4 wide.
    EXPECT_EQ(loader->getTexture("shared")->width(), 3);
    const auto first = loader->getTextureAtlas("sheetXml");
    EXPECT_EQ(loader->getTexture("logo"), first->texture("logo"));
    // "shared" of the second atlas is reachable through that atlas only.
    EXPECT_EQ(loader->getTextureAtlas("sheet2Xml")->texture("shared")->region().x, 4);
}

TEST(AssetLoader, AtlasesShareTheirPictureWithThePictureKey) {
    auto loader = loaded();
    const auto atlas = loader->getTextureAtlas("sheetXml");
    // Compares pointers: the atlas must hold the very object served under the key "sheet", not a
    // second decode of the same picture.
    EXPECT_EQ(atlas->picture(), loader->getTexture("sheet"));
    EXPECT_EQ(loader->getTexture("icons01")->rootId(), loader->getTexture("sheet")->rootId());
    EXPECT_EQ(loader->getSound("Tom")->key(), "Tom");
    // 2205 samples at 22050 Hz last a tenth of a second, hence 100 ms.
    EXPECT_NEAR(loader->getSound("Tom")->lengthMs(), 100.0, 1e-9);
    // bytes() also serves entries that were parsed, such as the font descriptor, and not just
    // plain data.
    EXPECT_EQ(loader->bytes("font").size(), std::string_view(kFontXml).size());
    EXPECT_EQ(loader->bytes("table").size(), 5u);
    // The sample begins with a zero byte, so it is built with an explicit length of 8; a length
    // found by searching for the terminator would be 0.
    EXPECT_EQ(loader->bytes("ttf").size(), 8u);
}

TEST(AssetLoader, UnknownKeysNameTheKeyAndWhatWasAsked) {
    auto loader = loaded();
    struct Case {
        const char* kind;
        std::function<void()> ask;
    };
    // A key that exists under another kind counts as unknown: "Startimg" is a picture asked for as
    // a sound, and "sheet" is a picture asked for as an atlas.
    const Case cases[] = {
        {"texture", [&] { loader->getTexture("Nope"); }},
        {"sound", [&] { loader->getSound("Nope"); }},
        {"sound", [&] { loader->getSound("Startimg"); }},
        {"atlas", [&] { loader->getTextureAtlas("Nope"); }},
        {"atlas", [&] { loader->getTextureAtlas("sheet"); }},
        {"asset", [&] { loader->bytes("Nope"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        try {
            c.ask();
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.kind), std::string::npos) << message;
            EXPECT_TRUE(message.find("\"Nope\"") != std::string::npos ||
                        message.find("\"Startimg\"") != std::string::npos ||
                        message.find("\"sheet\"") != std::string::npos)
                << message;
        }
    }
}

TEST(AssetLoader, TwoLoadersOfOneSetShareTheDecodedPicturesButNoObject) {
    auto a = loaded();
    auto b = loaded();
    // Covers a plain picture, an atlas picture, a trimmed sub-texture and an untrimmed one. Equal
    // root ids show the shared pixels, while unequal pointers show that each loader has a texture
    // object of its own.
    for (const char* key : {"Startimg", "sheet", "icons00", "logo"}) {
        EXPECT_NE(a->getTexture(key), b->getTexture(key)) << key;
        EXPECT_EQ(a->getTexture(key)->rootId(), b->getTexture(key)->rootId()) << key;
        EXPECT_EQ(a->getTexture(key)->name(), b->getTexture(key)->name()) << key;
        EXPECT_EQ(a->getTexture(key)->region(), b->getTexture(key)->region()) << key;
    }
    EXPECT_NE(a->getSound("Tom"), b->getSound("Tom"));
    EXPECT_EQ(b->getSound("Tom")->key(), "Tom");
    EXPECT_NE(a->getTextureAtlas("sheetXml"), b->getTextureAtlas("sheetXml"));
}

TEST(AssetLoader, AFaultyAssetFailsTheLoadNamingItsKey) {
    struct Case {
        const char* what;
        EmbeddedAsset bad;
    };
    // Each bad entry carries a key that the sample set lacks, so the error can come only from it.
    // In "atlas region outside" the descriptor is valid, but icons99 is 2x2 and the first region
    // needs 8x8.
    const Case cases[] = {
        {"undecodable picture", {"badPic", AssetKind::Picture, keep("not a png")}},
        {"empty picture", {"badPic", AssetKind::Picture, {}}},
        {"undecodable sound", {"badSnd", AssetKind::Sound, keep("RIFF....WAVEjunk")}},
        {"atlas without its picture", {"badAtlas", AssetKind::AtlasXml, keep(kSheetXml), "gone"}},
        {"atlas over a sound", {"badAtlas", AssetKind::AtlasXml, keep(kSheetXml), "Tom"}},
        {"atlas region outside", {"badAtlas", AssetKind::AtlasXml, keep(kSheetXml), "icons99"}},
        {"malformed atlas", {"badAtlas", AssetKind::AtlasXml, keep("<TextureAtlas"), "sheet"}},
        {"font without picture", {"badFont", AssetKind::BitmapFontXml, keep(kFontXml), "none"}},
        {"malformed font", {"badFont", AssetKind::BitmapFontXml, keep("<fon"), "fontPic"}},
        {"empty font file", {"badTtf", AssetKind::TrueTypeFont, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<EmbeddedAsset> set = sampleSet();
        // Goes in after sheetXml, Startimg and sheet, so good entries stand on both sides of the
        // bad one. Startimg must stay out of reach afterwards even though it was queued earlier.
        set.insert(set.begin() + 3, c.bad);
        AssetLoader loader;
        loader.enqueue(set);
        std::vector<double> reports;
        loader.loadQueue([&](double ratio) { reports.push_back(ratio); });
        try {
            for (int i = 0; i < 100 && !loader.finished(); ++i)
                loader.advanceTime(0);
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(c.bad.key) + "\""),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(loader.failed());
        // A failed load counts as finished too, which lets loops that wait on finished() end.
        EXPECT_TRUE(loader.finished());
        EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 0);
        EXPECT_THROW(loader.getTexture("Startimg"), AssetError);
        loader.advanceTime(0); // a failed loader stays quiet
    }
}

TEST(AssetLoader, RejectsMisuseOfTheQueue) {
    AssetLoader loader;
    loader.enqueue(sampleSet());
    // The one-entry span is "sheet", already in the queue, so its key is a duplicate. The refusal
    // leaves the queue usable, as the load below still succeeds.
    EXPECT_THROW(loader.enqueue(std::span(sampleSet()).subspan(2, 1)), AssetError);
    // From here on the queue is closed: starting it again or adding to it, even with nothing, is a
    // std::logic_error.
    loader.loadQueue({});
    EXPECT_THROW(loader.loadQueue({}), std::logic_error);
    EXPECT_THROW(loader.enqueue({}), std::logic_error);
    while (!loader.finished())
        loader.advanceTime(0); // an empty callback is allowed
    EXPECT_FALSE(loader.failed());
}

TEST(AssetLoader, SeveralEnqueueCallsAddUp) {
    AssetLoader loader;
    const auto& set = sampleSet();
    // Splits the twelve entries into four and eight; the second call must add to the first and not
    // replace it.
    loader.enqueue(std::span(set).first(4));
    loader.enqueue(std::span(set).subspan(4));
    load(loader);
    EXPECT_EQ(loader.getTextureNames("").size(), 10u); // 6 pictures + 4 more sub-texture names
}

} // namespace
