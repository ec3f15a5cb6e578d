// A settled save never holds up its frame: on a disk where every sync takes 250 ms, no frame of a
// play comes near that, and a kill right after a settled moment still leaves that moment on disk.
#include "MainScreenFixture.h"

#include "platform/store/Store.h"
#include "platform/store/StoreFaults.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace basegame;
using Values = std::map<std::string, std::int64_t>;
using platform::storefaults::Step;
namespace fs = std::filesystem;

constexpr auto kSlowSync = std::chrono::milliseconds(250);
// The store folder of a killed child, which runs its test again from the start.
constexpr const char* kFolder = "TARVELIN_SLOWDISK_TEST_DIR";

bool plain(const IBaseGameSpin2Results& r) {
    return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
}

// The entries of a store file as they stand on disk, read without the store.
Values valuesIn(const fs::path& file) {
    Values values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (const auto equals = line.find('='); !line.starts_with('#') && equals != line.npos) {
            values[line.substr(0, equals)] = std::stoll(line.substr(equals + 1));
        }
    }
    return values;
}

// Every sync of the store's files sleeps for `pause`; counts the syncs begun and ended.
struct Syncs {
    std::atomic<int> begun{0}, ended{0};
};
void slowDownSyncs(Syncs& syncs, std::chrono::milliseconds pause) {
    platform::storefaults::setHook([&syncs, pause](Step step, const fs::path&) {
        if (step == Step::SyncFile || step == Step::SyncFolder) {
            ++syncs.begun;
            std::this_thread::sleep_for(pause);
            ++syncs.ended;
        }
        return 0;
    });
}

class SlowDisk : public BaseGameTest {
protected:
    void SetUp() override {
        if (const char* given = std::getenv(kFolder)) {
            folder_ = given;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "tarvelin-slowdisk-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override {
        platform::storefaults::setHook({});
        h.reset();
        fs::remove_all(folder_);
    }
    // Spin 1 into the holds phase, then spin 2 with no win, from 1000 points.
    void arrangePlainPlay() {
        s().credits = 1000;
        arrange(play(Stake::STAKE_BASE_100, holdsPhase, {}, plain));
    }
    // Touches spin, then runs the frames until the spin has ended; returns the longest frame's
    // wall time.
    std::chrono::steady_clock::duration spinTimed() {
        tap(*s().spin_btn);
        std::chrono::steady_clock::duration longest{};
        for (double t = 0; t < kSpinMs; t += kFrameMs) {
            const auto from = std::chrono::steady_clock::now();
            advance(kFrameMs);
            longest = std::max(longest, std::chrono::steady_clock::now() - from);
        }
        return longest;
    }
    fs::path file() const { return folder_ / "tarvelinapp.store"; }

    fs::path folder_;
};

TEST_F(SlowDisk, NoFrameOfAPlayWaitsForTheSyncs) {
    start({folder_});
    arrangePlainPlay();
    Syncs syncs;
    slowDownSyncs(syncs, kSlowSync);
    const auto spin1 = spinTimed();
    const auto spin2 = spinTimed();
    EXPECT_LT(spin1, kSlowSync) << "the settled save at the end of spin 1 held up its frame";
    EXPECT_LT(spin2, kSlowSync) << "the settled save at the end of spin 2 held up its frame";
    EXPECT_GT(syncs.begun.load(), 0) << "the settled saves reached the disk's syncs";
    // The syncs follow: then both copies hold the settled counters.
    ASSERT_TRUE(s().newsave->waitUntilSynced());
    EXPECT_EQ(valuesIn(file()).at("credits"), 900);
    EXPECT_EQ(valuesIn(file().string() + ".copy"), valuesIn(file()));
}

TEST_F(SlowDisk, AKillRightAfterASettledMomentKeepsItBeforeAnySync) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv(kFolder, folder_.c_str(), 1);
    const fs::path folder = folder_;
    EXPECT_EXIT(
        {
            start({folder});
            arrangePlainPlay();
            Syncs syncs;
            slowDownSyncs(syncs, std::chrono::seconds(2));
            tap(*s().spin_btn);
            advance(kSpinMs);
            tap(*s().spin_btn);
            advance(kSpinMs); // settled: 900 points
            if (syncs.ended > 0) {
                std::_Exit(3); // the play waited for a sync
            }
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    unsetenv(kFolder);
    EXPECT_EQ(valuesIn(folder / "tarvelinapp.store"),
              (Values{{"credits", 900}, {"bet", 100}, {"l", 10000}, {"highs", 10000}}));
    EXPECT_FALSE(fs::exists(folder / "tarvelinapp.store.copy")) << "no sync had ended";
}

} // namespace
