#include "platform/store/Store.h"

#include "platform/store/StoreFaults.h"
#include "platform/store/StoreFile.h"
#include "platform/store/StoreWriter.h"

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;
using storefaults::Step;
using storefile::Contents;
using storefile::Failure;
using storefile::Values;

constexpr std::string_view kSecondCopySuffix = ".copy";
constexpr std::string_view kLegacyCopySuffix = ".prev";
// Locked in place of the folder where the folder cannot be opened for reading.
constexpr std::string_view kLockFileName = ".tarvelin-lock";

std::map<std::string, std::shared_ptr<Store>, std::less<>>& openStores() {
    static std::map<std::string, std::shared_ptr<Store>, std::less<>> stores;
    return stores;
}

fs::path storeFolder() {
    if (const char* dir = std::getenv("TARVELIN_STORE_DIR"); dir && *dir)
        return dir;
    char* pref = SDL_GetPrefPath("tarvelin", "tarvelinapp");
    if (!pref) {
        std::fprintf(stderr, "tarvelin: no user data folder (%s); set TARVELIN_STORE_DIR\n",
                     SDL_GetError());
        return {};
    }
    fs::path folder = pref;
    SDL_free(pref);
    return folder;
}

struct Files {
    fs::path file, copy, legacy;
};

// Syncs a pending save and renames it over `target`, then syncs the folder. A pending save that
// does not get there stays where it is, for the next pass or the next start.
Failure putPendingInPlace(const fs::path& pending, const fs::path& target,
                          StoreWriter::Pass& pass) {
    const std::string waits = "; the save is kept for the next start";
    if (Failure why = storefile::syncFile(pending, target))
        return "store file " + target.string() + " not synced to disk (" + *why + ")" + waits;
    Failure why;
    if (!pass.unlessSuperseded([&] { why = storefile::moveOver(pending, target); }))
        return std::nullopt;
    if (why)
        return *why + waits;
    if ((why = storefile::syncFolder(target.parent_path())))
        return "store file " + target.string() + " not synced to disk (" + *why + ")";
    return std::nullopt;
}

// The file in place already (at an open): its syncs alone.
Failure syncInPlace(const fs::path& file) {
    Failure why = storefile::syncFile(file);
    if (!why)
        why = storefile::syncFolder(file.parent_path());
    if (why)
        return "store file " + file.string() + " not synced to disk (" + *why + ")";
    return std::nullopt;
}

// Puts the same text in place as the copy: a temporary file synced, renamed, the folder synced.
Failure bringCopyTo(const Files& files, const std::string& text, StoreWriter::Pass& pass) {
    const std::string noCopy = "no second copy of " + files.file.string() + " kept (";
    fs::path temp;
    if (Failure why = storefile::writeTemporary(files.copy, text, true, temp))
        return noCopy + *why + ")";
    Failure why;
    if (!pass.unlessSuperseded([&] { why = storefile::moveOver(temp, files.copy); }) || why) {
        storefile::removeFile(temp);
        return why ? noCopy + *why + ")" : why;
    }
    if ((why = storefile::syncFolder(files.copy.parent_path())))
        return "the second copy " + files.copy.string() +
               " was written, but its rename may not be durable (" + *why + ")";
    // The older versions' copy is one save behind: it goes once the current one is durable.
    storefile::removeFile(files.legacy);
    return std::nullopt;
}

// The writer's pass for the latest save. The older pending saves go first, so that none can
// outlive this one; then the save is made durable and put in place, and only then is the copy
// replaced, by bytes already synced: at any moment of a power cut one of the two names a whole
// file, and the copy is never newer than the file. A pass that a newer one overtakes stops.
Failure savePass(const Files& files, const StoreWriter::Save& save, StoreWriter::Pass& pass) {
    const auto removeOlder = [&] {
        for (const fs::path& older : pass.older())
            storefile::removeFile(older);
    };
    if (!pass.unlessSuperseded(removeOlder))
        return std::nullopt;
    // Where the file cannot be written over, the save goes in place as the copy alone.
    const fs::path& target = save.copyOnly ? files.copy : files.file;
    if (Failure why = save.pending.empty() ? syncInPlace(files.file)
                                           : putPendingInPlace(save.pending, target, pass))
        return why;
    if (save.copyOnly || pass.superseded())
        return std::nullopt;
    return bringCopyTo(files, save.text, pass);
}

