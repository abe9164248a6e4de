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
    // How the program labels the virtual reader wherever it is in use.
    static const QString VirtualReaderText;

    // Binds the given functions; a null entry counts as missing.
    explicit ReaderLink(const LinkFunctions& functions);
    ~ReaderLink();
    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    // The library named by KAVROQR_LINK_LIBRARY, otherwise Qrlib in the program's folder (its
    // file name as the platform spells it, so that a message can name the file looked for).
    static QString defaultLibraryPath();
    // Binds the ten functions by name; what is missing goes to the daily log.
    static std::unique_ptr<ReaderLink> load(const QString& libraryPath);

    // What could not be bound: the library itself or function names.
    const QStringList& missing() const { return missing_; }
    // True when the link talks to the virtual reader: it answers the export only it has.
    bool isVirtual() const;
    // The library file given to load(); empty for a link bound to functions directly.
    const QString& libraryPath() const { return libraryPath_; }
    // Why the library itself could not be loaded, as the user is told; empty once it loaded.
    const QString& libraryFailure() const { return libraryFailure_; }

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
    QString libraryPath_;
    QString libraryFailure_;
    std::unique_ptr<QLibrary> library_;
};
