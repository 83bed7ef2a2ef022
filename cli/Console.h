#pragma once

// What the command line needs of the console it writes to, on each system.
namespace console {

// Makes the program's output the same bytes on every system: UTF-8, lines ending in "\n"
// alone, a console shown UTF-8 for as long as the program runs.
void prepareOutput();
// Makes standard input read as the bytes that were sent, with no line ends changed.
void prepareInput();

} // namespace console
