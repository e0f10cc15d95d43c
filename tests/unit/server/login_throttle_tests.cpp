#include "accounts/login_throttle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kelvra::server::LoginThrottle;

bool waits(LoginThrottle& throttle, const std::string& name, const std::string& address)
{
    return throttle.waitBefore(name, address).count() > 0;
}

void failTimes(LoginThrottle& throttle, int times, const std::string& name, const std::string& address)
{
    for (int i = 0; i < times; ++i)
        throttle.failed(name, address);
}

// The guessers are slowed; the owner of the guessed name is not, at an address that has not
// failed or from which the owner logged in before.
TEST(LoginThrottle, SlowsGuessersButNotTheOwner)
{
    LoginThrottle throttle;
    throttle.succeeded("alice", "10.0.0.9");

    failTimes(throttle, 5, "bob", "10.0.0.1");
    EXPECT_TRUE(waits(throttle, "bob", "10.0.0.1")) << "a name guessed from one address";
    EXPECT_FALSE(waits(throttle, "carol", "10.0.0.1")) << "another name from that address";
    EXPECT_FALSE(waits(throttle, "bob", "10.0.0.2")) << "the name from elsewhere";

    // One name from very many addresses: slowed only where guesses came from.
    for (int i = 0; i < 120; ++i)
        throttle.failed("bob", "10.1.0." + std::to_string(i));
    EXPECT_TRUE(waits(throttle, "bob", "10.1.0.7")) << "the name from one of the failing addresses";
    throttle.failed("dave", "10.2.0.1");
    EXPECT_TRUE(waits(throttle, "bob", "10.2.0.1"));
    EXPECT_FALSE(waits(throttle, "bob", "10.3.0.1")) << "an address that has not failed";

    // Many names from one shared address: slowed there, but not for a name logged in from it.
    for (int i = 0; i < 60; ++i)
        throttle.failed("guess" + std::to_string(i), "10.0.0.9");
    EXPECT_TRUE(waits(throttle, "carol", "10.0.0.9"));
    EXPECT_FALSE(waits(throttle, "alice", "10.0.0.9"));
    failTimes(throttle, 5, "alice", "10.0.0.9");
    EXPECT_TRUE(waits(throttle, "alice", "10.0.0.9")) << "a known address still counts its own guesses";

    throttle.succeeded("bob", "10.0.0.1");
    EXPECT_FALSE(waits(throttle, "bob", "10.0.0.1"));
}

} // namespace
