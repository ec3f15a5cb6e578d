#pragma once
// What the game's builds with AddressSanitizer need so that a normal quit exits 0: LeakSanitizer
// reports memory that system libraries keep for the whole run as leaked. Included by the entry
// point only; in other builds it adds nothing.
//
// Two kinds of report, both outside the project's code:
// - memory a library holds and never frees, reported under the library's name: suppressed
//   below, by library name only;
// - memory whose only references lived in a library unloaded on the way out (the GL driver that
//   SDL's renderer loads, the sound libraries): reported with no name to suppress it by. Keeping
//   every library loaded until the process ends leaves that memory reachable.

#if defined(__SANITIZE_ADDRESS__)
#define TARVELIN_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELIN_LEAK_CHECKS 1
#endif
#endif

#ifdef TARVELIN_LEAK_CHECKS
#include <dlfcn.h>
#include <link.h>

// Read by LeakSanitizer at start-up, before any LSAN_OPTIONS suppressions file the user adds.
extern "C" const char* __lsan_default_suppressions() {
    return
        // The D-Bus connection that SDL's X11 driver opens (screen saver, input methods).
        "leak:libdbus-1.so\n";
}
#endif

namespace sanitizer {

// Marks every library loaded now as never to be unloaded; call once the game has quit, before
// the window and the sound device close.
inline void keepLibrariesLoaded() {
#ifdef TARVELIN_LEAK_CHECKS
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) {
                // The handle is kept on purpose: the library stays until the process ends.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

} // namespace sanitizer
