// The reader operations of kavroqr-cli on the reader session and the configuration functions.
#include "base/AppError.h"
#include "base/AppPaths.h"
#include "cli/ReaderAccess.h"
#include "config/ConfigurationFile.h"
#include "config/DefaultConfArchive.h"
#include "firmware/FirmwareUpdate.h"
#include "reader/ReaderSession.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Written back as the product key after a successful flash.
const QString MakerMark = QStringLiteral("QUARN");
// Milliseconds the host sleeps between the end of the update and the product key write.
constexpr int AfterUpdatePause = 1000;
const QString DefaultImportFailed =
    QStringLiteral("В процессе чтения конфигурации по умолчанию произошла ошибка!");

// Any connect step that fails because of the reader or the link ends with the NoReader status.
CliOutcome noReader(const QString& text) {
    return CliOutcome::failure(ExitStatus::NoReader, text);
}

// Implements ReaderAccess over one ReaderSession. record_ holds the reader's parameters as connect
// read them, and each successful write brings it up to date. record(), prepareFile, prepareDefault
// and writeConfiguration dereference record_, so they need a successful connect first.
class SessionReaderAccess : public ReaderAccess {
public:
    explicit SessionReaderAccess(ReaderLink& link) : session_(link) {}
    // Closing here releases the link even when a run ends early.
    ~SessionReaderAccess() override { disconnect(); }

    // The steps run in order: open the link, check the maker name, get a non-empty firmware
    // version that ParseFirmwareName accepts, then read the four parameter blocks. The first step
    // that fails picks the message and the status.
    CliOutcome connect() override {
        session_.OpenReaderLink();
        if (!session_.Connected())
            return noReader(QStringLiteral(
                "Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."));
        QString manufacturer;
        if (!session_.ReadManufacturer(manufacturer))
            return noReader(QStringLiteral("Невозможно считать производителя считывателя!"));
        // Only the reader's text is lowered, so any casing of the maker name passes.
        if (manufacturer.toLower() != QLatin1String("quarn"))
            return noReader(QStringLiteral("Считыватели от данного производителя не поддерживаются!"));
        QString version;
        if (!session_.ReadFirmwareVersion(version))
            return noReader(QStringLiteral("В процессе выполнения произошла ошибка, код: ") + version);
        if (version.isEmpty())
            return noReader(QStringLiteral("Считыватель не сообщил версию прошивки!"));
        // The parsed fields are not used afterwards; the parse only decides whether the model is
        // supported.
        std::uint8_t readerModel = 255, bodyType = 255, keypad = 255;
        QString firmware, model;
        if (!ParseFirmwareName(version, readerModel, bodyType, keypad, firmware, model))
            return noReader(QStringLiteral("Модель считывателя с версией прошивки \"") + version +
                            QStringLiteral("\" не поддерживается!"));

        // The record is built aside and stored only after all four reads pass, so a failed connect
        // leaves record_ as it was.
        auto record = std::make_unique<TQRReader>();
        record->SetFirmwareVersion(version);
        TQRReader* target = record.get();
        // The reads run in this order and stop at the first one that fails.
        if (!session_.ReadDeviceParams(target, true) || !session_.ReadQRParams(target, true) ||
            !session_.ReadConnectionParams(target, true) || !session_.ReadCardParams(target, true))
            return CliOutcome::failure(ExitStatus::OperationFailed,
                                       QStringLiteral("Во время чтения параметров конфигурации считывателя "
                                                      "произошла ошибка!\rПроверьте подключение и повторите "
                                                      "попытку."));
        record_ = std::move(record);
        return {};
    }

    // After this record() has nothing to point at until the next successful connect.
    void disconnect() override {
        session_.CloseReaderLink();
        record_.reset();
    }

    const TQRReader& record() const override { return *record_; }

    // An unusable file returns before prepared is touched; otherwise prepared becomes the reader's
    // record with the file's keys laid over it.
    CliOutcome prepareFile(const QString& fileName, TQRReader& prepared) override {
        const CliOutcome usable = CheckConfigurationFile(fileName);
        if (!usable.ok())
            return usable;
        // A key the file lacks keeps the reader's value.
        prepared = *record_;
        prepared.ImportConfiguration(ReadConfigurationFile(fileName));
        return {};
    }

