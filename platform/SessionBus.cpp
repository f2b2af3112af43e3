#include "platform/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

void UseOnlyARunningSessionBus()
{
    const char* Named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (Named && *Named)
        return;
    // A user session's bus lives at $XDG_RUNTIME_DIR/bus; the bus library tries it before it
    // launches anything, and so do we, on the same terms (a socket of our own).
    std::string Address = "disabled:";
    if (const char* Runtime = std::getenv("XDG_RUNTIME_DIR"); Runtime && *Runtime) {
        const std::string Socket = std::string(Runtime) + "/bus";
        struct stat S {};
        if (stat(Socket.c_str(), &S) == 0 && S_ISSOCK(S.st_mode) && S.st_uid == getuid())
            Address = "unix:path=" + Socket;
    }
    // "disabled:" is no transport the library knows: every connection fails before any system
    // call, with nothing printed.
    setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
}
