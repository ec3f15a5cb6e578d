// A slow disk for tests, preloaded into a test program or the game (LD_PRELOAD): every fsync and
// fdatasync sleeps TARVELIN_SLOW_FSYNC_MS first, and every rename onto a name that exists already
// sleeps TARVELIN_SLOW_RENAME_MS, as ext4 does when such a rename starts the new file's
// writeback behind other writers. A rename onto a free name goes straight through: on a loaded
// disk it is as fast as ever. The calls themselves are the C library's.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> syncsBegun{0};
std::atomic<int> renamesSlowed{0};

void pause(const char* variable) {
    const char* ms = std::getenv(variable);
    if (ms && *ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

template <class Function> Function next(const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "slow_disk_shim: no %s to wrap\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

void beforeSync() {
    ++syncsBegun;
    pause("TARVELIN_SLOW_FSYNC_MS");
}

void beforeRename(int folder, const char* to) {
    struct stat info {};
    if (::fstatat(folder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        ++renamesSlowed;
        pause("TARVELIN_SLOW_RENAME_MS");
    }
}

} // namespace

extern "C" {

// Found by dlsym in a program that must know whether it runs on the slow disk.
int tarvelin_slow_disk_syncs_begun() {
    return syncsBegun.load();
}
int tarvelin_slow_disk_renames_slowed() {
    return renamesSlowed.load();
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    beforeSync();
    return real(fd);
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    beforeSync();
    return real(fd);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    beforeRename(AT_FDCWD, to);
    return real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    beforeRename(toFolder, to);
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    // RENAME_NOREPLACE never replaces anything.
    if ((flags & 1u) == 0)
        beforeRename(toFolder, to);
    return real(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
