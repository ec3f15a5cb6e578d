// Recoveries and saves stopped at each step of their disk work: by a kill (a child process that
// the fault hook kills at that step) or by a failed step (the hook makes it fail). Whatever the
// step, the next open finds the latest counters: those of the good copy for a recovery, those of
// the save once its file is in place, and no fewer.
#include "platform/store/Store.h"
#include "platform/store/StoreFaults.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;
using platform::storefaults::Step;

struct Call {
    Step step;
    fs::path path;
    bool frame = false; // taken by the game's thread within its flush
};

// The thread that is in the middle of a flush, as the game's frame.
std::atomic<std::thread::id> flushing;

bool flushAsTheFrame(Store& store) {
    flushing = std::this_thread::get_id();
    const bool flushed = store.flush();
    flushing = std::thread::id();
    return flushed;
}

// The text of a store file holding these points, as a flush writes it.
std::string fileWith(std::int64_t credits) {
    fixtures::TempDir scratch;
    fixtures::ScopedEnv env{"TARVELIN_STORE_DIR", scratch.path().string()};
    Store::closeAll();
    auto store = Store::open("scratch");
    store->set("credits", credits);
    store->flush();
    store->waitUntilSynced();
    std::ifstream in(store->path());
    Store::closeAll();
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// When the files of a scenario were written: a while ago, so that the later ones stay later.
const std::time_t kWritten = std::time(nullptr) - 1000;

class StoreInterrupt : public ::testing::Test {
protected:
    void SetUp() override { Store::closeAll(); }
    void TearDown() override {
        platform::storefaults::setHook({});
        Store::closeAll();
    }

    struct Scenario {
        const char* what;
        // The folder before; then what the game does.
        std::function<void()> arrange, act;
        // The points the next open must find when the act is stopped at call `i` of `calls`.
        std::function<std::int64_t(const std::vector<Call>& calls, std::size_t i, bool killed)>
            latest;
    };

    fs::path file() const { return dir.path() / "tarvelinapp.store"; }
    // Writes "<file>" + suffix, modified `later` seconds after the files written without it.
    void write(const std::string& suffix, const std::string& text, int later = 0) const {
        const std::string path = file().string() + suffix;
        std::ofstream(path, std::ios::binary) << text;
        const timespec when{kWritten + later, 0};
        const timespec times[2] = {when, when};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    void clear() const {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }

    // The steps the act takes when nothing stops it.
    std::vector<Call> stepsOf(const Scenario& s) {
        clear();
        s.arrange();
        std::vector<Call> calls;
        std::mutex taking;
        platform::storefaults::setHook([&](Step step, const fs::path& path) {
            const std::lock_guard lock(taking);
            calls.push_back({step, path, std::this_thread::get_id() == flushing.load()});
            return 0;
        });
        s.act();
        // The writer's steps, too, and none of them may still run the hook once it is gone.
        Store::closeAll();
        platform::storefaults::setHook({});
        return calls;
    }

    // Runs the act in a child that is killed at call `at`; true when it was.
    bool killedAt(const Scenario& s, std::size_t at) {
        clear();
        s.arrange();
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
            auto calls = std::make_shared<std::atomic<std::size_t>>(0);
            platform::storefaults::setHook([calls, at](Step, const fs::path&) {
                if (calls->fetch_add(1) == at)
                    ::kill(::getpid(), SIGKILL);
                return 0;
            });
            s.act();
            // The writer's part of the act, too, is reached before the child ends.
            Store::syncAll();
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Runs the act with call `at` failing as on a full disk.
    void failedAt(const Scenario& s, std::size_t at) {
        clear();
        s.arrange();
        std::size_t calls = 0;
        platform::storefaults::setHook(
            [&calls, at](Step, const fs::path&) { return calls++ == at ? ENOSPC : 0; });
        testing::internal::CaptureStderr();
        s.act();
        Store::closeAll();
        testing::internal::GetCapturedStderr();
        platform::storefaults::setHook({});
    }

    // What the next start finds.
    std::optional<std::int64_t> nextOpen() {
        Store::closeAll();
        testing::internal::CaptureStderr();
        auto credits = Store::open("tarvelinapp")->get("credits");
        testing::internal::GetCapturedStderr();
        Store::closeAll();
        return credits;
    }

    fixtures::TempDir dir;
    fixtures::ScopedEnv env{"TARVELIN_STORE_DIR", dir.path().string()};
};

// The index of the frame's write of the pending save: from its end on, the save has happened.
std::size_t pendingWritten(const std::vector<Call>& calls) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].frame && calls[i].step == Step::Write)
            return i;
    ADD_FAILURE() << "the flush wrote nothing";
    return calls.size();
}

