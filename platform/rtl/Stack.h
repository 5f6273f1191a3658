#pragma once

#include <cstddef>

// How much of the calling thread's stack is left. Code that recurses on its
// input (nested blocks, recursive routines) stops with an error of its own
// while the stack can still run the error path.
namespace rtl {

// Bytes between the current frame and the end of the thread's stack; a
// large value when the platform cannot tell.
std::size_t stackRemaining();

// Recursive interpreters stop when less than this is left.
inline constexpr std::size_t kStackReserve = 512 * 1024;

inline bool stackLow()
{
    return stackRemaining() < kStackReserve;
}

} // namespace rtl
