#include "platform/store/Store.h"

#include <SDL.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "# tarvelin store 1";
constexpr std::string_view kChecksumTag = "# checksum ";
constexpr std::size_t kMaxFileBytes = 1 << 20;

using Values = std::map<std::string, std::int64_t, std::less<>>;
constexpr std::string_view kSecondCopySuffix = ".prev";

std::map<std::string, std::shared_ptr<Store>, std::less<>>& openStores() {
    static std::map<std::string, std::shared_ptr<Store>, std::less<>> stores;
    return stores;
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

template <class T> std::optional<T> parseWhole(std::string_view text, int base = 10) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The file's lines, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Reads the text of a store file into `out`; returns why it cannot, or nullopt when it can.
std::optional<std::string> parse(std::string_view text, Values& out) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.empty())
        return "the file is empty";
    if (lines[0] != kHeader)
        return "the first line is not \"" + std::string(kHeader) + "\"";
    std::size_t first = 1;
    std::optional<std::uint64_t> expected;
    if (lines.size() > 1 && lines[1].starts_with(kChecksumTag)) {
        const std::string_view digits = lines[1].substr(kChecksumTag.size());
        expected = digits.size() == 16 ? parseWhole<std::uint64_t>(digits, 16) : std::nullopt;
        if (!expected)
            return "the checksum line is damaged";
        first = 2;
    }
    std::uint64_t hash = fnv1a({});
    for (std::size_t i = first; i < lines.size(); ++i) {
        hash = fnv1a("\n", fnv1a(lines[i], hash));
        const std::string_view line = trim(lines[i]);
        if (line.empty())
            continue;
        const std::string where = "line " + std::to_string(i + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return where + " is not key=value";
        const std::string_view key = trim(line.substr(0, equals));
        const std::optional<std::int64_t> value =
            parseWhole<std::int64_t>(trim(line.substr(equals + 1)));
        if (!Store::isValidName(key))
            return where + " has a bad key";
        if (!value)
            return where + " has no whole number in range";
        if (!out.emplace(key, *value).second)
            return where + " repeats a key";
    }
    if (expected && *expected != hash)
        return "the checksum does not match";
    if (!expected && out.empty())
        return "it has neither a checksum nor entries (truncated?)";
    return std::nullopt;
}

std::string serialize(const Values& values) {
    std::string body;
    for (const auto& [key, value] : values)
        body += key + "=" + std::to_string(value) + "\n";
    return std::string(kHeader) + "\n" + std::string(kChecksumTag) + hex(fnv1a(body)) + "\n" + body;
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

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `text` to `temp`, synced to disk; on failure removes it and returns the reason.
std::optional<std::string> writeSynced(const fs::path& temp, std::string_view text) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::string(std::strerror(errno));
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp.c_str());
        return std::string(std::strerror(ok ? errno : error));
    }
    return std::nullopt;
}

// The whole file, or nullopt when it cannot be read. Stops a little past kMaxFileBytes.
std::optional<std::string> readFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (text.size() <= kMaxFileBytes && (in.read(buffer, sizeof buffer) || in.gcount() > 0))
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return text;
}

// Makes the rename durable. Some file systems cannot sync a folder; the file is in place anyway.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Reads the text of a store file into `out`; returns why it cannot, or nullopt when it can.
std::optional<std::string> check(std::optional<std::string> text, Values& out) {
    if (!text)
        return "it cannot be read";
    if (text->size() > kMaxFileBytes)
        return "it is too large";
    return parse(*text, out);
}

// Moves a damaged file out of the way under the first free "<file>.corrupt-N"; returns where.
std::optional<fs::path> setAside(const fs::path& file) {
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (fs::exists(aside, error))
            continue;
        fs::rename(file, aside, error);
        if (error)
            break;
        return aside;
    }
    return std::nullopt;
}

// Removes temporary files that a process stopped in the middle of a flush left behind.
void removeLeftovers(const fs::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        if (other == name + ".tmp" || other.starts_with(name + ".tmp-") ||
            other.starts_with(name + std::string(kSecondCopySuffix) + ".tmp-"))
            fs::remove(entry.path(), error);
    }
}

} // namespace

