#pragma once

// Where the window's program prints its help, its version and the smoke test's text, on each
// system.
namespace parentconsole {

// Makes standard output and error reach the console the program was started from. A Windows
// program with a window has none of its own: it takes its parent's, unless its output is
// redirected already; its lines end in "\n" alone, as elsewhere. Elsewhere the program prints
// where it was started as it is.
void attach();

} // namespace parentconsole
