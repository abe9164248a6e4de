#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What one run cost: wall time and processor time, in seconds.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

// A run in this process: wall time and the calling thread's processor time.
Cost measure(const std::function<void()>& run);

// A run of another program, from its start until it has ended (standard output and error
// discarded): wall time and the processor time of the process. Aborts when it fails.
Cost measureProcess(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment);

// One side of a comparison: what runs before each repetition, untimed, and what is timed.
struct Side {
    std::function<void()> prepare;
    std::function<void()> run;
};

// Runs the sides one after another, repetitions times, after one untimed run of each when warmUp
// (caches and lazily built parts are then as a technician's second run finds them). Each side's
// costs, by repetition.
std::vector<std::vector<Cost>> interleave(int repetitions, const std::vector<Side>& sides,
                                          bool warmUp = true);

// Costs less a fixed time of waiting, taken off the wall time only.
std::vector<Cost> lessWall(std::vector<Cost> costs, double seconds);

// Prints "label  wall min / median / max   CPU min / median / max   (medians ...)" for the ratio of
// measured to base, repetition by repetition. Wall or CPU may be left out (false).
void printRatio(const char* label, const std::vector<Cost>& measured, const std::vector<Cost>& base,
                bool wall = true, bool cpu = true);

// Prints the median and the range of (measured - base) processor time per unit (per chunk), in µs.
void printExtraCpuPer(const char* label, const std::vector<Cost>& measured, const std::vector<Cost>& base,
                      double units);

// Prints the median and range of one side's own costs, in milliseconds.
void printCosts(const char* label, const std::vector<Cost>& costs);
