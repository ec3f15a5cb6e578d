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
// and spaces around keys and values are accepted; comments are not. Any other unreadable file is
// corrupt: it is renamed aside to "<file>.corrupt-N", one message goes to stderr and the store
// starts empty. A file that exists but cannot be read at all is left alone and never replaced.
//
// flush() replaces the file atomically (temporary file, fsync, rename, fsync of the folder), so
// a failed or interrupted write leaves the previous file whole.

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
    // Writes every value to the file, atomically. Returns false, with a message on stderr and
    // the old file untouched, when the file cannot be written.
    bool flush();

    // The file this store reads and writes.
    const std::filesystem::path& path() const { return path_; }

    static constexpr std::size_t kMaxNameLength = 64;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

private:
    Store() = default;
    // Reads the file, or starts empty when there is none or it is corrupt.
    void load();
    // Moves a corrupt file out of the way under the first free "<file>.corrupt-N".
    void setAside(const std::string& why);
    // Replaces the file with the current values; returns why it could not.
    std::optional<std::string> write() const;

    std::filesystem::path path_;
    std::map<std::string, std::int64_t, std::less<>> values_;
    // Set when an existing file could not be read: it must not be overwritten.
    bool unreadable_ = false;
};

} // namespace platform
