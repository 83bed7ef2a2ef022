#pragma once

#include "testing/ChildLimit.h"

#include <functional>
#include <sys/types.h>

// Runs `body` in a forked child and returns its result (0 to 255), or -1 if the child died.
// With `unprivileged`, the child first drops root to the user "nobody", so that a write-
// protected file really cannot be opened for writing (root opens any file). A child that has
// not ended within `limitMs` is killed and run once more (childrenRunAgain() counts it); one
// that passes the limit twice counts as died.
int runInChild(const std::function<int()>& body, bool unprivileged = false,
               int limitMs = ChildLimitMs);

// The children of runInChild() that passed their limit and were run again, in this process.
int childrenRunAgain();

// Waits up to `limitMs` for the child `pid` to end and stores its status; false, with the
// child still running, where it did not end in time.
bool waitForChild(pid_t pid, int* status, int limitMs = ChildLimitMs);

// Kills the child `pid` and reaps it.
void killChild(pid_t pid);

// Whether the child's limits are real here: the unprivileged cases need root to drop from.
bool canDropPrivileges();

// While it lives, the calling thread opens and creates files with the rights of the user
// "nobody" (it takes nobody as its file-system user and group), as an unprivileged editor
// would meet them; the process stays root, so that a window test can drive its window through
// the case and go on afterwards. Only where canDropPrivileges().
class FilesAsNobody {
public:
    FilesAsNobody();
    ~FilesAsNobody();
    FilesAsNobody(const FilesAsNobody&) = delete;
    FilesAsNobody& operator=(const FilesAsNobody&) = delete;
};
