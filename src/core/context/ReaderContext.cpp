/*
 * Holds the connection to one reader: the link, a session over it, block operations over the
 * session, and the reader's configuration record once connected. Operations that talk to the
 * reader take an Operation token from BeginOperation. The token clears the running flag when
 * destroyed, so a call made while another runs is refused quietly as busy. Connect opens the link,
 * admits the reader by maker and firmware name, then reads every block group into a fresh record,
 * and any failure disconnects. Writes send block groups in fixed orders and read them back when
 * verification is on; Flash updates the firmware, then writes the maker mark.
 */
#include "context/ReaderContext.h"

#include "base/AppError.h"
#include "base/AppPaths.h"
#include "base/ScopeExit.h"
#include "context/WriteVerification.h"
#include "context/WrittenBlocks.h"
#include "dialogs/Dialogs.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "reader/ReaderLink.h"

#include <exception>
#include <map>
#include <vector>

namespace {
const QString MakerMark = QStringLiteral("QUARN");
// Time the reader's application needs after the switch back before it takes a block write.
constexpr int AfterUpdatePause = 1000;

// Busy is reported quietly, without a message to show.
Outcome Refused() {
    return Outcome::Quiet(FailureKind::Busy);
}

// The link did not open. A reader whose update was cut short after the erase answers only in its
// bootloader, with the same call the update's wait polls: the technician is told to finish the
// update, not to check a cable that is fine.
Outcome LinkNotOpened(ReaderLink& link) {
    // A zero result means the bootloader answered. Presence uses the same test to report a reader
    // in its bootloader.
    if (link.USBHidInitCommunicate() == 0)
        return Outcome::Error(
            FailureKind::NoReader,
            QStringLiteral("Считыватель ожидает обновления прошивки: предыдущее обновление не было "
                           "завершено.\rЗавершите обновление на странице «Обслуживание» или командой "
                           "kavroqr-cli flash ОБРАЗ."));
    return Outcome::Error(FailureKind::NoReader,
                          QStringLiteral("Невозможно подключиться к считывателю!\rПроверьте подключение и "
                                         "повторите попытку."));
}
} // namespace

// A null owner makes the empty token, which ends nothing when destroyed.
ReaderContext::Operation::Operation(ReaderContext* owner) : owner_(owner) {}

// Moving hands the duty of ending the operation to the new token, so the operation ends once, not
// twice.
ReaderContext::Operation::Operation(Operation&& other) noexcept : owner_(other.owner_) {
    other.owner_ = nullptr;
}

ReaderContext::Operation::~Operation() {
    if (owner_)
        owner_->endOperation();
}

// session_ is built over *link_ and blocks_ over session_, so each needs the one before it to
// exist already. Members are built in the order they are declared.
ReaderContext::ReaderContext(std::unique_ptr<ReaderLink> link)
    : link_(std::move(link)), session_(*link_), blocks_(session_) {}

// Closing here means a context dropped while connected leaves no link open.
ReaderContext::~ReaderContext() {
    session_.CloseReaderLink();
}

// While another operation runs, the result is an empty token; callers test it and return Refused.
ReaderContext::Operation ReaderContext::BeginOperation() {
    if (running_)
        return Operation();
    running_ = true;
    return Operation(this);
}

void ReaderContext::endOperation() {
    running_ = false;
}

// The checks run in order: read the manufacturer, check its mark, query the version, parse the
// name. The parsed fields are thrown away; only whether the name parses matters. A failed query is
// recast as NoReader, like every other failure here.
Outcome ReaderContext::admit(QString& version) {
    QString manufacturer;
    if (!session_.ReadManufacturer(manufacturer))
        return Outcome::Warning(FailureKind::NoReader,
                                QStringLiteral("Невозможно считать производителя считывателя!"));
    if (!IsMakerMark(manufacturer))
        return Outcome::Warning(FailureKind::NoReader,
                                QStringLiteral("Считыватели от данного производителя не поддерживаются!"));
    if (Outcome query = session_.QueryFirmwareVersion(version); !query) {
        query.kind = FailureKind::NoReader;
        return query;
    }
    std::uint8_t readerModel = 255, bodyType = 255, keypad = 255;
    QString firmware, model;
    if (!ParseFirmwareName(version, readerModel, bodyType, keypad, firmware, model))
        return Outcome::Warning(FailureKind::NoReader,
                                QStringLiteral("Модель считывателя с версией прошивки \"") + version +
                                    QStringLiteral("\" не поддерживается!"));
    return Outcome::Success();
}

