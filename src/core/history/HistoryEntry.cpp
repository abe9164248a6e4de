/*
 * Builds one operation's history record step by step. The constructor stamps the time, computer
 * and user, and the setters fill in identity, firmware, configuration texts, file hash, changes
 * and result as the operation goes. Commit then hands the finished record to the store once.
 */
#include "history/HistoryEntry.h"

#include "config/ConfigFileFamily.h"
#include "config/QRReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {
// Takes the first non-empty of the three variables, so whichever one the system sets names the
// user; the result is empty when none is set.
QString userName() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"})
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    return QString();
}

// Empty both without a record and when the export fails, so a configuration that cannot be had is
// stored as an empty text.
QString configurationText(const TQRReader* record) {
    QString text;
    if (!record || !record->ExportConfiguration(text))
        return QString();
    return text;
}
} // namespace

QString FileSha256(const QString& fileName) {
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

HistoryEntry::HistoryEntry(const QString& program, const QString& operation) {
    record_.time = QDateTime::currentDateTimeUtc();
    record_.program = program;
    record_.computer = QSysInfo::machineHostName();
    record_.user = userName();
    record_.operation = operation;
}

void HistoryEntry::setIdentity(const TQRReader& record) {
    record_.maker = record.FProductKey.trimmed();
    record_.model = record.FModelName;
    record_.cardFormat = CardFamilyName(record.FReaderModel);
}

void HistoryEntry::setBefore(const TQRReader* record) {
    if (!record)
        return;
    setIdentity(*record);
    record_.firmwareBefore = record->FFirmwareVersion;
    record_.configBefore = configurationText(record);
}

void HistoryEntry::setAfter(const TQRReader* record) {
    if (!record)
        return;
    // The identity taken before the operation wins; the after record supplies it only when nothing
    // set it before.
    if (record_.model.isEmpty())
        setIdentity(*record);
    record_.firmwareAfter = record->FFirmwareVersion;
    record_.configAfter = configurationText(record);
}

void HistoryEntry::setFirmwareAfter(const QString& firmwareName) {
    record_.firmwareAfter = firmwareName;
    // Without a known model, a scratch reader decodes the firmware name into the model and card
    // family.
    if (!record_.model.isEmpty() || firmwareName.isEmpty())
        return;
    TQRReader reader;
    reader.SetFirmwareVersion(firmwareName);
    record_.model = reader.FModelName;
    record_.cardFormat = CardFamilyName(reader.FReaderModel);
}

void HistoryEntry::setFile(const QString& fileName) {
    record_.fileName = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    record_.fileSha256 = FileSha256(fileName);
}

void HistoryEntry::setChanges(const QJsonArray& changes) {
    record_.changes = changes;
}

void HistoryEntry::setResult(int status, const QString& message) {
    record_.ok = status == 0;
    record_.status = status;
    record_.message = message;
}

Outcome HistoryEntry::commit(const HistoryStore& store) {
    // A repeated commit reports success without writing, so the record enters the history once.
    if (committed_)
        return Outcome::Success();
    committed_ = true;
    const Outcome appended = store.Append(record_);
    return appended
               ? appended
               : Outcome::Warning(appended.kind,
                                  QStringLiteral("Операция не записана в журнал операций: ") + appended.text);
}
