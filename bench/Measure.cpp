/*
 * Times work run in this process or as a child process, and sums up repeated timings. measure
 * reads the monotonic clock and the calling thread's CPU clock around a callable. measureProcess
 * spawns a program with its output sent to /dev/null, then takes CPU time from the child's
 * resource usage. interleave runs every side once per repetition, in turn, and keeps one cost
 * vector per side. The print functions pair or gather those vectors repetition by repetition and
 * reduce them to min, median and max through spread.
 */
#include "Measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {
// Whole seconds plus nanoseconds, so {2, 500000000} gives 2.5.
double seconds(const timespec& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Microseconds here, so {1, 250000} gives 1.25.
double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

timespec now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t;
}

struct Spread {
    double min, median, max;
};

// Takes a copy so the sort leaves the caller's vector alone, and needs at least one value. For an
// even count the median is the upper middle value: {3, 1, 4, 2} sorts to {1, 2, 3, 4} and index 2
// gives 3.
Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Pairs repetitions by index and stops at the shorter vector. part chooses wall or cpu. A zero
// base value yields an infinity or NaN under IEEE division.
std::vector<double> ratios(const std::vector<Cost>& measured, const std::vector<Cost>& base,
                           double Cost::*part) {
    std::vector<double> result;
    for (std::size_t i = 0; i < measured.size() && i < base.size(); ++i)
        result.push_back(measured[i].*part / base[i].*part);
    return result;
}

std::vector<double> parts(const std::vector<Cost>& costs, double Cost::*part) {
    std::vector<double> result;
    for (const Cost& cost : costs)
        result.push_back(cost.*part);
    return result;
}
} // namespace

Cost measure(const std::function<void()>& run) {
    // Both start readings come before run, so the work itself is timed by both clocks.
    const timespec wall = now(CLOCK_MONOTONIC);
    const timespec cpu = now(CLOCK_THREAD_CPUTIME_ID);
    run();
    return {seconds(now(CLOCK_MONOTONIC)) - seconds(wall),
            seconds(now(CLOCK_THREAD_CPUTIME_ID)) - seconds(cpu)};
}

Cost measureProcess(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
    // argv[0] is the program itself, and posix_spawn does not search PATH, so program must be a
    // path.
    std::vector<std::string> argumentTexts{program.toStdString()};
    for (const QString& argument : arguments)
        argumentTexts.push_back(argument.toStdString());
    std::vector<std::string> environmentTexts;
    for (const QString& entry : environment.toStringList())
        environmentTexts.push_back(entry.toStdString());
    // The pointers point into the strings' own buffers, so argumentTexts and environmentTexts must
    // outlive the spawn. The trailing null ends argv and envp.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> result;
        for (std::string& text : texts)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(argumentTexts);
    // The child gets exactly this environment and nothing inherited.
    std::vector<char*> envp = pointers(environmentTexts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are reopened on /dev/null in the child only.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const timespec started = now(CLOCK_MONOTONIC);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    // If the spawn fails, wait4 is skipped and status stays 0, so the report shows status 0. A
    // child ended by a signal is reported as -1.
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", qPrintable(program),
                     qPrintable(arguments.join(' ')), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::exit(1);
    }
    // Processor time is the child's user plus system time, which wait4 filled in.
    return {seconds(now(CLOCK_MONOTONIC)) - seconds(started),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// With warmUp the loop starts at -1. That pass runs prepare and run for every side but keeps no
// cost, so repetitions 3 gives four passes and three costs per side. prepare always runs outside
// measure.
std::vector<std::vector<Cost>> interleave(int repetitions, const std::vector<Side>& sides, bool warmUp) {
    std::vector<std::vector<Cost>> costs(sides.size());
    for (int i = warmUp ? -1 : 0; i < repetitions; ++i) {
        for (std::size_t s = 0; s < sides.size(); ++s) {
            if (sides[s].prepare)
                sides[s].prepare();
            const Cost cost = measure(sides[s].run);
            if (i >= 0)
                costs[s].push_back(cost);
        }
    }
    return costs;
}

// Only wall is reduced, and cpu is left as measured.
std::vector<Cost> lessWall(std::vector<Cost> costs, double seconds) {
    for (Cost& cost : costs)
        cost.wall -= seconds;
    return costs;
}

void printRatio(const char* label, const std::vector<Cost>& measured, const std::vector<Cost>& base,
                bool wall, bool cpu) {
    std::printf("  %-34s", label);
    if (wall) {
        const Spread r = spread(ratios(measured, base, &Cost::wall));
        std::printf("  wall %5.3f / %5.3f / %5.3f", r.min, r.median, r.max);
    }
    if (cpu) {
        const Spread r = spread(ratios(measured, base, &Cost::cpu));
        std::printf("  CPU %5.2f / %5.2f / %5.2f", r.min, r.median, r.max);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Per unit in microseconds: measured cpu 0.5 s, base 0.3 s and units 1000 give 0.2 / 1000 * 1e6 =
// 200 µs. Pairs stop at the shorter vector.
void printExtraCpuPer(const char* label, const std::vector<Cost>& measured, const std::vector<Cost>& base,
                      double units) {
    std::vector<double> extra;
    for (std::size_t i = 0; i < measured.size() && i < base.size(); ++i)
        extra.push_back((measured[i].cpu - base[i].cpu) / units * 1e6);
    const Spread e = spread(extra);
    std::printf("  %-34s  %+.2f µs (%+.2f .. %+.2f)\n", label, e.median, e.min, e.max);
    std::fflush(stdout);
}

void printCosts(const char* label, const std::vector<Cost>& costs) {
    // Each field is spread separately, so the min, median and max of wall and of CPU may come from
    // different repetitions.
    const Spread wall = spread(parts(costs, &Cost::wall));
    const Spread cpu = spread(parts(costs, &Cost::cpu));
    std::printf("  %-34s  wall %8.2f ms (%.2f .. %.2f)  CPU %8.2f ms (%.2f .. %.2f)\n", label,
                wall.median * 1e3, wall.min * 1e3, wall.max * 1e3, cpu.median * 1e3, cpu.min * 1e3,
                cpu.max * 1e3);
    std::fflush(stdout);
}
