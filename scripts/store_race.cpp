// Two processes open the store "tarvelinapp" in one folder and flush it at the same moment,
// round after round. Prints how many rounds left a damaged file or copies that differ, and how
// the two flushes ended.
// Built and run by scripts/store-race.
#include "platform/store/Store.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Opens the store, counts itself ready, spins until both are, flushes and waits for both copies;
// the exit status says whether it saved.
[[noreturn]] void flusher(std::atomic<int>& ready, int who, int round) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDERR_FILENO);
    auto store = platform::Store::open("tarvelinapp");
    for (const char* key : {"age", "credits", "bet", "bet1", "l", "highs"})
        store->set(key, who == 0 ? round : 1'000'000'000LL + round); // files of unequal length
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    const bool saved = store->flush() && store->waitUntilSynced();
    std::_Exit(saved ? 0 : 1);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string pattern = (fs::temp_directory_path() / "tarvelin-race-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 2;
    const fs::path base = pattern;
    auto* ready = new (::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0)) std::atomic<int>(0);
    int damaged = 0, empty = 0, apart = 0, bothSaved = 0, oneSaved = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path folder = base / std::to_string(round);
        fs::create_directories(folder);
        ::setenv("TARVELIN_STORE_DIR", folder.c_str(), 1);
        platform::Store::closeAll();
        ready->store(0);
        pid_t children[2];
        for (int who = 0; who < 2; ++who) {
            children[who] = ::fork();
            if (children[who] == 0) {
                flusher(*ready, who, round);
            }
        }
        int saved = 0;
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            saved += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        bothSaved += saved == 2;
        oneSaved += saved == 1;
        const int quiet = ::open("/dev/null", O_WRONLY);
        const int keep = ::dup(STDERR_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        auto store = platform::Store::open("tarvelinapp");
        ::dup2(keep, STDERR_FILENO);
        ::close(keep);
        ::close(quiet);
        const fs::path aside = store->path().string() + ".corrupt-1";
        damaged += fs::exists(aside);
        empty += !fs::exists(aside) && !store->has("credits");
        apart += readAll(store->path()) != readAll(store->secondCopyPath());
        platform::Store::closeAll();
    }
    fs::remove_all(base);
    std::printf("%d rounds: %d damaged files, %d rounds without a file, %d with copies that "
                "differ, both flushes saved in %d, one in %d\n",
                rounds, damaged, empty, apart, bothSaved, oneSaved);
    return damaged + empty + apart > 0 ? 1 : 0;
}
