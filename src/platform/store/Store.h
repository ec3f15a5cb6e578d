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
// Two current copies. Every flush writes the new text as a new file, a pending save
// "<file>.tmp-<pid>-<n>"; the store's writer thread then syncs it, renames it over "<file>",
// syncs the folder and puts the same text in place as "<file>.copy" (temporary file, sync,
// rename, sync of the folder). So "<file>.copy" always names whole bytes on disk, and once the
// writer is done both hold the latest values. The next open takes the newest good save there
// is: a whole, checksummed pending save not older than "<file>" (a killed process left it);
// else "<file>"; else, when it is damaged, cannot be read or is missing, a whole save of the
// copy left under a temporary name, the copy, or "<file>.prev" (the second copy that older
// versions kept), and says so in one line on stderr. A save taken from elsewhere is put in place
// through the save path. A damaged file's bytes are first kept as "<file>.corrupt-N" (once:
// bytes already kept are not kept again; when every N is taken the oldest kept file makes
// room); the restored file then goes over it by rename, so that at no moment does the folder
// lack a good copy. A copy that is not a file is set aside like a damaged one; a "<file>" that
// is not a file, or cannot be set aside, stays as it is and the saves go to the copy alone. Only
// when no copy is good does the store start empty; with neither file there it starts empty in
// silence (deleting both is how to start afresh).
//
// One owner. Opening a store takes an exclusive lock (flock) on ".tarvelin-lock" in its folder,
// which every user of the folder can open, and on the folder itself where it can be opened (a
// game of an older version locks the folder); held while any store of that folder is open in
// this process. When another process holds either, the store reads nothing and writes nothing
// (heldElsewhere()). Where only one of them can be taken it serves alone; where no lock can be
// taken at all (a file system without locks), the store says so once and works without it.

#include "platform/store/StoreFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StoreWriter;

class Store {
public:
    // The store of that name, read from its file on the first open; later opens return the same
    // object. Throws std::invalid_argument when the name is not a plain file name (letters,
    // digits, '_', '-', '.'; no ".."; at most kMaxNameLength characters).
    static std::shared_ptr<Store> open(std::string_view name);
    // Waits for every open store's writer (waitUntilSynced), then forgets every open store (the
    // next open reads the file again). Unsaved changes are lost.
    static void closeAll();
    // waitUntilSynced for every open store; false when any of them failed.
    static bool syncAll();
    // True when `text` is acceptable as a store name or key.
    static bool isValidName(std::string_view text);

    ~Store();

    // True when the key holds a value.
    bool has(std::string_view key) const;
    // The value of the key; nullopt when absent or when the key is not valid.
    std::optional<std::int64_t> get(std::string_view key) const;
    // Sets a value. Throws std::invalid_argument for a key that isValidName rejects.
    void set(std::string_view key, std::int64_t value);
    // Removes a key; an absent or invalid key is ignored.
    void remove(std::string_view key);
    // Writes every value as a pending save, a new file, and returns without waiting for the disk:
    // from then on a killed process leaves these values (the next open puts them in place), and
    // the writer puts them in place and makes them durable in both copies soon after. Returns
    // false, with a message on stderr (not repeated while the same reason persists) and the old
    // file untouched, when the file cannot be written.
    bool flush();
    // Waits until the latest flush is synced to disk in both copies: one pass of the writer,
    // never the older ones still under way. Says once on stderr when that takes more than a
    // second; false, with a message on stderr told once while its reason lasts, when that could
    // not be done.
    bool waitUntilSynced();

    // True when another process holds the store's folder: nothing was read, nothing is written.
    bool heldElsewhere() const { return heldElsewhere_; }

    // The file this store reads and writes, and its second copy.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path secondCopyPath() const;

    static constexpr std::size_t kMaxNameLength = storefile::kMaxNameLength;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

private:
    struct FolderLock;
    using Values = std::map<std::string, std::int64_t, std::less<>>;

    Store();
    // Takes the folder's lock, or shares this process's; sets heldElsewhere_ when another
    // process has it.
    void lockFolder();
    // Reads the file, or the newest good save that stands in for it, or starts empty.
    void load();
    // When the last save was put in place: the file's time, or the copy's where the saves went
    // to the copy alone; nullopt without a file.
    std::optional<std::int64_t> lastSaveTime(const storefile::Contents& file) const;
    // Removes what stopped writes left, all but `spare`, where the folder is this process's.
    void clearLeftovers(const std::vector<std::filesystem::path>& spare);
    // Where the file is not good and no save was left newer than it: the newest good copy (and
    // the copy's saves left that could not be read), with the damaged copies set aside; `said`
    // tells what was found of them. With a copy that cannot be read and none good, nothing is
    // moved and `unreadable` is set.
    storefile::LeftSaves readCopies(std::string& said, bool& unreadable);
    // A file that is damaged, unreadable or not a file: keeps it aside (and frees its name unless
    // a save is to be `replaced` over it), or else leaves it as it is and sends the saves to the
    // copy alone. Tells what was done.
    std::string setFileAside(const storefile::Contents& file, bool replaced);
    // A damaged copy: sets it aside, leaving its name free for the next save. Tells what was
    // done.
    std::string setCopyAside(const std::filesystem::path& copy, const storefile::Contents& contents,
                             const storefile::Failure& damage);
    // Puts the values restored from `source` in place through the save path and says `said`;
    // then a save left under a temporary name is removed.
    void writeRestored(const std::string& said, const std::filesystem::path& source);
    // Hands the current values to the writer for the second copy, unless it already holds them.
    void bringCopyUp();
    // The second copy that older versions kept: the state before the last save.
    std::filesystem::path legacyCopyPath() const;
    // Replaces the file with the current values; returns why it could not.
    std::optional<std::string> write();
    // The writer of this process, made on first use.
    StoreWriter& writer();

    std::filesystem::path path_;
    Values values_;
    std::shared_ptr<FolderLock> lock_;
    std::unique_ptr<StoreWriter> writer_;
    bool heldElsewhere_ = false;
    // Set when the second copy could not be read and nothing else was good: it may hold the
    // latest counters, so no save may go over it or the file.
    bool mustNotReplace_ = false;
    // Why "<file>" cannot be written; saves then go to the copy alone.
    std::string mainUnwritable_;
    // Why the last flush failed, told once while it lasts.
    storefile::ToldOnce flushFailure_;
};

} // namespace platform
