#pragma once

// Waiting for what another program or a widget set brings about, for the
// test drivers of every build.

#include <chrono>
#include <thread>

namespace wait_until {

using namespace std::chrono_literals;

// Long enough for a slow machine or emulator; a hang fails after this, not never.
inline constexpr std::chrono::milliseconds DefaultWait = 10s;

// Polls every `interval` until `condition` holds; false when `timeout` runs out first.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = DefaultWait,
               std::chrono::milliseconds interval = 20ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace wait_until
