#pragma once

#include "reader/LinkFunctions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A reader behind plain test functions: an application that goes away after a number of polls,
// a bootloader whose operations answer what the test sets, and a recording of every call.
struct FakeBootloader {
    // Polls that still find the application (-1: it never goes away).
    int applicationPolls = 0;
    // Polls before the bootloader answers (-1: it never does).
    int bootloaderPolls = 0;
    // Result of an operation by its name; 0 when not set.
    std::map<std::string, std::int32_t> results;
    QByteArray versionText = "BL-2.1";
    std::uint8_t versionLength = 5;
    std::int32_t checksum = 0x5A17;
    // ReaderTransfer: status of every exchange, and the reader's answers.
    std::int32_t transferStatus = 0;
    QString firmwareName = "Kavro-QR-TEST";
    QByteArray deviceBlock = QByteArray::fromHex("01050003004f4c444d4b000001"); // maker "OLDMK"

    // What was called.
    int applicationPollCalls = 0;
    int bootloaderPollCalls = 0;
    std::vector<std::string> calls; // bootloader operations in order, WriteFlash once per chunk
    std::vector<std::pair<std::int32_t, int>> chunks; // offset, length
    QByteArray flash;                                 // the bytes written, by offset
    QByteArray summedImage;
    std::vector<std::int32_t> checkBootloaderArguments;
    std::vector<std::pair<std::uint8_t, QByteArray>> transfers; // request code, payload

    bool touched() const {
        return applicationPollCalls + bootloaderPollCalls > 0 || !calls.empty() || !transfers.empty();
    }
    std::int32_t result(const std::string& operation) const {
        const auto found = results.find(operation);
        return found == results.end() ? 0 : found->second;
    }
};

// The one fake of the process, fresh for each test.
FakeBootloader& fakeBootloader();
void resetFakeBootloader();
LinkFunctions fakeBootloaderFunctions();
