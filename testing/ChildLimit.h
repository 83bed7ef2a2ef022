#pragma once

class QProcess;

// The longest a test waits for one of its child processes: far above what any child does on a
// busy machine, and well inside the watchdog of the tests that start children, so that a stuck
// child is killed and its round made again before the watchdog aborts the whole test.
constexpr int ChildLimitMs = 120'000;

// Waits for `process` to end within `limitMs`. One that does not is killed and reaped, and
// false is returned.
bool finishWithin(QProcess& process, int limitMs = ChildLimitMs);
