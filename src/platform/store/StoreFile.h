#pragma once
// The store's file: its text format and the few disk steps that write it safely. Used by Store
// and its writer; every step runs the test seam of StoreFaults.h first.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storefile {

using Values = std::map<std::string, std::int64_t, std::less<>>;
// Why a step failed, in words for stderr; nullopt when it went through.
using Failure = std::optional<std::string>;

// The longest store name or key.
inline constexpr std::size_t kMaxNameLength = 64;
// True when `text` is acceptable as a store name or key.
bool isValidName(std::string_view text);

// `file` with `suffix` added to its name.
std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix);

// A failure told on stderr once while its reason lasts: the same message is not told again
// until another one, or a success, has come between.
class ToldOnce {
public:
    // Tells `message` ("tarvelin: ..." on stderr) unless it is the one told last; nullopt, a
    // success, clears it.
    void tell(const Failure& message);
    // The message told last; empty after a success.
    const std::string& last() const { return last_; }

private:
    std::string last_;
};

// Reads the text of a store file into `out`; returns why it cannot.
Failure parse(std::string_view text, Values& out);
// The text of a file holding `values`, with its checksum.
std::string serialize(const Values& values);

// What stands under a file's name.
struct Contents {
    enum class Kind { Missing, Unreadable, Text } kind = Kind::Missing;
    std::string text;                     // for Text
    std::string why;                      // for Unreadable
    bool regular = true;                  // false when something other than a file stands there
    std::optional<std::int64_t> modified; // nanoseconds since the epoch, of a file that is there
};
Contents readFile(const std::filesystem::path& path);
// The values of a file that reads as a store; otherwise why not.
Failure check(const Contents& contents, Values& out);

// A save that a writer left under a temporary name, whole and checksummed.
struct LeftSave {
    std::filesystem::path path;
    Values values;
};
// What writers left under the temporary names "<file>.tmp-<pid>-<n>", of those not older than
// `notBefore`: the newest whole, checksummed one (by modification time, ties by the larger n; a
// file without its checksum line may be half-written and never counts), and the names of those
// that could not be read, which may hold a newer save.
struct LeftSaves {
    std::optional<LeftSave> newest;
    std::vector<std::filesystem::path> unread;
};
LeftSaves findLeftSaves(const std::filesystem::path& file, std::optional<std::int64_t> notBefore);

// A temporary name for `file` that no other writer uses: "<file>.tmp-<pid>-<n>", with n counted
// across the process.
std::filesystem::path temporaryFor(const std::filesystem::path& file);
// Writes `text` as a new file under a temporary name for `destination` (created, never reused),
// synced with `durable`; sets `written` to its name. On failure nothing is left behind.
Failure writeTemporary(const std::filesystem::path& destination, std::string_view text,
                       bool durable, std::filesystem::path& written);
// Renames `from` over `to`; `from` stays where it was when that fails.
Failure moveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Puts `text` in place as `file` by a rename of a temporary file. With `durable`, the temporary
// file is synced before the rename, so that the name never points at bytes that a power cut may
// lose; the rename itself is made durable by a sync of the folder.
Failure replaceFile(const std::filesystem::path& file, std::string_view text, bool durable);
// fsync of a file, or of a folder. For a temporary file, the seam is told its `destination`.
Failure syncFile(const std::filesystem::path& file,
                 const std::optional<std::filesystem::path>& destination = std::nullopt);
Failure syncFolder(const std::filesystem::path& folder);
// Keeps the bytes of a damaged file under "<file>.corrupt-N" and returns that name; the file
// itself stays where it is. A file already kept (the same inode, or the same bytes) is not kept
// again: its name is returned. The first free N is taken; when none is free, the kept file with
// the oldest modification time (then the lowest N) makes room. `bytes` are its bytes where they
// could be read: they are copied when the file system has no hard links. Only with `mayMove`
// does a file that can be neither linked nor copied move aside, leaving its name free.
std::optional<std::filesystem::path>
keepAside(const std::filesystem::path& file, const std::optional<std::string>& bytes, bool mayMove);
// Removes a file; a missing one is no failure.
Failure removeFile(const std::filesystem::path& file);
// Removes temporary files that a process stopped in the middle of a write left behind, all but
// those in `spare`.
void removeLeftovers(const std::filesystem::path& file,
                     const std::vector<std::filesystem::path>& spare = {});

} // namespace platform::storefile
