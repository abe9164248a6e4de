#include "firmware/FirmwareUpdate.h"

#include "base/AppError.h"
#include "base/Files.h"
#include "base/ReaderText.h"
#include "reader/ReaderLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>

using namespace FirmwareUpdate;

namespace {
const QString UnplugLine = QStringLiteral("Отключите считыватель");
const QString SendTimeout = QStringLiteral("Превышено время ожидания отправки команды");

// How a bootloader operation's result reads in the log when it is not 0.
struct FailureTexts {
    QString timeout;
    QString other;
};
const FailureTexts VersionFailure{SendTimeout,
                                  QStringLiteral("Считывателю не удалось перейти в режим обновления")};
const FailureTexts EraseFailure{QStringLiteral("Превышено время ожидания удаления старой прошивки"),
                                QStringLiteral("Не удалось удалить старую прошивку")};
const FailureTexts WriteFailure{SendTimeout, QStringLiteral("Не удалось записать прошивку")};
const FailureTexts ChecksumFailure{SendTimeout, QStringLiteral("Не удалось записать контрольную сумму")};
const FailureTexts SwitchFailure{SendTimeout,
                                 QStringLiteral("Не удалось выполнить выход из режима обновления прошивки")};

class Procedure {
public:
    Procedure(ReaderLink& link, FirmwareUpdateHost& host) : link_(link), host_(host) {}

    bool run(const QString& fileName) {
        // The day's log file stays open for the run's lines.
        const TextFileKeptOpen keepLogOpen;
        const std::uint32_t started = host_.tickCount();
        host_.clearLog();
        host_.processEvents();
        QByteArray image = ReadFirmwareImage(fileName);

        if (!waitForBootloader()) {
            if (cancelled_) {
                log(QStringLiteral("Ожидание отменено, прошивка считывателя не изменялась"));
                return false;
            }
            return fail(QStringLiteral("Превышено время ожидания подключения считывателя"));
        }
        log(QStringLiteral("Считыватель подключен"));
        phaseDone(0);

        log(QStringLiteral("Перевод считывателя в режим обновления"));
        std::array<std::uint8_t, 255> versionText{};
        std::array<std::uint8_t, 255> versionLength{};
        if (!succeeded(link_.GetBootladerVersion(0, versionText.data(), versionLength.data(), 255),
                       VersionFailure))
            return false;
        // The length byte counts one less than the text; the text never leaves its buffer.
        const std::size_t textLength = std::min<std::size_t>(versionLength[0] + 1u, versionText.size());
        log(QStringLiteral("Успешно переведен в режим обновления, Bootloader версия: ") +
            BytesToText(versionText.data(), textLength));
        phaseDone(2);

        log(QStringLiteral("Удаление старой прошивки"));
        if (!succeeded(link_.EarseFlashApp(0), EraseFailure))
            return false;
        log(QStringLiteral("Удаление старой прошивки успешно завершено"));
        phaseDone(5);

        log(QStringLiteral("Запись новой прошивки"));
        if (!writeImage(image))
            return false;

        const auto size = std::int32_t(image.size());
        log(QStringLiteral("Проверка прошивки после записи"));
        phaseDone(97);
        log(QStringLiteral("Рассчёт контрольной суммы"));
        const std::int32_t checksum =
            link_.GetSumCheck(reinterpret_cast<std::uint8_t*>(image.data()), size, size);
        log(QStringLiteral("Контрольная сумма рассчита"));
        log(QStringLiteral("Запись контрольной суммы"));
        if (!succeeded(link_.CheckBootloader(0, 0, size, checksum), ChecksumFailure))
            return false;
        log(QStringLiteral("Контрольная сумма успешно записана"));
        log(QStringLiteral("Проверка прошла успешно"));
        phaseDone(99);

        log(QStringLiteral("Выход из режима обновления"));
        if (!succeeded(link_.SwitchApp(0), SwitchFailure))
            return false;
        log(QStringLiteral("Обновление завершено, считыватель приведен в исходное состояние"));
        // Unsigned 32-bit difference: still the true duration after the counter wrapped.
        const std::uint32_t elapsed = host_.tickCount() - started;
        log(QStringLiteral("Время обновления： ") + QString::number(elapsed) + QStringLiteral(" ms"));
        phaseDone(100);
        return true;
    }

private:
    // The technician unplugs the reader (it stops answering as an application) and plugs it in
    // again, which brings up its bootloader. Both waits spend one budget.
    bool waitForBootloader() {
        int budget = PollBudget;
        while (budget > 0 && link_.DeviceInitCommunicate(100, 0) == 0) {
            if (callOff(budget))
                return false;
            if (!host_.lastLogLine().contains(UnplugLine))
                log(UnplugLine);
            host_.sleep(PollInterval);
            --budget;
        }
        log(QStringLiteral("Ожидание подключения считывателя"));
        while (budget > 0) {
            if (link_.USBHidInitCommunicate() == 0)
                return true;
            if (callOff(budget))
                return false;
            host_.sleep(PollInterval);
            --budget;
        }
        return false;
    }

