// Recoveries and saves stopped at each step of their disk work: by a kill (a child process that
// the fault hook kills at that step) or by a failed step (the hook makes it fail). Whatever the
// step, the next open finds the latest counters: those of the good copy for a recovery, those of
// the save once its file is in place, and no fewer.
#include "platform/store/Store.h"
#include "platform/store/StoreFaults.h"

#include "../support/Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;
using platform::storefaults::Step;

struct Call {
    Step step;
    fs::path path;
};

// The text of a store file holding these points, as a flush writes it.
std::string fileWith(std::int64_t credits) {
    fixtures::TempDir scratch;
    fixtures::ScopedEnv env{"TARVELIN_STORE_DIR", scratch.path().string()};
    Store::closeAll();
    auto store = Store::open("scratch");
    store->set("credits", credits);
    store->flush();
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
        platform::storefaults::setHook([&calls](Step step, const fs::path& path) {
            calls.push_back({step, path});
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

// The index of the rename that puts the save's file in place: before it, the save has not
// happened.
std::size_t fileInPlace(const std::vector<Call>& calls, const fs::path& file) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].step == Step::Rename && calls[i].path == file)
            last = i;
    return last;
}

TEST_F(StoreInterrupt, TheNextOpenFindsTheLatestCountersWhereverTheWorkStopped) {
    const std::string older = fileWith(1100), newer = fileWith(1200);
    const std::string damaged = newer.substr(0, newer.size() - 2) + "9\n";
    const auto open = [] { Store::open("tarvelinapp"); };
    const auto restored = [](const std::vector<Call>&, std::size_t, bool) { return 1100; };
    const auto recovered = [](const std::vector<Call>&, std::size_t, bool) { return 1200; };
    const fs::path main = file();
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
             store->flush();
             store->waitUntilSynced();
         },
         [main](const std::vector<Call>& calls, std::size_t i, bool killed) {
             const std::size_t rename = fileInPlace(calls, main);
             const bool saved = killed ? i > rename : i != rename && i != rename - 1;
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

} // namespace
