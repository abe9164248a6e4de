#pragma once

#include "base/Outcome.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"
#include "context/ReaderContext.h"
#include "context/WrittenBlocks.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

class FirmwareUpdateHost;
class ReaderLink;

// A configuration about to be written: the record that writing it leaves, and the values of the
// text the reader does not hold (left out, so that what is listed is what the reader gets).
struct PreparedConfiguration {
    TQRReader record;
    std::vector<const ReaderValue*> leftOut;
};

// Everything kavroqr-cli does to a reader, through the reader context: the same operations as
// the window's. A failure's outcome carries the failing step's own text in its details.
class ReaderAccess {
public:
    virtual ~ReaderAccess() = default;

    // Opens the link, admits the reader (maker and model) and reads its four blocks.
    virtual Outcome connect() = 0;
    // Closes the link; the record goes.
    virtual void disconnect() = 0;
    // Whether a reader is on the cable, without a transfer: the link is opened and closed again
    // (a reader that does not answer it is asked whether it waits in its bootloader). Only while
    // disconnected.
    virtual ReaderPresence probe() = 0;
    // The link talks to the virtual reader, not to a real one.
    virtual bool virtualReader() const = 0;
    // The main record: what the reader was last known to hold. Only after a connect.
    virtual const TQRReader& record() const = 0;

    // The record that loading the file would leave: the reader's values, those of the file
    // applied. Nothing is sent.
    virtual Outcome prepareFile(const QString& fileName, PreparedConfiguration& prepared) = 0;
    // The same for the factory default of the reader's card family.
    virtual Outcome prepareDefault(PreparedConfiguration& prepared) = 0;
    // The same for a configuration text (one the history kept).
    virtual Outcome prepareText(const QString& text, PreparedConfiguration& prepared) = 0;
    // The default archive of the reader's card family.
    virtual QString defaultArchive() const = 0;
    // Writes a prepared configuration with the combined write of the whole record; the main
    // record follows a successful write. Blocks learns which blocks the reader took and which it
    // did not get, whatever the outcome.
    virtual Outcome writeConfiguration(const TQRReader& prepared, WrittenBlocks& blocks) = 0;
    // Writes the given blocks of Changed, in block order, stopping at the first failure; Went as
    // for writeConfiguration.
    virtual Outcome writeBlocks(const TQRReader& changed, const std::set<BlockGroup>& blocks,
                                WrittenBlocks& went) = 0;
    // The firmware procedure, then the maker mark (reported in MakerMark), as the service page
    // does. Ctrl+C ends it as a cancelled operation that says where the reader was left.
    virtual Outcome flash(const QString& imageFile, FirmwareUpdateHost& host, Outcome& makerMark) = 0;
    // The firmware name the reader reported after a successful flash; empty otherwise.
    virtual QString flashedFirmware() const = 0;
};

// The reader operations on the given link; verifyWrites reads every configuration write back.
std::unique_ptr<ReaderAccess> MakeReaderAccess(std::unique_ptr<ReaderLink> link, bool verifyWrites);
