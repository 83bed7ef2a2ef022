#pragma once

// What the command line needs of the console it writes to, on each system.
namespace console {

// Makes a write to a closed pipe fail as a write, told by the program, rather than end it.
void prepareOutput();

} // namespace console
