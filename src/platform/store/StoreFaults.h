#pragma once
// A seam for tests of the store's disk work: a hook that runs before each step, on the thread
// that takes it (the game's, or the store's writer). It may sleep (a slow disk), end the process
// (a kill at that step) or return an errno, which makes the step fail with it. Without a hook
// every step simply runs.

#include <filesystem>
#include <functional>

namespace platform::storefaults {

enum class Step {
    OpenFolder, // opening the store's folder to lock it
    Lock,       // taking the folder's lock
    Read,       // reading a store file
    Write,      // writing a temporary file
    SyncFile,   // fsync of a file
    Rename,     // putting a file in place under its name
    SyncFolder, // fsync of the folder, which makes renames durable
    KeepAside,  // keeping a damaged file's bytes under "<file>.corrupt-N"
    Remove,     // removing a file that is no longer needed
};

// `path` is the file (or folder) the step works on: for Write, Rename and the SyncFile of a
// temporary file, the temporary file's destination.
using Hook = std::function<int(Step step, const std::filesystem::path& path)>;

// Sets the hook, or clears it with an empty one.
void setHook(Hook hook);

// Runs the hook, if any; returns 0 or the errno the step must fail with.
int before(Step step, const std::filesystem::path& path);

} // namespace platform::storefaults
