/*
 * Turns a map of names and whole numbers into checksummed text and back, and takes the disk steps
 * that put such text in place. A write goes through replaceFile: writeTemporary creates a new file
 * beside the destination and moveOver renames it over the old one, so a reader finds either the
 * old bytes or the new. A read goes through readFile, whose Contents check and parse then judge.
 * keepAside preserves a damaged file under another name, while findLeftSaves and removeLeftovers
 * deal with temporary files that no rename put in place. Nothing here takes a lock: the state
 * shared between calls is the atomic count behind the temporary names.
 */
#include "platform/store/StoreFile.h"

#include "platform/store/StoreFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace storefile {

namespace {

namespace fs = std::filesystem;
using storefaults::Step;

constexpr std::string_view kHeader = "# tarvelin store 1";
constexpr std::string_view kChecksumTag = "# checksum ";
// 1,048,576 bytes. A file of exactly this size is still accepted; check refuses one byte more.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// `hash` lets a text be hashed in pieces: passing the result for "ab" in with "c" gives the same
// value as "abc" at once. parse relies on this to go line by line.
std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ULL) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Padded with zeros because parse accepts exactly 16 digits: 255 becomes "00000000000000ff". The
// 17th char holds the terminating zero.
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

// The number must fill the whole text: "12" gives 12, while "12x", " 12", "+12", an empty text and
// a value outside T's range give nullopt.
template <class T> std::optional<T> parseWhole(std::string_view text, int base = 10) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The file's lines, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> splitLines(std::string_view text) {
    // The lines are views into `text`, which must outlive them. A final "\n" adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // The last line may have no "\n". Without this case npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string reason(int error) {
    return std::strerror(error);
}

// errno after a failed call, or the error the seam asks for.
Failure failed(int injected = 0) {
    // errno is read only here, so a caller must come straight from the failed call, with nothing
    // between that could change it.
    return reason(injected ? injected : errno);
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A write may take only part of the bytes; the next round goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `text` to a new file `temp`, synced when `durable`; on failure removes it and says why.
// EEXIST, a name left by another process of the same pid, is returned as it is.
int writeNew(const fs::path& temp, const fs::path& destination, std::string_view text,
             bool durable) {
    // O_EXCL makes the call fail where the name exists, so another writer's file is neither opened
    // nor cut short. That early return also keeps the unlink below to files created here.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, text) ? 0 : errno;
    if (!error && durable) {
        error = storefaults::before(Step::SyncFile, destination);
        if (!error && ::fsync(fd) != 0)
            error = errno;
    }
    // A close can report a write error that came late, so it counts as a failure too, but an
    // earlier error is the one kept.
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The n of "<file>.tmp-<pid>-<n>", for a name of that form.
std::optional<std::uint64_t> leftSaveNumber(std::string_view name, std::string_view file) {
    const std::string prefix = std::string(file) + ".tmp-";
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    // For the file "a", "a.tmp-12-3" leaves "12-3" here: 12 must be a number and 3 is returned.
    // "a.tmp-12-3-4" is refused, since "3-4" is not a whole number.
    if (dash == std::string_view::npos || !parseWhole<std::uint64_t>(name.substr(0, dash)))
        return std::nullopt;
    return parseWhole<std::uint64_t>(name.substr(dash + 1));
}

// Tells only that the line is there, not that it matches. parse also accepts entries without a
// checksum, so findLeftSaves has to ask this separately.
bool hasChecksum(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    return lines.size() > 1 && lines[1].starts_with(kChecksumTag);
}

// True when the file at `aside` is `file` under another name, or holds the same bytes.
bool keepsTheSame(const fs::path& aside, const struct stat& kept, const struct stat* file,
                  const std::optional<std::string>& bytes) {
    // The same device and inode mean a hard link made earlier, which needs no reading to compare.
    if (file && kept.st_dev == file->st_dev && kept.st_ino == file->st_ino)
        return true;
    if (!bytes || !S_ISREG(kept.st_mode) || static_cast<std::size_t>(kept.st_size) != bytes->size())
        return false;
    const Contents contents = readFile(aside);
    return contents.kind == Contents::Kind::Text && contents.text == *bytes;
}

// Puts `file` (its `bytes` where they are known) under the name `aside`, which is free.
bool keepUnder(const fs::path& aside, const fs::path& file, const std::optional<std::string>& bytes,
               bool mayMove) {
    if (storefaults::before(Step::KeepAside, aside) != 0)
        return false;
    // A second name for the file costs no write, and the file keeps its own name meanwhile.
    if (::link(file.c_str(), aside.c_str()) == 0)
        return true;
    // An empty Failure means success, hence the negation. The copy is synced, and the file keeps
    // its own name.
    if (bytes)
        return !replaceFile(aside, *bytes, true);
    // Reached only when the bytes are unknown, so no copy can be made and a move is the last way
    // to keep them.
    return mayMove && ::rename(file.c_str(), aside.c_str()) == 0;
}

// Counts the temporary names of this process, for every writer and every call.
constinit std::atomic<std::uint64_t> temporaries{0};

} // namespace

// `+=` extends the last part of the path, where `/=` would add a new one: "dir/a" with ".tmp-1"
// becomes "dir/a.tmp-1", in the same folder, as a rename over the file needs.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path named = file;
    named += suffix;
    return named;
}

