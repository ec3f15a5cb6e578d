#pragma once
// A small persistent key-value store of whole numbers, one file per store name.
//
// The file lives in TARVELIN_STORE_DIR when that variable names a folder, else in the user's data
// folder. It is plain text:
//     # tarvelin store 1
//     # checksum 0123456789abcdef
//     credits=1200
// The checksum (64-bit FNV-1a over the entry lines) catches damage anywhere in the file. To edit
// a value by hand, delete the checksum line and keep the first: a file without a checksum is
// accepted when every line reads and it holds at least one entry. Blank lines, "\r\n" line ends
// and spaces around keys and values are accepted; comments are not.
//
// Two copies. Every flush first keeps the file it replaces as "<file>.prev", so the folder
// holds the last state and the one before it. A damaged file is renamed aside to
// "<file>.corrupt-N"; the store then takes its values from the second copy, writes them back as
// the file and says so in one line on stderr. Only when the second copy is missing or damaged
// too does it start empty (a damaged second copy is set aside as well). A missing file starts
// the store empty whatever the second copy holds: the second copy is then out of date, and the
// next flush removes it. A file that exists but cannot be read at all is left alone and never
// replaced.
//
// One owner. Opening a store takes an exclusive lock (flock) on its folder, held while any
// store of that folder is open in this process. When another process holds it, the store
// reads nothing and writes nothing (heldElsewhere()).
//
// flush() replaces the file atomically (a temporary file of this process's own, fsync, rename,
// fsync of the folder), so a failed or interrupted write leaves the previous file whole.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Store {
public:
    // The store of that name, read from its file on the first open; later opens return the same
    // object. Throws std::invalid_argument when the name is not a plain file name (letters,
    // digits, '_', '-', '.'; no ".."; at most kMaxNameLength characters).
    static std::shared_ptr<Store> open(std::string_view name);
    // Forgets every open store (the next open reads the file again). Unsaved changes are lost.
    static void closeAll();
    // True when `text` is acceptable as a store name or key.
    static bool isValidName(std::string_view text);

    // True when the key holds a value.
    bool has(std::string_view key) const;
    // The value of the key; nullopt when absent or when the key is not valid.
    std::optional<std::int64_t> get(std::string_view key) const;
    // Sets a value. Throws std::invalid_argument for a key that isValidName rejects.
    void set(std::string_view key, std::int64_t value);
    // Removes a key; an absent or invalid key is ignored.
    void remove(std::string_view key);
    // Writes every value to the file, atomically, after keeping the file it replaces as the
    // second copy. Returns false, with a message on stderr (not repeated while the same reason
    // persists) and the old file untouched, when the file cannot be written.
    bool flush();

    // True when another process holds the store's folder: nothing was read, nothing is written.
    bool heldElsewhere() const { return heldElsewhere_; }

    // The file this store reads and writes, and its second copy.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path secondCopyPath() const;

    static constexpr std::size_t kMaxNameLength = 64;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

private:
    struct FolderLock;
    using Values = std::map<std::string, std::int64_t, std::less<>>;

    Store() = default;
    // Takes the folder's lock, or shares this process's; sets heldElsewhere_ when another
    // process has it.
    void lockFolder();
    // Reads the file, or the second copy when the file is damaged, or starts empty.
    void load();
    // Takes the values of the second copy after the file was found damaged; returns why not.
    std::optional<std::string> restoreSecondCopy();
    // Replaces the file with the current values; returns why it could not.
    std::optional<std::string> write();
    // Keeps the file about to be replaced as the second copy; returns why it could not.
    std::optional<std::string> keepSecondCopy() const;
    // The name of this process's temporary file for `file`.
    static std::filesystem::path temporaryFor(const std::filesystem::path& file);

    std::filesystem::path path_;
    Values values_;
    std::shared_ptr<FolderLock> lock_;
    bool heldElsewhere_ = false;
    // Set when an existing file could not be read: it must not be overwritten.
    bool unreadable_ = false;
    // Set when the second copy belongs to a file that is gone: the next flush removes it.
    bool secondCopyStale_ = false;
    // Why the last flush failed; empty after a success.
    std::string lastFailure_;
};

} // namespace platform