TEST_F(StoreInterrupt, TheNextOpenFindsTheLatestCountersWhereverTheWorkStopped) {
    const std::string older = fileWith(1100), newer = fileWith(1200);
    const std::string damaged = newer.substr(0, newer.size() - 2) + "9\n";
    const auto open = [] { Store::open("tarvelinapp"); };
    const auto restored = [](const std::vector<Call>&, std::size_t, bool) { return 1100; };
    const auto recovered = [](const std::vector<Call>&, std::size_t, bool) { return 1200; };
    const Scenario scenarios[] = {
        {"recovery of a damaged file from its copy",
         [&] {
             write("", damaged);
             write(".copy", older);
         },
         open, restored},
        {"recovery of a damaged file from an older version's copy",
         [&] {
             write("", damaged);
             write(".prev", older);
         },
         open, restored},
        {"recovery of a missing file from its copy", [&] { write(".copy", older); }, open,
         restored},
        {"recovery of a save left before its rename",
         [&] {
             write("", older);
             write(".copy", older);
             write(".tmp-77-1", newer, 10);
         },
         open, recovered},
        {"recovery of a save of the copy left by a cut-off writer, the file damaged",
         [&] {
             write("", damaged);
             write(".copy", older);
             write(".copy.tmp-77-1", newer, 10);
         },
         open, recovered},
        {"a save and its syncs",
         [&] {
             write("", older);
             write(".copy", older);
         },
         [] {
             auto store = Store::open("tarvelinapp");
             store->set("credits", 1200);
             flushAsTheFrame(*store);
             store->waitUntilSynced();
         },
         [](const std::vector<Call>& calls, std::size_t i, bool killed) {
             const std::size_t written = pendingWritten(calls);
             const bool saved = killed ? i > written : i != written;
             return saved ? 1200 : 1100;
         }},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.what);
        const std::vector<Call> calls = stepsOf(s);
        ASSERT_GT(calls.size(), 5u);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE("stopped at step " + std::to_string(i) + " on " +
                         calls[i].path.filename().string());
            ASSERT_TRUE(killedAt(s, i));
            EXPECT_EQ(nextOpen(), s.latest(calls, i, true)) << "after a kill";
            failedAt(s, i);
            EXPECT_EQ(nextOpen(), s.latest(calls, i, false)) << "after a failed step";
        }
    }
}

