#pragma once

#include "reader/LinkFunctions.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

// The reader link library. A missing library or function never stops the program: the
// missing calls then fail with a non-zero status (LinkUnavailable).
class ReaderLink {
public:
    static constexpr int32_t LinkUnavailable = -1;

    // Binds the given functions; a null entry counts as missing.
    explicit ReaderLink(const LinkFunctions& functions);
    ~ReaderLink();
    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    // The library named by KAVROQR_LINK_LIBRARY, otherwise Qrlib in the program's folder.
    static QString defaultLibraryPath();
    // Binds the ten functions by name; what is missing goes to the daily log.
    static std::unique_ptr<ReaderLink> load(const QString& libraryPath);

    // What could not be bound: the library itself or function names.
    const QStringList& missing() const { return missing_; }

    int32_t DeviceInitCommunicate(int32_t a, int32_t b);
    int32_t DeviceExitCommunicate();
    int32_t ReaderTransfer(int32_t a, uint8_t* request, int32_t requestLength, uint8_t* answer,
                           int32_t* answerLength, int32_t b);
    int32_t USBHidInitCommunicate();
    int32_t GetBootladerVersion(int32_t a, uint8_t* text, uint8_t* length, int32_t b);
    int32_t EarseFlashApp(int32_t a);
    int32_t WriteFlash(int32_t a, int32_t offset, uint8_t* chunk, uint8_t chunkLength);
    int32_t GetSumCheck(uint8_t* image, int32_t size, int32_t size2);
    int32_t CheckBootloader(int32_t a, int32_t b, int32_t size, int32_t checksum);
    int32_t SwitchApp(int32_t a);

private:
    LinkFunctions functions_;
    QStringList missing_;
    std::unique_ptr<QLibrary> library_;
};