void ToldOnce::tell(const Failure& message) {
    if (message && *message != last_)
        std::fprintf(stderr, "tarvelin: %s\n", message->c_str());
    // Success empties it, so the sequence A, A, success, A prints A twice.
    last_ = message.value_or("");
}

// Leaves out "=", blanks and line ends, which would break a key=value line, and "/", which would
// lead a file name into another folder. ".." is refused anywhere, even in "a..b".
bool isValidName(std::string_view text) {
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

// `out` must come in empty: entries are added to it, and a key already there reads as a repeat.
// After a failure it may hold the entries read before the bad line.
Failure parse(std::string_view text, Values& out) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.empty())
        return "the file is empty";
    if (lines[0] != kHeader)
        return "the first line is not \"" + std::string(kHeader) + "\"";
    std::size_t first = 1;
    std::optional<std::uint64_t> expected;
    if (lines.size() > 1 && lines[1].starts_with(kChecksumTag)) {
        const std::string_view digits = lines[1].substr(kChecksumTag.size());
        // The length is tested as well because parseWhole would accept a shortened number such as
        // "ff".
        expected = digits.size() == 16 ? parseWhole<std::uint64_t>(digits, 16) : std::nullopt;
        if (!expected)
            return "the checksum line is damaged";
        first = 2;
    }
    std::uint64_t hash = fnv1a({});
    for (std::size_t i = first; i < lines.size(); ++i) {
        // Hashed before trimming, so a changed blank or an added empty line breaks the checksum.
        // The "\n" is put back for each line, so "\r\n" ends or a missing last line end give the
        // same hash as the body serialize wrote.
        hash = fnv1a("\n", fnv1a(lines[i], hash));
        const std::string_view line = trim(lines[i]);
        if (line.empty())
            continue;
        const std::string where = "line " + std::to_string(i + 1);
        // The first "=" splits the line, so "a=1=2" has the value "1=2" and is refused.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return where + " is not key=value";
        const std::string_view key = trim(line.substr(0, equals));
        const std::optional<std::int64_t> value =
            parseWhole<std::int64_t>(trim(line.substr(equals + 1)));
        if (!isValidName(key))
            return where + " has a bad key";
        if (!value)
            return where + " has no whole number in range";
        if (!out.emplace(key, *value).second)
            return where + " repeats a key";
    }
    if (expected && *expected != hash)
        return "the checksum does not match";
    // A file cut off after its header would otherwise pass for an empty store. An empty store from
    // serialize has a checksum and is accepted.
    if (!expected && out.empty())
        return "it has neither a checksum nor entries (truncated?)";
    return std::nullopt;
}

// The map is sorted, so equal values give equal bytes. Keys are written as they are: one that
// isValidName refuses would not read back.
std::string serialize(const Values& values) {
    std::string body;
    for (const auto& [key, value] : values)
        body += key + "=" + std::to_string(value) + "\n";
    return std::string(kHeader) + "\n" + std::string(kChecksumTag) + hex(fnv1a(body)) + "\n" + body;
}

