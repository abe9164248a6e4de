#pragma once

#include "base/ExitStatus.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

class FirmwareUpdateHost;
class ReaderLink;

// How a reader operation ended: the exit status and, after a failure, the text to show, with
// the failing step's own text before it where there is one.
struct CliOutcome {
    int status = ExitStatus::Success;
    QString error;
    QString detail;

    bool ok() const { return status == ExitStatus::Success; }
    static CliOutcome failure(int status, const QString& error, const QString& detail = QString()) {
        return {status, error, detail};
    }
};

// What answers on the cable: nothing, a reader running its application, or a reader waiting in
// its bootloader for a firmware update.
enum class ReaderPresence { None, Application, Bootloader };

// A configuration about to be written: the record that writing it leaves, and the values of the
// text the reader does not hold (left out, so that what is listed is what the reader gets).
struct PreparedConfiguration {
    TQRReader record;
    std::vector<const ReaderValue*> leftOut;
};

// Everything kavroqr-cli does to a reader, through the reader context: the same operations as
// the window's.
class ReaderAccess {
public:
    virtual ~ReaderAccess() = default;

    // Opens the link, admits the reader (maker and model) and reads its four blocks.
    virtual CliOutcome connect() = 0;
    // Closes the link; the record goes.
    virtual void disconnect() = 0;
    // Whether a reader is on the cable, without a transfer: the link is opened and closed again
    // (a reader that does not answer it is asked whether it waits in its bootloader). Only while
    // disconnected.
    virtual ReaderPresence probe() = 0;
    // The main record: what the reader was last known to hold. Only after a connect.
    virtual const TQRReader& record() const = 0;

    // The record that loading the file would leave: the reader's values, those of the file
    // applied. Nothing is sent.
    virtual CliOutcome prepareFile(const QString& fileName, PreparedConfiguration& prepared) = 0;
    // The same for the factory default of the reader's card family.
    virtual CliOutcome prepareDefault(PreparedConfiguration& prepared) = 0;
    // Writes a prepared configuration with the combined write of the whole record; the main
    // record follows a successful write.
    virtual CliOutcome writeConfiguration(const TQRReader& prepared) = 0;
    // Writes the given blocks of Changed, in block order, stopping at the first failure.
    virtual CliOutcome writeBlocks(const TQRReader& changed, const std::set<BlockGroup>& blocks) = 0;
    // The firmware procedure, then the maker mark (reported in MakerMark), as the service page
    // does.
    virtual CliOutcome flash(const QString& imageFile, FirmwareUpdateHost& host, CliOutcome& makerMark) = 0;
};

// The reader operations on the given link.
std::unique_ptr<ReaderAccess> MakeReaderAccess(std::unique_ptr<ReaderLink> link);
