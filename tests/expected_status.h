#pragma once

// The exit statuses of the program as whatever started it sees them. Every
// test that checks a status, native or under Wine, takes it from here.
namespace expected_status {

// The main window was closed.
inline constexpr int Closed = 0;
// An error at start-up ended the program: after OK on the error box, and
// after Cancel alike.
inline constexpr int FailedStartUp = 217;
// Cancel on the error box of an error raised while the program ran.
inline constexpr int Cancelled = 217;

}  // namespace expected_status