Contents readFile(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a part of the path above the file is not a folder, so no file can be
        // there either.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {Contents::Kind::Unreadable, {}, reason(errno), true, std::nullopt};
    }
    const std::int64_t modified = nanoseconds(info.st_mtim);
    // Tested before the open, because opening a pipe for reading could block until a writer comes.
    if (!S_ISREG(info.st_mode))
        return {Contents::Kind::Unreadable, {}, "it is not a file", false, modified};
    if (const int injected = storefaults::before(Step::Read, path))
        return {Contents::Kind::Unreadable, {}, reason(injected), true, modified};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {Contents::Kind::Unreadable, {}, reason(errno), true, modified};
    Contents contents{Contents::Kind::Text, {}, {}, true, modified};
    char buffer[4096];
    // Stops a little past the largest file that can be a store.
    while (contents.text.size() <= kMaxFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Drops what was read so far, so that half a file cannot pass for its text.
            contents = {Contents::Kind::Unreadable, {}, reason(errno), true, modified};
            break;
        }
        if (n == 0)
            break;
        contents.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

Failure check(const Contents& contents, Values& out) {
    switch (contents.kind) {
    case Contents::Kind::Missing:
        return "it is missing";
    case Contents::Kind::Unreadable:
        return "it cannot be read: " + contents.why;
    case Contents::Kind::Text:
        break;
    }
    // Must come before parse: readFile stops early on a larger file, so the text here may be only
    // its beginning.
    if (contents.text.size() > kMaxFileBytes)
        return "it is too large";
    return parse(contents.text, out);
}

// The pid separates running processes and the atomic count separates threads and calls within one,
// so two threads saving at once get different names.
fs::path temporaryFor(const fs::path& file) {
    return withSuffix(file, ".tmp-" + std::to_string(::getpid()) + "-" +
                                std::to_string(temporaries.fetch_add(1)));
}

Failure writeTemporary(const fs::path& destination, std::string_view text, bool durable,
                       fs::path& written) {
    // Named without its count: the same failure reads the same each time.
    const std::string cannot = "cannot write a temporary file for " + destination.string() + ": ";
    if (const int injected = storefaults::before(Step::Write, destination))
        return cannot + reason(injected);
    for (;;) {
        // Each round draws a new number, so names left behind are passed over until a free one
        // turns up.
        written = temporaryFor(destination);
        const int error = writeNew(written, destination, text, durable);
        if (error == EEXIST)
            continue; // left by an earlier process that had this pid
        if (error)
            return cannot + reason(error);
        return std::nullopt;
    }
}

Failure moveOver(const fs::path& from, const fs::path& to) {
    const int injected = storefaults::before(Step::Rename, to);
    if (injected || ::rename(from.c_str(), to.c_str()) != 0)
        return "cannot replace " + to.string() + ": " + reason(injected ? injected : errno);
    return std::nullopt;
}

Failure replaceFile(const fs::path& file, std::string_view text, bool durable) {
    fs::path temp;
    if (Failure why = writeTemporary(file, text, durable, temp))
        return why;
    // moveOver leaves the temporary file where it was on failure, so it is removed here.
    if (Failure why = moveOver(temp, file)) {
        ::unlink(temp.c_str());
        return why;
    }
    return std::nullopt;
}

Failure syncFile(const fs::path& file, const std::optional<fs::path>& destination) {
    if (const int injected = storefaults::before(Step::SyncFile, destination.value_or(file)))
        return failed(injected);
    // Opening for reading is enough: fsync flushes the file's data, whichever descriptor wrote it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed();
    // errno is saved before the close, which could change it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error ? Failure(reason(error)) : std::nullopt;
}

Failure syncFolder(const fs::path& folder) {
    if (const int injected = storefaults::before(Step::SyncFolder, folder))
        return failed(injected);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed();
    // Some file systems cannot sync a folder; the renames are in place anyway.
    const int error = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    ::close(fd);
    return error ? Failure(reason(error)) : std::nullopt;
}

