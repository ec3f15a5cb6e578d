// The counters in the store: what the screen restores after its load, and what it saves on
// every deactivation.
#include "MainScreenFixture.h"

#include "platform/store/Store.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

using namespace basegame;
using Values = std::map<std::string, std::int64_t>;

class Store : public BaseGameTest {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tarvelin-basegame-store-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        h.reset();
        std::filesystem::remove_all(folder_);
    }
    // Writes `values` into the store folder, then starts the game on it.
    void startWith(const Values& values) {
        h.reset();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        setenv("TARVELIN_STORE_DIR", folder_.c_str(), 1);
        platform::Store::closeAll();
        auto store = platform::Store::open("tarvelinapp");
        for (const auto& [key, value] : values) {
            store->set(key, value);
        }
        if (!values.empty()) {
            store->flush();
        }
        platform::Store::closeAll();
        start({folder_});
    }
    std::optional<std::int64_t> stored(const char* key) {
        return platform::Store::open("tarvelinapp")->get(key);
    }

private:
    std::filesystem::path folder_;
};

TEST_F(Store, TheRestoreTakesWhatTheStoreHolds) {
    struct Case {
        const char* name;
        Values values;
        std::int32_t credits;
        double coins;
        std::int32_t record;
        double bet;
        bool linesAndCollect, overlay, offer;
        const char* coinsText;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {"empty", {}, 0, 10000, 10000, 100, false, false, false, "10000"},
        {"no points: nothing restored",
         {{"l", 5000}},
         0,
         10000,
         10000,
         100,
         false,
         false,
         false,
         "10000"},
        {"points without a bet",
         {{"credits", 250}, {"l", 7000}, {"highs", 12000}},
         250,
         7000,
         12000,
         100,
         true,
         false,
         false,
         "7000"},
        {"points only", {{"credits", 5}}, 5, 10000, 10000, 100, true, false, false, "10000"},
        {"nothing left", {{"credits", 0}, {"l", 0}}, 0, 0, 10000, 100, false, true, false, "0"},
        {"coins above the record",
         {{"credits", 0}, {"l", 20000}, {"highs", 15000}, {"bet", 50}},
         0,
         20000,
         15000,
         50,
         false,
         false,
         true,
         "20000"},
        {"out of range",
         {{"credits", 3'000'000'000}, {"l", -50}, {"bet", 7}},
         kMax,
         -50,
         10000,
         100,
         true,
         false,
         false,
         "-50"},
    };
    for (const auto& c : cases) {
        startWith(c.values);
        const auto& g = s();
        EXPECT_EQ(g.credits, c.credits) << c.name;
        EXPECT_EQ(g.l, c.coins) << c.name;
        EXPECT_EQ(g.highs, c.record) << c.name;
        EXPECT_EQ(g.bet1, c.bet) << c.name;
        EXPECT_EQ(g.line27->enabled(), c.linesAndCollect) << c.name;
        EXPECT_EQ(g.rnfi->enabled(), c.linesAndCollect) << c.name;
        EXPECT_EQ(g.background2->parent() != nullptr, c.overlay) << c.name;
        EXPECT_EQ(g.savehigh->parent() != nullptr, c.offer) << c.name;
        EXPECT_EQ(g.m_TextField->text(), c.coinsText) << c.name;
        EXPECT_EQ(g.creditxt->text(), std::to_string(c.credits)) << c.name;
        EXPECT_EQ(g.wintxt->text(), std::to_string(c.record)) << c.name;
        EXPECT_TRUE(g.bet100->visible()) << c.name;
        if (c.overlay) {
            // Beneath only the start picture, which has hidden.
            EXPECT_EQ(g.childAt(g.numChildren() - 2), g.newreset) << c.name;
        }
    }
}

TEST_F(Store, EveryDeactivationSavesTheCountersAndCountsItself) {
    startWith({{"credits", 40}, {"age", 5}});
    s().l = -70;
    s().highs = 12345;
    tap(*s().bet);
    h->deactivate();
    EXPECT_EQ(stored("age"), 6);
    EXPECT_EQ(stored("credits"), 40);
    EXPECT_EQ(stored("bet"), 50);
    EXPECT_EQ(stored("l"), -70);
    EXPECT_EQ(stored("highs"), 12345);
    h->deactivate();
    EXPECT_EQ(stored("age"), 7);
}

TEST_F(Store, AStoredBetThatIsMissingIsWrittenBackAsOneHundred) {
    startWith({{"credits", 250}});
    h->deactivate();
    EXPECT_EQ(stored("bet"), 100);
    EXPECT_EQ(stored("l"), 10000);
    EXPECT_EQ(stored("highs"), 10000);
}

TEST_F(Store, NothingIsWrittenBeforeTheScreenHasOpenedTheStore) {
    h.reset();
    h = std::make_unique<harness::GameHarness>();
    auto& g = h->base();
    h->advance(1500); // the logo plays
    EXPECT_FALSE(g.newsave);
    h->deactivate();
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("age"));
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("credits"));
}

} // namespace
