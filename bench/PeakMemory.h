#pragma once

#include "bench/Figures.h"

#include <QString>

// Figure 4: the peak memory (VmHWM) of a fresh process that shows the editor with the largest
// save loaded through the Load command, against one that shows the bare reference window.
// Each is measured in a child process of its own, a few times, the median kept. Two more
// probes tell where the difference lies: the editor's window alone, and the window after one
// file dialog answered and closed, without a load.
MemoryFigure measurePeakMemory(const QString& program);

// The child's side: runs the probe `what` (see Probes in PeakMemory.cpp) with the application
// object already made, prints "VmHWM <KiB>" and returns the exit code.
int runMemoryProbe(const QString& what, const QString& folder, const QString& savePath);

inline constexpr const char* MemoryProbeOption = "--memory-probe";
