#include "platform/store/Store.h"

#include "platform/store/StoreFaults.h"
#include "platform/store/StoreFile.h"
#include "platform/store/StoreWriter.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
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
using storefile::LeftSave;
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
    if (save.pending.empty()) {
        // The file holds the text already (an open): its syncs, where it is a file of ours.
        if (Failure why = save.copyOnly ? std::nullopt : syncInPlace(files.file))
            return why;
    } else if (save.copyOnly) {
        // Where the file cannot be written over, the save goes in place as the copy alone.
        if (Failure why = putPendingInPlace(save.pending, files.copy, pass))
            return why;
        storefile::removeFile(files.legacy);
        return std::nullopt;
    } else if (Failure why = putPendingInPlace(save.pending, files.file, pass)) {
        return why;
    }
    if (pass.superseded())
        return std::nullopt;
    return bringCopyTo(files, save.text, pass);
}

// What stands under a store file's name, in the words of a message.
std::string describe(const Contents& contents, const Failure& damage) {
    switch (contents.kind) {
    case Contents::Kind::Missing:
        return "is missing";
    case Contents::Kind::Unreadable:
        return contents.regular ? "cannot be read (" + contents.why + ")" : "is not a file";
    case Contents::Kind::Text:
        break;
    }
    return "is corrupt (" + damage.value_or("") + ")";
}

std::string join(const std::vector<std::string>& parts, std::string_view between) {
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : std::string(between)) + part;
    return joined;
}

// Says once that no second game is kept off the folder.
void tellUnlocked(const fs::path& folder, const std::string& why) {
    static storefile::ToldOnce told;
    told.tell("cannot lock the store folder " + folder.string() + " (" + why +
              "); a second game on it would not be refused");
}

// Opens the lock file, which every user of the folder can open: made readable by all whatever
// the umask, and opened for reading alone by a user who may not write it (flock needs no more).
int openLockFile(const fs::path& folder) {
    const fs::path file = folder / kLockFileName;
    if (const int injected = storefaults::before(Step::OpenFolder, file)) {
        errno = injected;
        return -1;
    }
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    else if (fd >= 0)
        (void)::fchmod(fd, 0644); // fails, harmlessly, on another user's file
    return fd;
}