bool ReaderContext::VirtualReader() const {
    return link_->isVirtual();
}

QString ReaderContext::LinkLibraryFailure() const {
    return link_->libraryFailure();
}

// Permission is needed only to enter developer mode from another mode. Leaving it, or staying in
// it, is never refused.
bool ReaderContext::SetDeveloperMode(TModeView mode) {
    if (mode == modeDeveloper && mode_ != modeDeveloper && !DeveloperModeAllowed())
        return false;
    mode_ = mode;
    return true;
}

Outcome ReaderContext::Connect() {
    Operation operation = BeginOperation();
    if (!operation)
        return Refused();
    // The count grows only for attempts that got past the busy check, whether or not they connect.
    ++connections_;
    // Whatever goes wrong from here on, even an error raised, ends disconnected.
    ScopeExit disconnect([this] { Disconnect(); });

    // Without a library no reader can answer: say that rather than "check the cable".
    if (!link_->libraryFailure().isEmpty())
        return Outcome::Error(FailureKind::NoReader, link_->libraryFailure());
    session_.OpenReaderLink();
    if (!session_.Connected())
        return LinkNotOpened(*link_);
    QString version;
    if (Outcome admitted = admit(version); !admitted)
        return admitted;

    // The record is built apart and kept only after every block has been read, so a failed read
    // never leaves a half-filled record_.
    auto record = std::make_unique<TQRReader>();
    record->SetFirmwareVersion(version);
    if (!readInto(BlockGroup::All, *record))
        return Outcome::Error(FailureKind::Reader,
                              QStringLiteral("Во время чтения параметров конфигурации считывателя произошла "
                                             "ошибка!\rПроверьте подключение и повторите попытку."));
    record_ = std::move(record);
    // Only success keeps the link open; every earlier return goes through the disconnect.
    disconnect.release();
    return Outcome::Success();
}

void ReaderContext::Disconnect() {
    session_.CloseReaderLink();
    record_.reset();
}

QString ReaderContext::DefConfDir() {
    return AppPaths::confDir();
}

// The first failing step stops the rest and its outcome is returned, but blocks read before it
// stay in the record. Example: Simple reads device, connection and card in that order and never
// reads the QR block.
Outcome ReaderContext::readInto(BlockGroup group, TQRReader& record) {
    using Read = Outcome (BlockOperations::*)(TQRReader*);
    using S = BlockOperations;
    static const std::map<BlockGroup, std::vector<Read>> Reads = {
        // The order of a connect.
        {BlockGroup::All,
         {&S::ReadDeviceParams, &S::ReadQRParams, &S::ReadConnectionParams, &S::ReadCardParams}},
        {BlockGroup::Simple, {&S::ReadDeviceParams, &S::ReadConnectionParams, &S::ReadCardParams}},
        {BlockGroup::Device, {&S::ReadDeviceParams}},
        {BlockGroup::Wiegand, {&S::ReadConnectionParams}},
        {BlockGroup::QR, {&S::ReadQRParams}},
        {BlockGroup::Card, {&S::ReadCardParams}},
    };
    for (Read read : Reads.at(group))
        if (Outcome step = (blocks_.*read)(&record); !step)
            return step;
    return Outcome::Success();
}

// A read needs a live connection and a record, and it fills the held record in place.
Outcome ReaderContext::Read(BlockGroup group) {
    if (!Connected() || !record_)
        return Outcome::Quiet(FailureKind::NoReader);
    Operation operation = BeginOperation();
    if (!operation)
        return Refused();
    return readInto(group, *record_);
}

