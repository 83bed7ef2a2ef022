#pragma once

#include <functional>

// Runs `body` in a forked child and returns its result (0 to 255), or -1 if the child died.
// With `unprivileged`, the child first drops root to the user "nobody", so that a write-
// protected file really cannot be opened for writing (root opens any file).
int runInChild(const std::function<int()>& body, bool unprivileged = false);

// Whether the child's limits are real here: the unprivileged cases need root to drop from.
bool canDropPrivileges();
