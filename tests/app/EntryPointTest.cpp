// The game itself, started as a player would, where it must refuse to start: with no display,
// and on a store that another game holds. Either way it says why, exits with 1 and writes
// nothing to the store.
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1; // the exit status, or -1 when it did not exit by itself
    std::string said;
};

// Runs the game with the environment of this process, less `unset`, plus `set`. A game that
// does not refuse is stopped by an alarm after a minute.
GameRun runGame(const std::vector<std::string>& unset, const std::vector<std::string>& set,
                const fs::path& errors) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end()) {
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
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(errors);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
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
    // The names and contents of the store folder.
    std::set<std::pair<std::string, std::string>> storeFolder() const {
        std::set<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(store_)) {
            std::ifstream in(entry.path());
            files.insert({entry.path().filename().string(),
                          std::string(std::istreambuf_iterator<char>(in), {})});
        }
        return files;
    }
    GameRun run(const std::vector<std::string>& unset, std::vector<std::string> set) {
        set.push_back("TARVELIN_STORE_DIR=" + store_.string());
        return runGame(unset, set, base_ / "stderr");
    }

    fs::path base_, store_;
};

TEST_F(EntryPoint, WithNoDisplayItSaysSoAndExitsWithOne) {
    const GameRun r = run({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {});
    EXPECT_EQ(r.status, 1) << r.said;
    EXPECT_NE(r.said.find("tarvelinapp: no display available"), std::string::npos) << r.said;
    EXPECT_TRUE(storeFolder().empty());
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

} // namespace