Outcome ReaderContext::Write(BlockGroup group, const TQRReader& values, WrittenBlocks* blocks) {
    Operation operation = BeginOperation();
    if (!operation)
        return Refused();
    using B = BlockGroup;
    // The blocks each write sends, in the order it sends them.
    static const std::map<BlockGroup, std::vector<BlockGroup>> Sends = {
        {B::Simple, {B::Wiegand, B::Card, B::Device}},
        {B::Device, {B::Device}},
        {B::Wiegand, {B::Wiegand}},
        {B::QR, {B::QR}},
        {B::Card, {B::Card}},
        {B::All, {B::Device, B::Wiegand, B::QR, B::Card}},
    };
    using Write = Outcome (BlockOperations::*)(TQRReader*, TQRReader*);
    using S = BlockOperations;
    static const std::map<BlockGroup, Write> Writes = {
        {BlockGroup::Simple, &S::WriteSimpleConfigParams}, {BlockGroup::Device, &S::WriteDeviceParams},
        {BlockGroup::Wiegand, &S::WriteConnectionParams},  {BlockGroup::QR, &S::WriteQRParams},
        {BlockGroup::Card, &S::WriteCardParams},           {BlockGroup::All, &S::WriteAllParams},
    };
    // The write functions take non-const pointers, so they get a copy and the caller's values stay
    // untouched.
    TQRReader sent = values;
    // Clearing first makes the session's list hold only this write's blocks.
    session_.ForgetWrittenBlocks();
    // Whatever ends the write, an error raised included, the blocks that went are told.
    ScopeExit tell([&] {
        // Sends gives the order the blocks went in; for example, Simple sends Wiegand, Card, then
        // Device.
        if (blocks)
            *blocks = WrittenBlocks::Of(Sends.at(group), session_.WrittenBlocks());
    });
    // Without verification the write goes against record_ directly, which is null when no record
    // is held.
    if (!verifyWrites_)
        return (blocks_.*Writes.at(group))(&sent, record_.get());
    // The values as sent, over what the reader was known to hold.
    TQRReader written = record_ ? *record_ : values;
    Outcome outcome = (blocks_.*Writes.at(group))(&sent, &written);
    // held starts as the written values, and VerifyWrite reads back the same group into it through
    // readInto. record_ takes held whether or not the write succeeded.
    TQRReader held = written;
    if (outcome)
        outcome = VerifyWrite(group, written, held,
                              [this, group](TQRReader& record) { return readInto(group, record); });
    if (record_)
        *record_ = held;
    return outcome;
}

Outcome ReaderContext::ReadFirmwareName(QString& name) {
    Operation operation = BeginOperation();
    if (!operation)
        return Refused();
    // A reader that does not answer is a quiet failure; a name it does give also updates the held
    // record.
    if (!session_.ReadFirmwareVersion(name))
        return Outcome::Quiet(FailureKind::Reader);
    if (record_)
        record_->SetFirmwareVersion(name);
    return Outcome::Success();
}

// Takes no Operation token; it only opens the link and reports whether it came up.
bool ReaderContext::ReopenLink() {
    session_.OpenReaderLink();
    return session_.Connected();
}

// An application that answers gets its link closed again, so probing leaves no link open behind
// it.
ReaderPresence ReaderContext::Presence() {
    session_.OpenReaderLink();
    if (session_.Connected()) {
        session_.CloseReaderLink();
        return ReaderPresence::Application;
    }
    return link_->USBHidInitCommunicate() == 0 ? ReaderPresence::Bootloader : ReaderPresence::None;
}

Outcome ReaderContext::Flash(Operation operation, const QString& fileName, FirmwareUpdateHost& host,
                             Outcome& makerMark) {
    makerMark = Outcome::Success();
    // The token must have been begun on this context. An empty token, or one from another context,
    // is refused. Because it is taken by value, the operation ends when Flash returns.
    if (operation.owner_ != this)
        return Refused();
    if (!link_->libraryFailure().isEmpty())
        return Outcome::Error(FailureKind::NoReader, link_->libraryFailure());
    // Catch clauses are tried in order, so ELogFileError is caught there even if it derives from a
    // type below it. Image problems reported as AppError count as input errors; anything else
    // counts as a reader error.
    try {
        if (Outcome flashed = RunFirmwareUpdate(*link_, fileName, host); !flashed)
            return flashed;
    } catch (const ELogFileError& e) {
        // The image was fine; the update stopped at a line its log could not keep.
        return Outcome::Error(
            FailureKind::Reader,
            QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка: ") + e.message() +
                QStringLiteral("!"));
    } catch (const AppError& e) {
        return Outcome::Error(
            FailureKind::Input,
            QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка: ") + e.message() +
                QStringLiteral("!"));
    } catch (const std::exception& e) {
        return Outcome::Error(
            FailureKind::Reader,
            QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка: ") + ErrorText(e) +
                QStringLiteral("!"));
    }
    // The new application needs this pause before it takes a block write. The maker mark's own
    // outcome goes back through makerMark, and the update is still reported as a success.
    host.sleep(AfterUpdatePause);
    makerMark = blocks_.WriteProductKey(MakerMark);
    return Outcome::Success();
}