    CliOutcome prepareDefault(TQRReader& prepared) override {
        // The archive name comes from the record's DefaultConfFileName and is looked up in the
        // configuration folder.
        const QString path = AppPaths::confDir() + record_->DefaultConfFileName();
        if (!QFileInfo(path).isFile())
            return CliOutcome::failure(ExitStatus::InputFile,
                                       QStringLiteral("Файл конфигурации по умолчанию \"") +
                                           QDir::toNativeSeparators(path) +
                                           QStringLiteral("\" отсутствует!"));
        QString text;
        // An archive that cannot be read and a text that fails to import both give the same
        // message and the InputFile status.
        if (!ReadDefaultConfArchive(path, DefaultConfArchivePassword, text))
            return CliOutcome::failure(ExitStatus::InputFile, DefaultImportFailed);
        prepared = *record_;
        if (!prepared.ImportConfiguration(text))
            return CliOutcome::failure(ExitStatus::InputFile, DefaultImportFailed);
        return {};
    }

    // Copies prepared onto a copy of the reader's record and writes every block. record_ takes the
    // written values only on success, so after a failure it still holds the reader's last known
    // state.
    CliOutcome writeConfiguration(const TQRReader& prepared) override {
        TQRReader written = *record_;
        written.Copy(&prepared);
        if (!session_.WriteAllParams(&written, false))
            return CliOutcome::failure(ExitStatus::OperationFailed,
                                       QStringLiteral("В процессе импорта конфигурации произошла ошибка!"));
        *record_ = written;
        return {};
    }

    // Writes only the named blocks, in the set's ascending order, and stops at the first failure.
    // Blocks written before that failure stay on the reader while record_ keeps its old values. An
    // empty set writes nothing, yet record_ still becomes changed.
    CliOutcome writeBlocks(const TQRReader& changed, const std::set<ReaderBlock>& blocks) override {
        TQRReader written = changed;
        for (ReaderBlock block : blocks) {
            bool ok = false;
            switch (block) {
            case ReaderBlock::Device:
                ok = session_.WriteDeviceParams(&written, false);
                break;
            case ReaderBlock::Connection:
                ok = session_.WriteConnectionParams(&written, false);
                break;
            case ReaderBlock::QR:
                ok = session_.WriteQRParams(&written, false);
                break;
            case ReaderBlock::Card:
                ok = session_.WriteCardParams(&written, false);
                break;
            }
            if (!ok)
                return CliOutcome::failure(
                    ExitStatus::OperationFailed,
                    QStringLiteral("Во время записи параметров в считыватель произошла "
                                   "ошибка!\rПроверьте подключение и повторите попытку."));
        }
        *record_ = written;
        return {};
    }

    // A false return gives OperationFailed. An exception gives InputFile, and its text is added to
    // the message.
    CliOutcome flash(const QString& imageFile, FirmwareUpdateHost& host) override {
        try {
            if (!RunFirmwareUpdate(session_.link(), imageFile, host))
                return CliOutcome::failure(
                    ExitStatus::OperationFailed,
                    QStringLiteral("В процессе обновления прошивки считывателя произошла "
                                   "ошибка!\rПроверьте подключение и повторите попытку."));
            // Lets the reader settle after the update before the session talks to it again.
            host.sleep(AfterUpdatePause);
            // Keeps the freshly flashed reader admissible; its own messages report a failure.
            session_.WriteProductKey(MakerMark);
        } catch (const std::exception& e) {
            return CliOutcome::failure(
                ExitStatus::InputFile,
                QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка: ") +
                    QString::fromUtf8(e.what()) + u'!');
        }
        // Only a successful flash closes the link and drops record_, so the flashed reader needs a
        // new connect before record() is used.
        disconnect();
        return {};
    }

private:
    ReaderSession session_;
    std::unique_ptr<TQRReader> record_;
};
} // namespace

// Callers only ever see the ReaderAccess interface.
std::unique_ptr<ReaderAccess> MakeReaderAccess(ReaderLink& link) {
    return std::make_unique<SessionReaderAccess>(link);
}
