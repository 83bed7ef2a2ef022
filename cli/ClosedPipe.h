#pragma once

// What the command line does when the reader of its output goes away before the output ends
// (`haventide-cli dump SAVE | head -n 1`), on each system.
namespace closedpipe {

// The status a shell gives a writer that SIGPIPE ended: 128 and the signal's number.
inline constexpr int Status = 141;

// From here on a write into a pipe that no one reads any more fails as a write and is noted,
// rather than end the program in the middle of its work: a set that has written the save
// still lets go of its lock and its temporary files. Where the program was started with
// SIGPIPE ignored, a closed pipe stays a failed write like any other, told as such. On Windows
// it always is one.
void watch();

// Whether a write has met a pipe without a reader since watch().
bool readerHasGone();

// Ends the program as SIGPIPE ends a writer whose reader has gone: without a word, with the
// status a shell tells as 141.
[[noreturn]] void endAsItsWriter();

} // namespace closedpipe