// The newest pending save that a killed process left behind (a whole file with its checksum,
// not older than the file), put in place as the file.
void adoptPendingSave(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".tmp-";
    struct stat info {};
    const auto modified = [&info] {
        return std::pair(std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec));
    };
    std::pair<std::int64_t, std::int64_t> newestTime{};
    if (::stat(file.c_str(), &info) == 0)
        newestTime = modified();
    std::uint64_t newestCount = 0;
    fs::path newest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        const std::size_t dash = name.rfind('-');
        if (!name.starts_with(prefix) || dash == std::string::npos || dash < prefix.size())
            continue;
        std::uint64_t count = 0;
        const char* digits = name.c_str() + dash + 1;
        if (std::from_chars(digits, name.c_str() + name.size(), count).ec != std::errc())
            continue;
        Values values;
        const Contents contents = storefile::readFile(entry.path());
        if (storefile::check(contents, values) ||
            contents.text.find("\n# checksum ") == std::string::npos ||
            ::stat(entry.path().c_str(), &info) != 0)
            continue;
        if (modified() > newestTime || (modified() == newestTime && count >= newestCount)) {
            newestTime = modified();
            newestCount = count;
            newest = entry.path();
        }
    }
    if (!newest.empty() && !storefile::syncFile(newest, file) && !storefile::moveOver(newest, file))
        storefile::syncFolder(file.parent_path());
}

// Says once for each folder that no second game is kept off it.
void tellUnlocked(const fs::path& folder, const std::string& why) {
    static std::set<std::string> told;
    if (told.insert(folder.string()).second)
        std::fprintf(stderr,
                     "tarvelin: cannot lock the store folder %s (%s); a second game on it would "
                     "not be refused\n",
                     folder.c_str(), why.c_str());
}

int openForLock(const fs::path& folder) {
    int injected = storefaults::before(Step::OpenFolder, folder);
    int fd = injected ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (injected ? injected : errno) == EACCES) {
        // A folder that may be written but not listed (mode 733) takes its lock on a file.
        const fs::path file = folder / kLockFileName;
        injected = storefaults::before(Step::OpenFolder, file);
        fd = injected ? -1 : ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        errno = injected ? injected : errno;
    return fd;
}

} // namespace

bool Store::isValidName(std::string_view text) {
    return storefile::isValidName(text);
}

struct Store::FolderLock {
    FolderLock(int fd, pid_t owner) : fd(fd), owner(owner) {}
    ~FolderLock() { ::close(fd); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd;
    // A child made by fork inherits the object but not the right to write.
    pid_t owner;
};

Store::Store() = default;

Store::~Store() {
    // A child made by fork has no writer thread behind the object: there is nothing to stop.
    if (writer_ && !writer_->ownedHere())
        (void)writer_.release();
}

void Store::lockFolder() {
    static std::map<std::string, std::weak_ptr<FolderLock>, std::less<>> held;
    const fs::path folder = path_.parent_path();
    if (auto it = held.find(folder.string()); it != held.end()) {
        if (auto lock = it->second.lock(); lock && lock->owner == ::getpid()) {
            lock_ = std::move(lock);
            return;
        }
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // Without a folder there is nothing to guard; the first flush says why it cannot write.
    if (error)
        return;
    const int fd = openForLock(folder);
    if (fd < 0) {
        tellUnlocked(folder, std::strerror(errno));
        return;
    }
    const int injected = storefaults::before(Step::Lock, folder);
    if (injected || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = injected ? injected : errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            heldElsewhere_ = true;
        else
            tellUnlocked(folder, std::strerror(why));
        return;
    }
    lock_ = std::make_shared<FolderLock>(fd, ::getpid());
    held.insert_or_assign(folder.string(), lock_);
}

std::shared_ptr<Store> Store::open(std::string_view name) {
    if (!isValidName(name))
        throw std::invalid_argument("store name \"" + std::string(name) +
                                    "\" is not a plain file name");
    auto& stores = openStores();
    if (auto it = stores.find(name); it != stores.end())
        return it->second;
    auto store = std::shared_ptr<Store>(new Store());
    if (fs::path folder = storeFolder(); !folder.empty()) {
        store->path_ = folder / (std::string(name) + ".store");
        store->lockFolder();
        store->load();
    }
    stores.emplace(std::string(name), store);
    return store;
}

bool Store::syncAll() {
    bool synced = true;
    for (const auto& [name, store] : openStores())
        synced = store->waitUntilSynced() && synced;
    return synced;
}

void Store::closeAll() {
    syncAll();
    openStores().clear();
}

bool Store::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<std::int64_t> Store::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void Store::set(std::string_view key, std::int64_t value) {
    if (!isValidName(key))
        throw std::invalid_argument("store key \"" + std::string(key) + "\" is not valid");
    values_.insert_or_assign(std::string(key), value);
}

void Store::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end())
        values_.erase(it);
}

