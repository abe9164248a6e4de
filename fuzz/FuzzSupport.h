#pragma once

#include "dialogs/Dialogs.h"
#include "dialogs/ScriptedDialogs.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

// What every target shares: dialogs that answer from an empty script (so a core function that
// shows a box neither blocks nor needs a screen), and a check that stops the run with a report.
namespace fuzz {

// Installs them once and forgets what the previous input recorded.
inline void installDialogs() {
    static ScriptedDialogs script;
    Dialogs::install(&script);
    script.clearRecords();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QByteArray bytes(FuzzedDataProvider& input, std::size_t count) {
    const std::vector<std::uint8_t> taken = input.ConsumeBytes<std::uint8_t>(count);
    return QByteArray(reinterpret_cast<const char*>(taken.data()), qsizetype(taken.size()));
}

// Arguments separated by NUL bytes, as a process receives them.
inline QStringList arguments(const std::uint8_t* data, std::size_t size) {
    QStringList list;
    for (const QByteArray& argument : bytes(data, size).split('\0'))
        list << QString::fromUtf8(argument);
    return list;
}

// A broken invariant: reported and turned into a crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

} // namespace fuzz
