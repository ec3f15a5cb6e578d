// The game itself, started as a player would: where it must refuse to start (with no display,
// and on a store that another game holds) it says why, exits with 1 and writes nothing to the
// store; ended by a signal from outside, it saves on its way out as it does when the window
// closes.
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1; // the exit status, or -1 when it did not exit by itself
    std::string said;
};

// Starts the game with the environment of this process, less `unset`, plus `set` (in place of
// what this process has of the same names), its stderr into `errors`. A game that does not end
// is stopped by an alarm after a minute.
pid_t startGame(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                const fs::path& errors) {
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = nameOf(text);
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& given) {
            return nameOf(given) == name;
        });
        if (!replaced && std::find(unset.begin(), unset.end(), name) == unset.end()) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), set.begin(), set.end());
    std::vector<char*> envp;
    for (auto& text : environment) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    const char* path = TARVELIN_GAME_PATH;
    char* argv[] = {const_cast<char*>(path), nullptr};

    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err, STDERR_FILENO);
        ::alarm(60);
        ::execve(path, argv, envp.data());
        ::_exit(127);
    }
    ::close(err);
    return child;
}

// Waits for the game started by startGame to end.
GameRun finishGame(pid_t child, const fs::path& errors, int* signal = nullptr) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (signal) {
        *signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    std::ifstream in(errors);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

GameRun runGame(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                const fs::path& errors) {
    return finishGame(startGame(unset, set, errors), errors);
}

class EntryPoint : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarvelin-entry-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        base_ = pattern;
        store_ = base_ / "store";
        fs::create_directories(store_);
    }
    void TearDown() override {
        platform::Store::closeAll();
        fs::remove_all(base_);
    }
    // The names and contents of the store folder, but for the empty file its lock is taken on.
    std::set<std::pair<std::string, std::string>> storeFolder() const {
        std::set<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(store_)) {
            if (entry.path().filename() == ".tarvelin-lock")
                continue;
            std::ifstream in(entry.path());
            files.insert({entry.path().filename().string(),
                          std::string(std::istreambuf_iterator<char>(in), {})});
        }
        return files;
    }
    std::vector<std::string> withStore(std::vector<std::string> set) const {
        set.push_back("TARVELIN_STORE_DIR=" + store_.string());
        return set;
    }
    GameRun run(const std::vector<std::string>& unset, std::vector<std::string> set) {
        return runGame(unset, withStore(std::move(set)), base_ / "stderr");
    }
    // The value of `key` in the store that the game left, read without holding the store.
    std::optional<std::int64_t> stored(const char* key) const {
        ::setenv("TARVELIN_STORE_DIR", store_.c_str(), 1);
        platform::Store::closeAll();
        const auto value = platform::Store::open("tarvelinapp")->get(key);
        platform::Store::closeAll();
        return value;
    }

    fs::path base_, store_;
};

TEST_F(EntryPoint, WithNoDisplayItSaysSoAndExitsWithOne) {
    const struct {
        const char* display; // DISPLAY, or none
        const char* said;
    } cases[] = {
        {nullptr, "tarvelinapp: no display available"},
        // No X server answers there.
        {":999", "tarvelinapp: no display available (cannot reach the display \":999\" named by "
                 "DISPLAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "no DISPLAY");
        std::vector<std::string> set;
        if (c.display) {
            set.push_back(std::string("DISPLAY=") + c.display);
        }
        const GameRun r = run({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, set);
        EXPECT_EQ(r.status, 1) << r.said;
        EXPECT_NE(r.said.find(c.said), std::string::npos) << r.said;
        EXPECT_TRUE(storeFolder().empty());
    }
}

TEST_F(EntryPoint, ASecondGameOnAHeldStoreRefusesAndWritesNothing) {
    ::setenv("TARVELIN_STORE_DIR", store_.c_str(), 1);
    platform::Store::closeAll();
    auto held = platform::Store::open("tarvelinapp");
    held->set("credits", 123);
    ASSERT_TRUE(held->flush());
    held->set("credits", 456);
    ASSERT_TRUE(held->flush());
    ASSERT_TRUE(held->waitUntilSynced()); // the second copy is in place
    const auto before = storeFolder();
    // On the dummy driver the game would otherwise start.
    const GameRun r = run({}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_NE(r.said.find("another game is running on the store in " + store_.string()),
              std::string::npos)
        << r.said;
    EXPECT_EQ(std::count(r.said.begin(), r.said.end(), '\n'), 1) << r.said;
    EXPECT_EQ(storeFolder(), before);
}

// A hangup (the terminal closed) and a quit from the terminal end the game as SIGTERM does,
// through its exit save; a closed pipe does not end it.
TEST_F(EntryPoint, HangupAndQuitSaveAndExitAndABrokenPipeDoesNotEndTheGame) {
    using namespace std::chrono_literals;
    for (const int signal : {SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(::strsignal(signal));
        fs::remove_all(store_);
        fs::create_directories(store_);
        const auto errors = base_ / "stderr";
        const auto ready = base_ / "ready";
        fs::remove(ready);
        const pid_t game = startGame({},
                                     withStore({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                                "TARVELIN_READY_FILE=" + ready.string()}),
                                     errors);
        // Only a game whose base screen has loaded has the counters to save.
        const auto deadline = std::chrono::steady_clock::now() + 50s;
        while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        if (!fs::exists(ready)) {
            ::kill(game, SIGKILL);
            FAIL() << "the base screen did not load; " << finishGame(game, errors).said;
        }
        ::kill(game, SIGPIPE);
        ::kill(game, signal);
        int endedBy = 0;
        const GameRun r = finishGame(game, errors, &endedBy);
        ASSERT_EQ(endedBy, 0) << "ended by " << ::strsignal(endedBy) << "; " << r.said;
        ASSERT_EQ(r.status, 0) << r.said;
        EXPECT_EQ(stored("age"), 1);
        EXPECT_EQ(stored("credits"), 0);
        EXPECT_EQ(stored("l"), 10000);
    }
}

} // namespace