fs::path Store::secondCopyPath() const {
    return storefile::withSuffix(path_, kSecondCopySuffix);
}

fs::path Store::legacyCopyPath() const {
    return storefile::withSuffix(path_, kLegacyCopySuffix);
}

StoreWriter& Store::writer() {
    // In a child made by fork, the inherited writer has no thread: the child gets its own.
    if (writer_ && !writer_->ownedHere())
        (void)writer_.release();
    if (!writer_)
        writer_ = std::make_unique<StoreWriter>(
            [files = Files{path_, secondCopyPath(), legacyCopyPath()}](
                const StoreWriter::Save& save, StoreWriter::Pass& pass) {
                return savePass(files, save, pass);
            },
            "waiting for the disk to keep the counters in " + path_.string());
    return *writer_;
}

void Store::load() {
    if (heldElsewhere_)
        return;
    if (lock_) {
        adoptPendingSave(path_);
        storefile::removeLeftovers(path_);
    }
    const Contents file = storefile::readFile(path_);
    Values values;
    const Failure damage = storefile::check(file, values);
    if (!damage) {
        values_ = std::move(values);
        bringCopyUp();
        return;
    }
    // The file is missing, damaged or unreadable: the first good copy holds the counters.
    std::optional<fs::path> source;
    std::vector<fs::path> damagedCopies;
    std::string unreadableCopy;
    std::string copies;
    for (const fs::path& copy : {secondCopyPath(), legacyCopyPath()}) {
        const Contents contents = storefile::readFile(copy);
        if (contents.kind == Contents::Kind::Missing)
            continue;
        Values restored;
        if (contents.kind == Contents::Kind::Unreadable) {
            unreadableCopy =
                "the second copy " + copy.string() + " cannot be read (" + contents.why + ")";
            continue;
        }
        if (const Failure why = storefile::check(contents, restored)) {
            damagedCopies.push_back(copy);
            copies += (copies.empty() ? "" : "; ") + ("the second copy " + copy.string()) +
                      " is corrupt too (" + *why + ")";
            continue;
        }
        values_ = std::move(restored);
        source = copy;
        break;
    }
    const bool missing = file.kind == Contents::Kind::Missing;
    if (!source && !unreadableCopy.empty()) {
        // It may hold the counters: until it can be read, nothing is moved and nothing saved.
        const std::string state = missing ? "is missing" : "cannot be used (" + *damage + ")";
        std::fprintf(stderr,
                     "tarvelin: store file %s %s and %s; the files are left as they are and "
                     "nothing will be saved over them\n",
                     path_.c_str(), state.c_str(), unreadableCopy.c_str());
        mustNotReplace_ = true;
        return;
    }
    if (!source) {
        if (missing && damagedCopies.empty())
            return; // a fresh start
        for (const fs::path& copy : damagedCopies) {
            if (const auto aside = storefile::keepAside(copy, std::nullopt, true)) {
                storefile::removeFile(copy);
                copies += "; moved to " + aside->string();
            }
        }
        if (missing) {
            std::fprintf(stderr, "tarvelin: store file %s is missing and %s; starting empty\n",
                         path_.c_str(), copies.c_str());
            return;
        }
        startEmptyAfter(file, *damage, copies);
        return;
    }
    const std::string restored = "restored from the second copy " + source->string();
    if (missing) {
        writeRestored("store file " + path_.string() +
                      " is missing (a save or recovery was interrupted); " + restored);
        return;
    }
    const std::string what =
        "store file " + path_.string() +
        (file.kind == Contents::Kind::Text ? " is corrupt (" + *damage + ")"
                                           : " cannot be read (" + file.why + ")");
    // Its bytes are kept apart before the restored file goes over it.
    const std::optional<std::string> bytes =
        file.kind == Contents::Kind::Text ? std::optional(file.text) : std::nullopt;
    const auto aside =
        file.regular ? storefile::keepAside(path_, bytes, true) : std::optional<fs::path>();
    if (!aside) {
        std::fprintf(stderr,
                     "tarvelin: %s and cannot be kept aside; it is left as it is and nothing will "
                     "be saved over it; %s\n",
                     what.c_str(), restored.c_str());
        mustNotReplace_ = true;
        return;
    }
    writeRestored(what + "; kept as " + aside->string() + "; " + restored);
}

