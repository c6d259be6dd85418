#pragma once

// What the program does when Windows will not make its window: it says so and ends,
// rather than wait for messages to a window that is not there.

/// Shows the message of a window not made, with the system's error number error, and
/// returns the program's exit code for it.
int windowNotCreated(unsigned long error);
