/*
 * Sets DBUS_SESSION_BUS_ADDRESS only when it is unset or empty: to the runtime directory's bus
 * socket if one is there, otherwise to an address no bus answers at.
 */
#include "reader/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace quire {

void KeepSessionBusFromStarting() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0') {
        // The session's own bus, where a user session manager keeps one.
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info {};
        // Only a socket counts: a plain file or directory named bus falls through to the disabled
        // address.
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
            return;
        }
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace quire
