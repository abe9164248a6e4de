// kavroqr-cli's reader operations on the reader context, the window's own.
#include "base/Files.h"
#include "base/ScopeExit.h"
#include "cli/FlashProgress.h"
#include "cli/ReaderAccess.h"
#include "context/ConfigurationPlan.h"
#include "context/FirmwareAfterUpdate.h"
#include "context/ReaderContext.h"
#include "reader/ReaderLink.h"

#include <algorithm>

namespace {
// A failed write: the command's text, the block's own as its details. A write the reader took
// but holds otherwise is told by the values that differ alone: the connection was fine.
Outcome failedWrite(const Outcome& outcome, const QString& text) {
    // Verification failures come back unchanged, with their own text. Every other kind keeps its
    // kind but takes the given text.
    if (outcome.kind == FailureKind::Verification)
        return outcome;
    Outcome failed = Outcome::Error(outcome.kind, text);
    failed.details = outcome.text;
    return failed;
}

class ContextReaderAccess : public ReaderAccess {
public:
    // Write verification is set once here, so configuration writes and block writes of this access
    // follow the same setting.
    ContextReaderAccess(std::unique_ptr<ReaderLink> link, bool verifyWrites) : context_(std::move(link)) {
        context_.SetWriteVerification(verifyWrites);
    }

    Outcome connect() override {
        Outcome connected = context_.Connect();
        // The window refuses a reader with an empty firmware name without a word; a script is told.
        if (!connected.ok() && connected.text.isEmpty())
            connected.text = QStringLiteral("Считыватель не сообщил версию прошивки!");
        return connected;
    }
    void disconnect() override { context_.Disconnect(); }
    ReaderPresence probe() override { return context_.Presence(); }
    bool virtualReader() const override { return context_.VirtualReader(); }
    const TQRReader& record() const override { return *context_.QRReader(); }

    Outcome prepareFile(const QString& fileName, PreparedConfiguration& prepared) override {
        ConfigurationPlan plan;
        // The outcome is returned as is, but prepared is filled from the plan either way, so a
        // caller checks the outcome before using it.
        const Outcome planned = PlanConfigurationFile(context_, fileName, plan);
        prepared = {plan.proposed, plan.leftOut};
        return planned;
    }

    Outcome prepareText(const QString& text, PreparedConfiguration& prepared) override {
        ConfigurationPlan plan;
        // Unlike prepareFile, a refused text leaves prepared untouched.
        if (!PlanConfigurationText(record(), text, plan))
            return Outcome::Error(FailureKind::Input,
                                  QStringLiteral("Конфигурацию из журнала операций не удалось прочитать!"));
        prepared = {plan.proposed, plan.leftOut};
        return Outcome::Success();
    }

    // Plain concatenation: no separator is added between the directory and the file name.
    QString defaultArchive() const override { return context_.DefConfDir() + record().DefaultConfFileName(); }

    Outcome prepareDefault(PreparedConfiguration& prepared) override {
        // The archive path is needed only for the message about a missing file.
        const QString archive = defaultArchive();
        QString text;
        Outcome read = ReadFactoryDefault(context_, text);
        // The window's menu entry is simply disabled then; here the run must say why.
        if (!read && read.text.isEmpty())
            read = Outcome::Error(read.kind, QStringLiteral("Файл конфигурации по умолчанию ") +
                                                 QuotedFileName(archive) + QStringLiteral(" отсутствует!"));
        // A read failure that already has its own text passes through unchanged.
        if (!read)
            return read;
        ConfigurationPlan plan;
        if (!PlanConfigurationText(record(), text, plan)) {
            Outcome refused = Outcome::Error(FailureKind::Input, DefaultConfigurationImportFailed);
            // The fixed text stays the headline, and the plan's refusal goes into the details.
            refused.details = plan.refusal;
            return refused;
        }
        prepared = {plan.proposed, plan.leftOut};
        return Outcome::Success();
    }

    Outcome writeConfiguration(const TQRReader& prepared, WrittenBlocks& blocks) override {
        const Outcome written = context_.Write(BlockGroup::All, prepared, &blocks);
        // A successful outcome is returned as is.
        return written ? written : failedWrite(written, ConfigurationImportFailed + u'!');
    }

    Outcome writeBlocks(const TQRReader& changed, const std::set<BlockGroup>& blocks,
                        WrittenBlocks& went) override {
        // One write per block: each block is a group of its own.
        Outcome outcome = Outcome::Success();
        // went is reset, so blocks from an earlier call do not linger.
        went = {};
        std::vector<BlockGroup>& taken = went.written;
        for (BlockGroup block : blocks) {
            WrittenBlocks one;
            const Outcome written = context_.Write(block, changed, &one);
            // Blocks the context reports are collected even from a failed write. notWritten
            // therefore lists only blocks it never reported.
            taken.insert(taken.end(), one.written.begin(), one.written.end());
            if (!written) {
                outcome = failedWrite(written,
                                      QStringLiteral("Во время записи параметров в считыватель произошла "
                                                     "ошибка!\rПроверьте подключение и повторите попытку."));
                // The first failure stops the loop, so later blocks in the set's order are never
                // tried.
                break;
            }
        }
        // Example: blocks {A, B, C} where B fails and reports nothing gives written [A] and
        // notWritten [B, C].
        for (BlockGroup block : blocks)
            if (std::find(taken.begin(), taken.end(), block) == taken.end())
                went.notWritten.push_back(block);
        return outcome;
    }

    Outcome flash(const QString& imageFile, FirmwareUpdateHost& host, Outcome& makerMark) override {
        // Cleared first, so a failed or interrupted flash reports no firmware name.
        flashedFirmware_.clear();
        // The reader has left its application, whatever the outcome.
        ScopeExit disconnect([this] { context_.Disconnect(); });
        try {
            const Outcome flashed = context_.Flash(context_.BeginOperation(), imageFile, host, makerMark);
            // The new firmware name is read only on success, and before the scope's disconnect
            // runs.
            if (flashed)
                flashedFirmware_ = FirmwareNameAfterUpdate(context_);
            return flashed;
        } catch (const FlashInterrupted& interrupted) {
            // The interruption becomes a Cancelled outcome whose text tells whether the erase had
            // gone out. The disconnect still runs.
            return Outcome::Error(FailureKind::Cancelled, interrupted.text());
        }
    }

    QString flashedFirmware() const override { return flashedFirmware_; }

private:
    ReaderContext context_;
    QString flashedFirmware_;
};
} // namespace

// Callers see only ReaderAccess; the context-based type stays inside this file.
std::unique_ptr<ReaderAccess> MakeReaderAccess(std::unique_ptr<ReaderLink> link, bool verifyWrites) {
    return std::make_unique<ContextReaderAccess>(std::move(link), verifyWrites);
}