// Opens the folder itself, which older versions lock: a game of theirs is refused as well.
int openFolder(const fs::path& folder) {
    if (const int injected = storefaults::before(Step::OpenFolder, folder)) {
        errno = injected;
        return -1;
    }
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Takes an exclusive lock on `fd`, opened on `path`; 0 or why not.
int lockExclusive(int fd, const fs::path& path) {
    const int injected = storefaults::before(Step::Lock, path);
    if (injected)
        return injected;
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

} // namespace

bool Store::isValidName(std::string_view text) {
    return storefile::isValidName(text);
}

struct Store::FolderLock {
    FolderLock(std::vector<int> fds, pid_t owner) : fds(std::move(fds)), owner(owner) {}
    ~FolderLock() {
        for (const int fd : fds)
            ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    std::vector<int> fds;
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
    // Both locks, where both can be taken: the lock file keeps off every user of this version,
    // the folder a game of an older one. Either alone is enough between games of this version.
    struct Target {
        int fd;
        int error;
        fs::path path;
    };
    const int lockFile = openLockFile(folder);
    const Target lockFileTarget{lockFile, lockFile < 0 ? errno : 0, folder / kLockFileName};
    const int folderFd = openFolder(folder);
    const Target targets[] = {lockFileTarget, {folderFd, folderFd < 0 ? errno : 0, folder}};
    std::vector<int> fds;
    std::string why;
    for (const Target& target : targets) {
        int failure = target.error;
        if (target.fd >= 0) {
            failure = heldElsewhere_ ? EWOULDBLOCK : lockExclusive(target.fd, target.path);
            if (failure == 0)
                fds.push_back(target.fd);
            else
                ::close(target.fd);
        }
        if (failure == EWOULDBLOCK)
            heldElsewhere_ = true;
        else if (failure != 0)
            why = std::strerror(failure);
    }
    if (heldElsewhere_) {
        for (const int fd : fds)
            ::close(fd);
        return;
    }
    if (fds.empty()) {
        tellUnlocked(folder, why);
        return;
    }
    lock_ = std::make_shared<FolderLock>(std::move(fds), ::getpid());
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
    const Contents file = storefile::readFile(path_);
    Values values;
    const Failure damage = storefile::check(file, values);
    // A save that its writer had not yet put in place is newer than the file it was to replace.
    storefile::LeftSaves left = storefile::findLeftSaves(path_, lastSaveTime(file));
    std::optional<LeftSave> source = std::move(left.newest);
    // A save left that could not be read may be the newest: it stays for a later start.
    std::vector<fs::path> spare = std::move(left.unread);
    if (!source && !damage) {
        values_ = std::move(values);
        clearLeftovers(spare);
        bringCopyUp();
        return;
    }
    const bool missing = file.kind == Contents::Kind::Missing;
    std::string said = "store file " + path_.string() + " ";
    if (source) {
        const std::string left = source->path.string() + ", a save not yet put in place";
        said += damage
                    ? describe(file, damage) + setFileAside(file, true) + "; restored from " + left
                    : "is older than " + left + "; restored from it";
    } else {
        std::string copies;
        bool unreadableCopy = false;
        storefile::LeftSaves fromCopies = readCopies(copies, unreadableCopy);
        source = std::move(fromCopies.newest);
        spare.insert(spare.end(), fromCopies.unread.begin(), fromCopies.unread.end());
        if (!source && unreadableCopy) {
            // It may hold the counters: until it can be read, nothing is moved and nothing saved.
            std::fprintf(stderr,
                         "tarvelin: %s%s and %s; starting empty, and saving nothing over a copy "
                         "that may hold the counters\n",
                         said.c_str(), describe(file, damage).c_str(), copies.c_str());
            mustNotReplace_ = true;
            return;
        }
        if (!source && missing && copies.empty()) {
            clearLeftovers(spare);
            return; // a fresh start
        }
        said += describe(file, damage) +
                (missing && source ? " (a save or recovery was interrupted)" : "") +
                setFileAside(file, source.has_value());
        if (!copies.empty())
            said += (missing ? " and " : "; ") + copies;
        if (source)
            said +=
                "; restored from " +
                (source->path.string().find(".tmp-") == std::string::npos
                     ? "the second copy " + source->path.string()
                     : source->path.string() + ", a save of the second copy not yet put in place");
        else
            said +=
                copies.empty() ? "; there is no second copy, starting empty" : "; starting empty";
    }
    if (source)
        spare.push_back(source->path);
    clearLeftovers(spare);
    if (!source) {
        std::fprintf(stderr, "tarvelin: %s\n", said.c_str());
        return;
    }
    values_ = std::move(source->values);
    writeRestored(said, source->path);
}

std::optional<std::int64_t> Store::lastSaveTime(const Contents& file) const {
    if (file.kind == Contents::Kind::Missing)
        return std::nullopt;
    // Where the file cannot be written the saves went to the copy.
    return file.regular ? file.modified : storefile::readFile(secondCopyPath()).modified;
}

void Store::clearLeftovers(const std::vector<fs::path>& spare) {
    if (lock_)
        storefile::removeLeftovers(path_, spare);
}

storefile::LeftSaves Store::readCopies(std::string& said, bool& unreadable) {
    struct Found {
        fs::path path;
        Contents contents;
        Values values;
        Failure damage;
    };
    std::vector<Found> found;
    for (const fs::path& copy : {secondCopyPath(), legacyCopyPath()}) {
        Found f{copy, storefile::readFile(copy), {}, {}};
        if (f.contents.kind == Contents::Kind::Missing)
            continue;
        f.damage = storefile::check(f.contents, f.values);
        found.push_back(std::move(f));
    }
    const auto good =
        std::find_if(found.begin(), found.end(), [](const Found& f) { return !f.damage; });
    // A save of the copy cut off before its rename is newer than the copy.
    const bool copyGood = good != found.end() && good->path == secondCopyPath();
    storefile::LeftSaves left = storefile::findLeftSaves(
        secondCopyPath(), copyGood ? good->contents.modified : std::nullopt);
    // One that could not be read may be newer than any copy: it counts as a copy not read.
    const bool leftUnread = !left.newest && !left.unread.empty();
    if (!left.newest && good != found.end() && !leftUnread)
        left.newest = LeftSave{good->path, good->values};
    const auto cannotRead = [](const Found& f) {
        return f.contents.kind == Contents::Kind::Unreadable && f.contents.regular;
    };
    unreadable =
        leftUnread || (!left.newest && std::any_of(found.begin(), found.end(), cannotRead));
    std::vector<std::string> parts;
    if (leftUnread)
        parts.push_back("the save of the second copy left in " + left.unread.front().string() +
                        " cannot be read");
    for (const Found& f : found) {
        if (!f.damage)
            continue;
        // A copy that cannot be read may hold the counters: then nothing is moved.
        if (cannotRead(f) && unreadable)
            parts.push_back("the second copy " + f.path.string() + " " +
                            describe(f.contents, f.damage));
        else if (!cannotRead(f) && !unreadable)
            parts.push_back(setCopyAside(f.path, f.contents, f.damage));
    }
    said = join(parts, "; ");
    return left;
}

std::string Store::setFileAside(const Contents& file, bool replaced) {
    if (file.kind == Contents::Kind::Missing)
        return "";
    const std::string copyAlone =
        "; it is left as it is and the saves go to " + secondCopyPath().string() + " alone";
    if (!file.regular) {
        mainUnwritable_ = "it is not a file";
        return copyAlone;
    }
    const std::optional<std::string> bytes =
        file.kind == Contents::Kind::Text ? std::optional(file.text) : std::nullopt;
    // Its bytes are kept apart before anything goes over it; without a save to put in place,
    // its name is freed.
    const auto aside = storefile::keepAside(path_, bytes, true);
    if (!aside || (!replaced && storefile::removeFile(path_))) {
        mainUnwritable_ = "it cannot be kept aside";
        return "; it cannot be kept aside" + copyAlone;
    }
    return "; kept as " + aside->string();
}

std::string Store::setCopyAside(const fs::path& copy, const Contents& contents,
                                const Failure& damage) {
    const std::string what = "the second copy " + copy.string() + " " + describe(contents, damage);
    const std::optional<std::string> bytes =
        contents.kind == Contents::Kind::Text ? std::optional(contents.text) : std::nullopt;
    const auto aside = storefile::keepAside(copy, bytes, true);
    if (!aside || storefile::removeFile(copy))
        return what + " and cannot be moved aside; the saves go on to " + path_.string();
    return what + "; moved to " + aside->string();
}

void Store::writeRestored(const std::string& said, const fs::path& source) {
    if (const std::optional<std::string> why = write()) {
        // What it was restored from stays as it is: the next start restores from it again.
        std::fprintf(stderr, "tarvelin: %s, but it is not saved (%s)\n", said.c_str(),
                     why->c_str());
        return;
    }
    std::fprintf(stderr, "tarvelin: %s\n", said.c_str());
    // A save left under a temporary name goes once its values stand in this process's own new
    // save, which a next start would take in its stead (not before: a kill in between would lose
    // them). This process's own temporary names, and a save that went to the copy alone, stay for
    // the next start to clear.
    const std::string mine = ".tmp-" + std::to_string(::getpid()) + "-";
    if (mainUnwritable_.empty() && source.filename().string().find(".tmp-") != std::string::npos &&
        source.filename().string().find(mine) == std::string::npos)
        storefile::removeFile(source);
}

void Store::bringCopyUp() {
    const fs::path copyPath = secondCopyPath();
    const Contents copy = storefile::readFile(copyPath);
    Values copied;
    const Failure damage = storefile::check(copy, copied);
    if (!copy.regular)
        std::fprintf(stderr, "tarvelin: %s\n", setCopyAside(copyPath, copy, damage).c_str());
    std::error_code error;
    if (!damage && copied == values_ && !fs::exists(legacyCopyPath(), error))
        return;
    // The writer makes the copy current; no start waits for the disk.
    writer().submit({{}, storefile::serialize(values_), !mainUnwritable_.empty()});
}

std::optional<std::string> Store::write() {
    if (path_.empty())
        return "there is no data folder";
    if (heldElsewhere_)
        return "another process has the store open";
    if (mustNotReplace_)
        return "its second copy could not be read at the start and may hold newer counters";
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