    bool callOff(int budget) {
        cancelled_ = host_.waitCancelled(budget * PollInterval);
        return cancelled_;
    }

    bool writeImage(QByteArray& image) {
        const qint64 size = image.size();
        qint64 offset = 0;
        // The offset from which the bar shows more than it does now: the bar's value is worked
        // out only when it moves, which keeps a division out of the loop that runs per chunk.
        qint64 nextPercentageAt = 0;
        // One transfer buffer for every chunk, holding the chunk's bytes and zeros after them as
        // a fresh one would; the library reads only the chunk's length of it.
        std::array<std::uint8_t, 255> buffer{};
        while (offset < size) {
            const auto chunk = std::uint8_t(std::min<qint64>(ChunkLength, size - offset));
            // A whole chunk is a copy of fixed length, which the compiler turns into a few moves
            // instead of a loop over its bytes.
            if (chunk == ChunkLength) {
                std::memcpy(buffer.data(), image.constData() + offset, ChunkLength);
            } else {
                std::memcpy(buffer.data(), image.constData() + offset, chunk);
                std::fill(buffer.begin() + chunk, buffer.begin() + ChunkLength, std::uint8_t(0));
            }
            if (!succeeded(link_.WriteFlash(0, std::int32_t(offset), buffer.data(), chunk), WriteFailure))
                return false;
            offset += chunk;
            // The bar and a line only when the bar moves, so that even the largest image costs
            // the window few repaints.
            if (offset >= nextPercentageAt) {
                const int percentage = int(offset * 90 / size + 5);
                // offset * 90 / size + 5 exceeds percentage once offset * 90 reaches
                // (percentage - 4) * size.
                nextPercentageAt = ((percentage - 4) * size + 89) / 90;
                host_.setProgress(percentage);
                log(QStringLiteral("Записано ") + QString::number(offset) + QStringLiteral(" байт"));
            }
        }
        return true;
    }

    bool succeeded(std::int32_t result, const FailureTexts& texts) {
        if (result == 0)
            return true;
        return fail(result == TimeoutResult ? texts.timeout : texts.other);
    }

    bool fail(const QString& text) {
        host_.addLogLine(text, true);
        return false;
    }

    void log(const QString& text) { host_.addLogLine(text, false); }

public:
    bool cancelled() const { return cancelled_; }

private:
    void phaseDone(int progress) {
        host_.setProgress(progress);
        host_.sleep(PhasePause);
    }

    ReaderLink& link_;
    FirmwareUpdateHost& host_;
    bool cancelled_ = false;
};
} // namespace

bool IsFirmwareImageName(const QString& fileName) {
    return QFileInfo(fileName).fileName().toLower().endsWith(QLatin1String(".bin"));
}

QString FirmwareImageRefusal(const QString& fileName) {
    const QString quoted = QuotedFileName(fileName);
    if (QFileInfo(fileName).isDir())
        return FolderInsteadOfFile(fileName);
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("Файл ") + quoted + QStringLiteral(" отсутствует!");
    if (!IsFirmwareImageName(fileName))
        return QStringLiteral("Файл ") + quoted + QStringLiteral(" не является файлом прошивки (*.bin)!");
    const qint64 size = FileSizeOf(fileName);
    if (size < 1)
        return QStringLiteral("Файл прошивки ") + quoted + QStringLiteral(" пуст!");
    if (size > MaxImageSize)
        return QStringLiteral("Файл прошивки ") + quoted +
               QStringLiteral(" больше %1 байт!").arg(MaxImageSize);
    return QString();
}

QByteArray ReadFirmwareImage(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, file.errorString()));
    const qint64 size = file.size();
    if (size > MaxImageSize)
        throw AppError(QStringLiteral("Файл \"%1\" больше %2 байт").arg(fileName).arg(MaxImageSize));
    QByteArray image = file.read(size);
    if (image.size() != size || !file.atEnd())
        throw EInOutError(
            QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(fileName, file.errorString()));
    return image;
}

Outcome RunFirmwareUpdate(ReaderLink& link, const QString& fileName, FirmwareUpdateHost& host) {
    Procedure procedure(link, host);
    if (procedure.run(fileName))
        return Outcome::Success();
    if (procedure.cancelled())
        return {FailureKind::Cancelled,
                QStringLiteral("Обновление прошивки отменено, прошивка считывателя не изменялась."),
                QStringLiteral("Информация"),
                MsgStyle::Information,
                {}};
    return Outcome::Error(FailureKind::Reader,
                          QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка!\r"
                                         "Проверьте подключение и повторите попытку."));
}