bool Store::isValidName(std::string_view text) {
    if (text.empty() || text.size() > kMaxNameLength || text.find("..") != text.npos)
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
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
    const int fd = error ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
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

void Store::closeAll() {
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
    fs::path copy = path_;
    copy += kSecondCopySuffix;
    return copy;
}

void Store::load() {
    if (heldElsewhere_)
        return;
    if (lock_)
        removeLeftovers(path_);
    std::error_code error;
    const bool exists = fs::exists(path_, error);
    if (!exists && !error) {
        secondCopyStale_ = fs::exists(secondCopyPath(), error);
        return;
    }
    std::optional<std::string> text = error ? std::nullopt : readFile(path_);
    if (!text) {
        std::fprintf(stderr, "tarvelin: cannot read store file %s; it is left as it is\n",
                     path_.c_str());
        unreadable_ = true;
        return;
    }
    Values values;
    const std::optional<std::string> why = check(std::move(text), values);
    if (!why) {
        values_ = std::move(values);
        return;
    }
    const std::optional<fs::path> aside = setAside(path_);
    if (!aside) {
        std::fprintf(stderr,
                     "tarvelin: store file %s is corrupt (%s) and cannot be moved aside; it is "
                     "left as it is and nothing will be saved over it\n",
                     path_.c_str(), why->c_str());
        unreadable_ = true;
        return;
    }
    if (const std::optional<std::string> lost = restoreSecondCopy()) {
        std::fprintf(stderr,
                     "tarvelin: store file %s is corrupt (%s); moved to %s; %s, starting empty\n",
                     path_.c_str(), why->c_str(), aside->c_str(), lost->c_str());
        return;
    }
    std::fprintf(stderr,
                 "tarvelin: store file %s is corrupt (%s); moved to %s; restored from the second "
                 "copy %s\n",
                 path_.c_str(), why->c_str(), aside->c_str(), secondCopyPath().c_str());
    flush();
}

std::optional<std::string> Store::restoreSecondCopy() {
    const fs::path copy = secondCopyPath();
    std::error_code error;
    if (!fs::exists(copy, error))
        return std::string("there is no second copy");
    Values values;
    const std::optional<std::string> why = check(readFile(copy), values);
    if (!why) {
        values_ = std::move(values);
        return std::nullopt;
    }
    const std::optional<fs::path> aside = setAside(copy);
    return "the second copy is corrupt too (" + *why + ")" +
           (aside ? "; moved to " + aside->string() : std::string());
}

fs::path Store::temporaryFor(const fs::path& file) {
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid());
    return temp;
}

std::optional<std::string> Store::keepSecondCopy() const {
    std::error_code error;
    if (!fs::exists(path_, error))
        return std::nullopt;
    const fs::path copy = secondCopyPath();
    const fs::path temp = temporaryFor(copy);
    ::unlink(temp.c_str());
    // A second name for the file costs no write; where the file system has no hard links, a copy.
    if (::link(path_.c_str(), temp.c_str()) != 0) {
        const std::optional<std::string> text = readFile(path_);
        if (!text)
            return "cannot read " + path_.string();
        if (std::optional<std::string> failed = writeSynced(temp, *text))
            return "cannot write " + temp.string() + ": " + *failed;
    }
    fs::rename(temp, copy, error);
    if (error) {
        ::unlink(temp.c_str());
        return "cannot replace " + copy.string() + ": " + error.message();
    }
    return std::nullopt;
}

std::optional<std::string> Store::write() {
    if (path_.empty())
        return "there is no data folder";
    if (heldElsewhere_)
        return "another process has the store open";
    if (unreadable_)
        return "the existing file could not be read and is kept";
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (error)
        return "cannot create the folder " + path_.parent_path().string() + ": " + error.message();
    const fs::path temp = temporaryFor(path_);
    if (std::optional<std::string> failed = writeSynced(temp, serialize(values_)))
        return "cannot write " + temp.string() + ": " + *failed;
    if (std::optional<std::string> failed = keepSecondCopy())
        std::fprintf(stderr, "tarvelin: no second copy of %s kept (%s)\n", path_.c_str(),
                     failed->c_str());
    fs::rename(temp, path_, error);
    if (error) {
        const std::string reason = "cannot replace the file: " + error.message();
        fs::remove(temp, error);
        return reason;
    }
    if (secondCopyStale_) {
        fs::remove(secondCopyPath(), error);
        secondCopyStale_ = false;
    }
    syncFolder(path_.parent_path());
    return std::nullopt;
}

bool Store::flush() {
    const std::optional<std::string> failure = write();
    // The game flushes after every play: a failure is told once, until it changes or passes.
    if (failure && *failure != lastFailure_)
        std::fprintf(stderr, "tarvelin: store not saved to %s (%s); the previous file is kept\n",
                     path_.c_str(), failure->c_str());
    lastFailure_ = failure.value_or("");
    return !failure;
}

} // namespace platform
