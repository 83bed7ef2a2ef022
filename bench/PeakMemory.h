#pragma once

#include "bench/Figures.h"

#include <QString>

// Figure 4: the peak memory (VmHWM) of a fresh process that shows the editor with the largest
// save loaded through the Load command, against one that shows the bare reference window.
// Every page is opened once before the load, as a user would, since pages make their controls
// when first opened. Each probe runs in a child process of its own, a few times, the median
// kept. Three more probes tell where the difference lies: the editor's window as it starts,
// then with every page opened, then after the Load command's dialog was cancelled once.
MemoryFigure measurePeakMemory(const QString& program);

// The child's side: runs the probe `what` (see Probes in PeakMemory.cpp) with the application
// object already made, prints "VmHWM <KiB>" and returns the exit code.
int runMemoryProbe(const QString& what, const QString& folder, const QString& savePath);

inline constexpr const char* MemoryProbeOption = "--memory-probe";