// The order of a save's disk steps, as rules of what must come before what: each rename puts in
// place bytes synced since they were written; the copy is replaced only once the file's rename is
// durable (a folder sync after it); every rename is followed by a folder sync; the older
// version's copy goes only once the current one is durable; the frame's part writes a new file
// and nothing else.
void expectTheOrderOfASave(const std::vector<Call>& calls, const fs::path& file) {
    const fs::path copy = file.string() + ".copy", legacy = file.string() + ".prev";
    const auto is = [&](std::size_t i, Step step, const fs::path& path) {
        return calls[i].step == step && (path.empty() || calls[i].path == path);
    };
    // The index of the last call before `end` that matches, or npos.
    const auto lastBefore = [&](std::size_t end, Step step, const fs::path& path) {
        for (std::size_t i = end; i-- > 0;)
            if (is(i, step, path))
                return i;
        return std::string::npos;
    };
    const auto firstAfter = [&](std::size_t from, Step step, const fs::path& path) {
        for (std::size_t i = from + 1; i < calls.size(); ++i)
            if (is(i, step, path))
                return i;
        return std::string::npos;
    };
    const auto npos = std::string::npos;
    std::size_t fileRenames = 0, copyRenames = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " on " + calls[i].path.filename().string());
        if (calls[i].frame) {
            EXPECT_TRUE(is(i, Step::Write, file)) << "the frame's part does no more than write";
        }
        if (!is(i, Step::Rename, {}))
            continue;
        const fs::path& to = calls[i].path;
        const std::size_t written = lastBefore(i, Step::Write, to);
        const std::size_t synced = lastBefore(i, Step::SyncFile, to);
        EXPECT_TRUE(synced != npos && (written == npos || synced > written))
            << "renamed before the bytes were synced";
        EXPECT_NE(firstAfter(i, Step::SyncFolder, {}), npos) << "a rename never made durable";
        fileRenames += to == file;
        if (to != copy)
            continue;
        ++copyRenames;
        // The file put in place, or (where it was there already) synced where it stands.
        std::size_t fileInPlace = lastBefore(i, Step::Rename, file);
        if (fileInPlace == npos)
            fileInPlace = lastBefore(i, Step::SyncFile, file);
        ASSERT_NE(fileInPlace, npos) << "the copy replaced before the file";
        const std::size_t durable = firstAfter(fileInPlace, Step::SyncFolder, {});
        EXPECT_TRUE(durable != npos && durable < i)
            << "the copy replaced before the file's rename was durable";
    }
    EXPECT_GE(fileRenames, 1u);
    EXPECT_GE(copyRenames, 1u);
    const std::size_t legacyRemoved = lastBefore(calls.size(), Step::Remove, legacy);
    const std::size_t copyRenamed = lastBefore(calls.size(), Step::Rename, copy);
    if (legacyRemoved != npos && copyRenamed != npos) {
        const std::size_t durable = firstAfter(copyRenamed, Step::SyncFolder, {});
        EXPECT_TRUE(durable != npos && durable < legacyRemoved)
            << "the older version's copy removed before the current one was durable";
    }
}

TEST_F(StoreInterrupt, TheStepsOfASaveComeInTheirOrder) {
    const std::string older = fileWith(1100);
    const auto save = [] {
        auto store = Store::open("tarvelinapp");
        store->set("credits", 1200);
        EXPECT_TRUE(flushAsTheFrame(*store));
        EXPECT_TRUE(store->waitUntilSynced());
    };
    const Scenario scenarios[] = {
        {"over both copies",
         [&] {
             write("", older);
             write(".copy", older);
         },
         save,
         {}},
        {"the first save of a folder", [] {}, save, {}},
        {"over an older version's folder",
         [&] {
             write("", older);
             write(".prev", older);
         },
         save,
         {}},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.what);
        expectTheOrderOfASave(stepsOf(s), file());
    }
}

// The pending saves in the folder, as the next start would find them.
std::vector<fs::path> pendingSaves(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".tmp-"))
            found.push_back(entry.path());
    return found;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The exit's wait while the writer's thread is stuck in an older save's pass (in its folder sync