std::optional<fs::path> keepAside(const fs::path& file, const std::optional<std::string>& bytes,
                                  bool mayMove) {
    constexpr int kMaxKept = 999;
    struct stat self {};
    const bool known = ::lstat(file.c_str(), &self) == 0;
    std::optional<int> unused;
    std::optional<std::pair<std::int64_t, int>> oldest; // its modification time and N
    // Goes through all the names instead of stopping at the first free one, since the file may
    // already be kept under a higher N: with 1 free and 2 holding the same bytes, 2 is returned
    // and nothing is written.
    for (int n = 1; n <= kMaxKept; ++n) {
        const fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
        struct stat kept {};
        if (::lstat(aside.c_str(), &kept) != 0) {
            unused = unused.value_or(n);
            continue;
        }
        if (keepsTheSame(aside, kept, known ? &self : nullptr, bytes))
            return aside;
        // Pairs compare by time first, then by N, so of two files with equal times the lower N
        // goes.
        const std::pair<std::int64_t, int> age{nanoseconds(kept.st_mtim), n};
        // A folder set aside may hold anything: it never makes room.
        if (!S_ISDIR(kept.st_mode) && (!oldest || age < *oldest))
            oldest = age;
    }
    // Runs only when all 999 names are taken. The name counts as free only once the removal has
    // succeeded; otherwise nothing is kept and nullopt is returned.
    if (!unused && oldest &&
        !removeFile(withSuffix(file, ".corrupt-" + std::to_string(oldest->second))))
        unused = oldest->second;
    if (!unused)
        return std::nullopt;
    const fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(*unused));
    if (!keepUnder(aside, file, bytes, mayMove))
        return std::nullopt;
    return aside;
}

Failure removeFile(const fs::path& file) {
    const int injected = storefaults::before(Step::Remove, file);
    // An injected error skips the unlink, so the file stays as it would after a real failure.
    if (injected || (::unlink(file.c_str()) != 0 && errno != ENOENT))
        return failed(injected);
    return std::nullopt;
}

LeftSaves findLeftSaves(const fs::path& file, std::optional<std::int64_t> notBefore) {
    LeftSaves found;
    std::pair<std::int64_t, std::uint64_t> newest{};
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::optional<std::uint64_t> n =
            leftSaveNumber(entry.path().filename().string(), file.filename().string());
        if (!n)
            continue;
        const Contents contents = readFile(entry.path());
        // A file that vanished after it was listed has no time and is skipped. One exactly as old
        // as `notBefore` still counts.
        if (!contents.modified || (notBefore && *contents.modified < *notBefore))
            continue;
        if (contents.kind == Contents::Kind::Unreadable && contents.regular) {
            found.unread.push_back(entry.path());
            continue;
        }
        // New for each file, because parse needs an empty map.
        Values values;
        const std::pair<std::int64_t, std::uint64_t> age{*contents.modified, *n};
        // check runs first, as it also fills `values`. `found.newest` is tested because `newest`
        // starts at zeros, which are no real age. With equal times, n = 7 beats n = 3.
        if (check(contents, values) || !hasChecksum(contents.text) ||
            (found.newest && age <= newest))
            continue;
        found.newest = LeftSave{entry.path(), std::move(values)};
        newest = age;
    }
    return found;
}

void removeLeftovers(const fs::path& file, const std::vector<fs::path>& spare) {
    const std::string name = file.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        // Wider than leftSaveNumber: "a.corrupt-1.tmp-12-0", left by a copy in keepAside, matches
        // for "a" too. The search starts after the name, so a ".tmp-" inside the name itself does
        // not count.
        const bool ours =
            other == name + ".tmp" || (other.starts_with(name + ".") &&
                                       other.find(".tmp-", name.size()) != std::string::npos);
        // A pending save still in use looks just like a left one, so it must be listed in `spare`
        // or be done with before the call. Whole paths are compared, in the form findLeftSaves
        // returns them. A failed removal is ignored.
        if (ours && std::find(spare.begin(), spare.end(), entry.path()) == spare.end())
            fs::remove(entry.path(), error);
    }
}

} // namespace storefile

} // namespace platform
