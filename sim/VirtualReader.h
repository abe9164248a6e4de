#pragma once

#include "reader/LinkFunctions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The virtual reader: behaves like a Kavro-QR reader behind the link library's ten functions.
// One instance per process; the shared library Qrlib exports it, tests use it in-process.
namespace sim {

// One request the reader received through ReaderTransfer.
struct Frame {
    std::uint8_t code = 0;
    std::uint8_t direction = 0; // 0 read, 1 write
    QByteArray payload;         // write: the bytes after the two header bytes
};

// Faults injected into the next exchanges, per command code and direction.
struct TransferFault {
    std::optional<std::int32_t> status;       // returned instead of 0
    std::optional<std::int32_t> answerLength; // reported instead of the real length
};

class VirtualReader {
public:
    VirtualReader();

    // Back to the defaults of a fresh reader (model, blocks, no faults, nothing recorded).
    void reset();
    // Reads KAVROQR_SIM_* from the environment (model, state file, faults).
    void configureFromEnvironment();

    // State of the reader.
    QString firmwareName;                                                  // answer to code 18
    std::map<std::uint8_t, QByteArray> blocks;                             // by command code: 128..131
    bool linkOpens = true;                                                 // DeviceInitCommunicate succeeds
    std::map<std::pair<std::uint8_t, std::uint8_t>, TransferFault> faults; // (code, direction)

    // What the reader received, in order.
    std::vector<Frame> frames;
    std::vector<Frame> writes() const;

    // The ten functions.
    std::int32_t DeviceInitCommunicate(std::int32_t, std::int32_t);
    std::int32_t DeviceExitCommunicate();
    std::int32_t ReaderTransfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                std::uint8_t* answer, std::int32_t* answerLength, std::int32_t);
    std::int32_t USBHidInitCommunicate();
    std::int32_t GetBootladerVersion(std::int32_t, std::uint8_t* text, std::uint8_t* length, std::int32_t);
    std::int32_t EarseFlashApp(std::int32_t);
    std::int32_t WriteFlash(std::int32_t, std::int32_t offset, std::uint8_t* chunk, std::uint8_t chunkLength);
    std::int32_t GetSumCheck(std::uint8_t* image, std::int32_t size, std::int32_t size2);
    std::int32_t CheckBootloader(std::int32_t, std::int32_t, std::int32_t size, std::int32_t checksum);
    std::int32_t SwitchApp(std::int32_t);

    bool linkOpen = false;
};

// The process's virtual reader, configured from the environment on first use.
VirtualReader& reader();
// The ten functions of reader(), for binding in-process.
LinkFunctions linkFunctions();

} // namespace sim
