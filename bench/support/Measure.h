#pragma once

// Clocks and memory readings the benchmarks share, and the one way they give up on SQLite.

#include <chrono>
#include <cstddef>
#include <sys/types.h>

struct sqlite3;

namespace bench {

using Clock = std::chrono::steady_clock;

// Ends the benchmark with SQLite's message unless `rc` is a success code.
void check(int rc, sqlite3* db);

// Prints "<program>: <what> <detail>" and ends the benchmark.
[[noreturn]] void die(const char* what, const char* detail = "");

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of the calling thread.
double threadCpuMs();

// Resident memory of this process: the snapshot's large columns are mappings of their own,
// which the heap's statistics do not see.
size_t residentBytes();

// Peak resident memory (VmHWM) of a process, in kB; 0 when it cannot be read.
long peakKb(pid_t pid);

// Processor time of a process, all threads, in clock ticks turned into milliseconds.
double processorMs(pid_t pid);

} // namespace bench
