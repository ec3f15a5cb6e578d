// A settled save never holds up its frame: on a disk where every sync, and every rename over a
// file that exists, takes 250 ms, no frame of a play comes near that, and a kill right after a
// settled moment still leaves that moment on disk.
#include "MainScreenFixture.h"

#include "platform/store/Store.h"
#include "platform/store/StoreFaults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Every sync of the store's files, and every rename over one that exists (on ext4 such a rename
// starts the new file's writeback and waits behind the disk's other writers), sleeps for
// `pause`; counts the syncs begun and ended.
struct Syncs {
    std::atomic<int> begun{0}, ended{0};
};
void slowDownSyncs(Syncs& syncs, std::chrono::milliseconds pause) {
    platform::storefaults::setHook([&syncs, pause](Step step, const fs::path& path) {
        std::error_code error;
        if (step == Step::Rename && fs::exists(path, error))
            std::this_thread::sleep_for(pause);
        if (step == Step::SyncFile || step == Step::SyncFolder) {
            ++syncs.begun;
            std::this_thread::sleep_for(pause);
            ++syncs.ended;
        }
        return 0;
    });
}

// The slow disk of a preloaded shim (tests/support/slow_disk_shim.cpp), when the test runs on it.
int (*shimmedSyncs())() {
    return reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "tarvelin_slow_disk_syncs_begun"));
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
    // A plain play's two settled saves hold up no frame, and then both copies hold its counters.
    void expectNoFrameOfAPlayWaits(std::chrono::milliseconds slow,
                                   const std::function<int()>& syncs) {
        const auto spin1 = spinTimed();
        const auto spin2 = spinTimed();
        EXPECT_LT(spin1, slow) << "the settled save at the end of spin 1 held up its frame";
        EXPECT_LT(spin2, slow) << "the settled save at the end of spin 2 held up its frame";
        // The syncs follow: then both copies hold the settled counters.
        ASSERT_TRUE(s().newsave->waitUntilSynced());
        EXPECT_GT(syncs(), 0) << "the settled saves reached the disk's syncs";
        EXPECT_EQ(valuesIn(file()).at("credits"), 900);
        EXPECT_EQ(valuesIn(file().string() + ".copy"), valuesIn(file()));
    }

    fs::path folder_;
};

TEST_F(SlowDisk, NoFrameOfAPlayWaitsForTheSyncs) {
    start({folder_});
    arrangePlainPlay();
    Syncs syncs;
    slowDownSyncs(syncs, kSlowSync);
    expectNoFrameOfAPlayWaits(kSlowSync, [&] { return syncs.begun.load(); });
}

// The same on the real calls: a shim preloaded by the test's ctest entry slows every fsync and
// every rename over an existing file, whatever code makes them.
TEST_F(SlowDisk, NoFrameOfAPlayWaitsOnAPreloadedSlowDisk) {
    const char* expected = std::getenv("TARVELIN_SLOW_DISK_SHIM");
    if (!expected)
        GTEST_SKIP() << "runs from its own ctest entry, with the slow disk preloaded";
    const auto syncs = shimmedSyncs();
    ASSERT_NE(syncs, nullptr) << "the slow disk shim is not loaded";
    const auto slow = std::chrono::milliseconds(std::atoi(std::getenv("TARVELIN_SLOW_FSYNC_MS")));
    ASSERT_GT(slow.count(), 0);
    start({folder_});
    arrangePlainPlay();
    const int before = syncs();
    expectNoFrameOfAPlayWaits(slow, [&] { return syncs() - before; });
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
    EXPECT_FALSE(fs::exists(folder / "tarvelinapp.store.copy")) << "no sync had ended";
    // The next start: the settled moment, put in place from the save the kill left pending.
    h.reset();
    testing::internal::CaptureStderr();
    start({folder});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a save not yet put in place"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    platform::Store::syncAll();
    EXPECT_EQ(valuesIn(folder / "tarvelinapp.store"),
              (Values{{"credits", 900}, {"bet", 100}, {"l", 10000}, {"highs", 10000}}));
}

} // namespace