// after the rename, or in the sync of its copy): the wait runs the latest save's pass itself and
// returns after it, with both copies holding the latest text and the older pending saves gone
// before the latest is put in place, and says once that it waits, for it lasts more than a
// second. The stuck pass, released while the latest one runs, renames nothing more.
TEST_F(StoreInterrupt, AWaitSyncsOnlyTheLatestSaveWhileAnOlderPassIsStuck) {
    const std::string latest = fileWith(3);
    const struct {
        const char* what;
        Step step;
        bool inTheCopy; // stuck in the sync of the copy's temporary file
    } cases[] = {
        {"stuck in the folder sync after its rename", Step::SyncFolder, false},
        {"stuck in the sync of its copy", Step::SyncFile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        const fs::path copy = file().string() + ".copy";
        std::mutex held;
        std::condition_variable changed;
        bool stuck = false, released = false, cleared = false;
        int strayed = 0; // renames and syncs of the stuck pass once released
        std::vector<std::size_t> pendingAtRename;
        constexpr auto kSlowSync = std::chrono::milliseconds(300);
        const std::thread::id game = std::this_thread::get_id();
        platform::storefaults::setHook([&](Step step, const fs::path& path) {
            std::unique_lock lock(held);
            const bool writer = std::this_thread::get_id() != game;
            if (writer && released) {
                strayed += step != Step::Remove;
                cleared = cleared || path.string().starts_with(copy.string() + ".tmp-");
                changed.notify_all();
            }
            if (writer && !stuck && step == c.step && (path == copy) == c.inTheCopy) {
                stuck = true;
                changed.notify_all();
                // The deadline keeps a wait that wrongly waits for this pass from hanging.
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
                return 0;
            }
            if (!writer && step == Step::SyncFile && stuck && !released) {
                released = true;
                changed.notify_all();
            }
            if (step == Step::Rename && path == file())
                pendingAtRename.push_back(pendingSaves(file()).size());
            lock.unlock();
            if (step == Step::SyncFile || step == Step::SyncFolder)
                std::this_thread::sleep_for(kSlowSync);
            return 0;
        });
        auto store = Store::open("tarvelinapp");
        store->set("credits", 1);
        ASSERT_TRUE(store->flush());
        {
            std::unique_lock lock(held);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return stuck; }));
        }
        for (std::int64_t credits : {2, 3}) {
            store->set("credits", credits);
            ASSERT_TRUE(store->flush());
        }
        testing::internal::CaptureStderr();
        const auto from = std::chrono::steady_clock::now();
        const bool synced = store->waitUntilSynced();
        const auto took = std::chrono::steady_clock::now() - from;
        const std::string said = testing::internal::GetCapturedStderr();
        {
            std::unique_lock lock(held);
            EXPECT_TRUE(released) << "the wait waited for the stuck pass";
            // The stuck pass removes the copy it made, and nothing else.
            if (c.inTheCopy) {
                EXPECT_TRUE(
                    changed.wait_for(lock, std::chrono::seconds(10), [&] { return cleared; }));
            }
            EXPECT_EQ(strayed, 0) << "the stuck pass went on after a newer save was claimed";
            EXPECT_EQ(pendingAtRename, (std::vector<std::size_t>{1, 1}))
                << "an older pending save outlived the rename of a newer one";
        }
        EXPECT_TRUE(synced);
        EXPECT_GE(took, 4 * kSlowSync) << "the latest save's four syncs";
        EXPECT_EQ(said, "tarvelin: waiting for the disk to keep the counters in " +
                            file().string() + "\n");
        EXPECT_EQ(readText(file()), latest);
        EXPECT_EQ(readText(copy), latest);
        EXPECT_TRUE(pendingSaves(file()).empty());
        platform::storefaults::setHook({});
        store.reset();
        Store::closeAll();
    }
}

// A pass that fails at one of its steps says what did happen, in one line, and the wait says
// that it failed: the save not yet put in place is kept for the next start.
TEST_F(StoreInterrupt, AFailedStepOfThePassSaysWhatItLeft) {
    const fs::path copy = file().string() + ".copy";
    const struct {
        const char* what;
        Step step;
        int nth; // which of those steps of the pass fails
        const char* says;
        std::int64_t next; // what the next start finds
    } cases[] = {
        {"the sync of the pending save", Step::SyncFile, 0, "not synced to disk", 2},
        {"the rename of the pending save", Step::Rename, 0, "kept for the next start", 2},
        {"the folder sync after the file's rename", Step::SyncFolder, 0, "not synced to disk", 2},
        {"the copy's write", Step::Write, 1, "no second copy of", 2},
        {"the folder sync after the copy's rename", Step::SyncFolder, 1,
         "was written, but its rename may not be durable", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        auto store = Store::open("tarvelinapp");
        store->set("credits", 1);
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->waitUntilSynced());
        int seen = 0;
        platform::storefaults::setHook([&](Step step, const fs::path&) {
            return step == c.step && seen++ == c.nth ? EIO : 0;
        });
        store->set("credits", 2);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store->flush());
        EXPECT_FALSE(store->waitUntilSynced());
        const std::string said = testing::internal::GetCapturedStderr();
        platform::storefaults::setHook({});
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        store.reset();
        EXPECT_EQ(nextOpen(), c.next);
    }
}

} // namespace