void Store::startEmptyAfter(const storefile::Contents& file, const std::string& why,
                            const std::string& copies) {
    const std::string otherCopies = copies.empty() ? "there is no second copy" : copies;
    if (file.kind != Contents::Kind::Text) {
        std::fprintf(stderr,
                     "tarvelin: cannot read store file %s (%s); it is left as it is and nothing "
                     "will be saved over it; %s\n",
                     path_.c_str(), file.why.c_str(), otherCopies.c_str());
        mustNotReplace_ = true;
        return;
    }
    const auto aside = storefile::keepAside(path_, file.text, true);
    if (!aside || storefile::removeFile(path_)) {
        std::fprintf(stderr,
                     "tarvelin: store file %s is corrupt (%s) and cannot be moved aside; it is "
                     "left as it is and nothing will be saved over it\n",
                     path_.c_str(), why.c_str());
        mustNotReplace_ = true;
        return;
    }
    std::fprintf(stderr,
                 "tarvelin: store file %s is corrupt (%s); moved to %s; %s, starting empty\n",
                 path_.c_str(), why.c_str(), aside->c_str(), otherCopies.c_str());
}

void Store::writeRestored(const std::string& said) {
    Failure why = storefile::replaceFile(path_, storefile::serialize(values_), true);
    if (!why)
        why = storefile::syncFolder(path_.parent_path());
    if (why) {
        // The good copy stays as it is: the next start restores from it again.
        std::fprintf(stderr, "tarvelin: %s, but the restored file is not in place (%s)\n",
                     said.c_str(), why->c_str());
        return;
    }
    std::fprintf(stderr, "tarvelin: %s\n", said.c_str());
    bringCopyUp();
}

void Store::bringCopyUp() {
    Values copied;
    std::error_code error;
    const bool current = !storefile::check(storefile::readFile(secondCopyPath()), copied) &&
                         copied == values_ && !fs::exists(legacyCopyPath(), error);
    if (current)
        return;
    writer().submit({{}, storefile::serialize(values_)});
    writer().wait();
}

std::optional<std::string> Store::write() {
    if (path_.empty())
        return "there is no data folder";
    if (heldElsewhere_)
        return "another process has the store open";
    if (mustNotReplace_)
        return "the existing file could not be read and is kept";
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (error)
        return "cannot create the folder " + path_.parent_path().string() + ": " + error.message();
    std::string text = storefile::serialize(values_);
    // A new file, neither synced nor renamed over the old one (such a rename may wait behind the
    // disk's other writers): the game's thread never waits for the disk. From here on a killed
    // process leaves these values, as a pending save that the next start puts in place; the
    // writer puts it in place and makes it survive a power cut.
    fs::path pending;
    if (Failure why = storefile::writeTemporary(path_, text, false, pending))
        return why;
    writer().submit({std::move(pending), std::move(text), !mainUnwritable_.empty()});
    return std::nullopt;
}

bool Store::flush() {
    const std::optional<std::string> failure = write();
    // The game flushes after every play: a failure is told once, until it changes or passes.
    std::error_code error;
    flushFailure_.tell(
        failure ? std::optional("store not saved to " + path_.string() + " (" + *failure + ")" +
                                (fs::exists(path_, error) ? "; the previous file is kept" : ""))
                : std::nullopt);
    return !failure;
}

bool Store::waitUntilSynced() {
    if (!writer_ || !writer_->ownedHere())
        return true;
    return writer_->wait();
}

} // namespace platform
