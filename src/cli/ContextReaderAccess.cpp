// kavroqr-cli's reader operations on the reader context, the window's own.
#include "base/Files.h"
#include "cli/ReaderAccess.h"
#include "context/ConfigurationPlan.h"
#include "context/ReaderContext.h"
#include "reader/ReaderLink.h"

namespace {
CliOutcome fromOutcome(const Outcome& outcome) {
    return {ExitStatus::Of(outcome.kind), outcome.text, QString()};
}

// A failed write: the block's own text, then the command's.
CliOutcome failedWrite(const Outcome& outcome, const QString& text) {
    return CliOutcome::failure(ExitStatus::Of(outcome.kind), text, outcome.text);
}

class ContextReaderAccess : public ReaderAccess {
public:
    explicit ContextReaderAccess(std::unique_ptr<ReaderLink> link) : context_(std::move(link)) {}

    CliOutcome connect() override {
        CliOutcome connected = fromOutcome(context_.Connect());
        // The window refuses a reader with an empty firmware name without a word; a script is told.
        if (!connected.ok() && connected.error.isEmpty())
            connected.error = QStringLiteral("Считыватель не сообщил версию прошивки!");
        return connected;
    }
    void disconnect() override { context_.Disconnect(); }
    ReaderPresence probe() override {
        ReaderSession& session = context_.session();
        session.OpenReaderLink();
        if (session.Connected()) {
            session.CloseReaderLink();
            return ReaderPresence::Application;
        }
        return session.link().USBHidInitCommunicate() == 0 ? ReaderPresence::Bootloader
                                                           : ReaderPresence::None;
    }
    const TQRReader& record() const override { return *context_.QRReader(); }

    CliOutcome prepareFile(const QString& fileName, PreparedConfiguration& prepared) override {
        ConfigurationPlan plan;
        const Outcome planned = PlanConfigurationFile(context_, fileName, plan);
        prepared = {plan.proposed, plan.leftOut};
        return {ExitStatus::Of(planned.kind), planned.text, planned.details};
    }

    CliOutcome prepareDefault(PreparedConfiguration& prepared) override {
        const QString archive = context_.DefConfDir() + record().DefaultConfFileName();
        QString text;
        const Outcome read = ReadFactoryDefault(context_, text);
        if (!read) {
            // The window's menu entry is simply disabled then; here the run must say why.
            const QString why = read.text.isEmpty()
                                    ? QStringLiteral("Файл конфигурации по умолчанию ") +
                                          QuotedFileName(archive) + QStringLiteral(" отсутствует!")
                                    : read.text;
            return CliOutcome::failure(ExitStatus::Of(read.kind), why);
        }
        ConfigurationPlan plan;
        if (!PlanConfigurationText(record(), text, plan))
            return CliOutcome::failure(ExitStatus::InputFile, DefaultConfigurationImportFailed, plan.refusal);
        prepared = {plan.proposed, plan.leftOut};
        return {};
    }

    CliOutcome writeConfiguration(const TQRReader& prepared) override {
        const Outcome written = context_.Write(BlockGroup::All, prepared);
        return written ? CliOutcome() : failedWrite(written, ConfigurationImportFailed + u'!');
    }

    CliOutcome writeBlocks(const TQRReader& changed, const std::set<BlockGroup>& blocks) override {
        for (BlockGroup block : blocks)
            if (const Outcome written = context_.Write(block, changed); !written)
                return failedWrite(written,
                                   QStringLiteral("Во время записи параметров в считыватель произошла "
                                                  "ошибка!\rПроверьте подключение и повторите попытку."));
        return {};
    }

    CliOutcome flash(const QString& imageFile, FirmwareUpdateHost& host, CliOutcome& makerMark) override {
        Outcome mark;
        const Outcome flashed = context_.Flash(imageFile, host, mark);
        makerMark = fromOutcome(mark);
        // The reader has left its application, whatever the outcome.
        context_.Disconnect();
        return fromOutcome(flashed);
    }

private:
    ReaderContext context_;
};
} // namespace

std::unique_ptr<ReaderAccess> MakeReaderAccess(std::unique_ptr<ReaderLink> link) {
    return std::make_unique<ContextReaderAccess>(std::move(link));
}
