#pragma once

#include <functional>

// Runs `body` in a forked child and returns its result (0 to 255), or -1 if the child died.
// With `unprivileged`, the child first drops root to the user "nobody", so that a write-
// protected file really cannot be opened for writing (root opens any file).
int runInChild(const std::function<int()>& body, bool unprivileged = false);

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
