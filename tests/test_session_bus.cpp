// Without a session bus the program names one that is running or none that could be launched.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/SessionBus.h"
#include "support/JpegFixtures.h"

namespace {
// Copies the value out, because a later setenv or unsetenv may invalidate the pointer getenv gave.
// An unset variable comes back as nullopt, apart from one set to empty text.
std::optional<std::string> Env(const char* Name)
{
    const char* V = std::getenv(Name);
    return V ? std::optional<std::string>(V) : std::nullopt;
}
// Takes what Env returns, so nullopt removes the variable again instead of setting it to empty
// text.
void SetEnv(const char* Name, const std::optional<std::string>& V)
{
    if (V)
        setenv(Name, V->c_str(), 1);
    else
        unsetenv(Name);
}
} // namespace

TEST(SessionBus, ANamedBusStaysAndNoneIsEverLeftToBeLaunched)
{
    const auto SavedBus = Env("DBUS_SESSION_BUS_ADDRESS");
    const auto SavedRuntime = Env("XDG_RUNTIME_DIR");
    TScratchDir WithBus, WithoutBus, WithFile;
    // A listening socket where a user session keeps its bus, and a plain file of that name.
    const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // The assertions that can end the test early all stand before the loop, so the environment is
    // still untouched if one of them fails.
    ASSERT_GE(Fd, 0);
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    const std::string Socket = WithBus.File("bus");
    ASSERT_LT(Socket.size(), sizeof(A.sun_path));
    // std::string::copy writes no terminator: the zeroed struct supplies it, and the strict size
    // check above leaves room for it.
    Socket.copy(A.sun_path, Socket.size());
    ASSERT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof(A)), 0);
    WriteFile(WithFile.File("bus"), TBytes{ 'x' });

    const struct {
        std::optional<std::string> Bus, Runtime;
        std::string Named;
    } Cases[] = {
        { std::string("unix:path=/run/user/1000/bus"), WithoutBus.Path(), "unix:path=/run/user/1000/bus" },
        { std::nullopt, WithBus.Path(), "unix:path=" + Socket },
        { std::string(""), WithBus.Path(), "unix:path=" + Socket },
        { std::nullopt, WithoutBus.Path(), "disabled:" },
        { std::nullopt, WithFile.Path(), "disabled:" },
        { std::nullopt, std::nullopt, "disabled:" },
    };
    for (const auto& C : Cases) {
        // Both variables are set anew for each case, since the call below may have changed the bus
        // address in the round before.
        SetEnv("DBUS_SESSION_BUS_ADDRESS", C.Bus);
        SetEnv("XDG_RUNTIME_DIR", C.Runtime);
        UseOnlyARunningSessionBus();
        EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS").value_or("(unset)"), C.Named) << C.Bus.value_or("(unset)");
    }
    close(Fd);
    SetEnv("DBUS_SESSION_BUS_ADDRESS", SavedBus);
    SetEnv("XDG_RUNTIME_DIR", SavedRuntime);
}
