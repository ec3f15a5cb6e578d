#include "platform/store/StoreFaults.h"

#include <mutex>
#include <utility>

namespace platform::storefaults {

namespace {

// Never destroyed: the store's writer may still run a step while the process's statics go.
std::mutex& hookMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

Hook& theHook() {
    static auto* hook = new Hook;
    return *hook;
}

} // namespace

void setHook(Hook hook) {
    const std::lock_guard lock(hookMutex());
    theHook() = std::move(hook);
}

int before(Step step, const std::filesystem::path& path) {
    Hook hook;
    {
        const std::lock_guard lock(hookMutex());
        hook = theHook();
    }
    return hook ? hook(step, path) : 0;
}

} // namespace platform::storefaults
