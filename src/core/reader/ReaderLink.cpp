/*
 * Loads the reader's link library at run time and binds its functions by name into a LinkFunctions
 * table. Each wrapper tests its slot, so an unbound function returns a status instead of being
 * called. load keeps the QLibrary inside the returned link, together with the names that could not
 * be bound and the text shown to the user when the library itself failed to load.
 */
#include "reader/ReaderLink.h"

#include "base/AppPaths.h"
#include "log/DailyLog.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {
// resolve gives null for an absent export. The name is then added to missing, and the slot stays
// null for the wrappers below to test.
template <typename Fn> void bind(QLibrary& library, const char* name, Fn& slot, QStringList& missing) {
    slot = reinterpret_cast<Fn>(library.resolve(name));
    if (!slot)
        missing << QString::fromLatin1(name);
}

void logQuietly(const QString& line) {
    try {
        WriteLogFileLine(line);
    } catch (const std::exception&) {
        // The log is best effort here: a missing library must not stop the start.
    }
}
} // namespace

const QString ReaderLink::VirtualReaderText = QStringLiteral("виртуальный считыватель");

ReaderLink::ReaderLink(const LinkFunctions& functions) : functions_(functions) {}

ReaderLink::~ReaderLink() = default;

QString ReaderLink::defaultLibraryPath() {
    // The environment variable wins whenever it is non-empty; an empty value falls back to the
    // program folder.
    const QString fromEnvironment = qEnvironmentVariable("KAVROQR_LINK_LIBRARY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef Q_OS_WIN
    return AppPaths::programDir() + "Qrlib.dll";
#else
    return AppPaths::programDir() + "libQrlib.so";
#endif
}

bool ReaderLink::isVirtual() const {
    // A library without the mark export counts as real. One that has the export counts as virtual
    // only when the call returns VirtualReaderMarkValue.
    return functions_.VirtualReaderMark && functions_.VirtualReaderMark() == VirtualReaderMarkValue;
}

std::unique_ptr<ReaderLink> ReaderLink::load(const QString& libraryPath) {
    auto library = std::make_unique<QLibrary>(libraryPath);
    LinkFunctions functions;
    QStringList missing;
    QString failure;
    // When the library fails to load, its own file name goes into missing. The message tells a
    // file that exists but will not load (with Qt's error text) apart from one that is absent.
    if (!library->load()) {
        missing << QFileInfo(libraryPath).fileName();
        logQuietly(QStringLiteral("Не удалось загрузить библиотеку связи \"%1\": %2")
                       .arg(libraryPath, library->errorString()));
        // The path is shown absolute and with the platform's separators, so the user sees exactly
        // where the library was looked for.
        const QString shown = QDir::toNativeSeparators(QFileInfo(libraryPath).absoluteFilePath());
        failure = QFileInfo::exists(libraryPath)
                      ? QStringLiteral("Не удалось загрузить библиотеку связи со считывателем:\r%1\r%2")
                            .arg(shown, library->errorString())
                      : QStringLiteral("Не найдена библиотека связи со считывателем:\r%1\rПоложите "
                                       "библиотеку производителя считывателя в папку программы или "
                                       "укажите её в переменной окружения KAVROQR_LINK_LIBRARY.")
                            .arg(shown);
        // After the reset the link holds no library, every function slot stays null, and each
        // wrapped call returns LinkUnavailable.
        library.reset();
    } else {
        bind(*library, "DeviceInitCommunicate", functions.DeviceInitCommunicate, missing);
        bind(*library, "DeviceExitCommunicate", functions.DeviceExitCommunicate, missing);
        bind(*library, "ReaderTransfer", functions.ReaderTransfer, missing);
        bind(*library, "USBHidInitCommunicate", functions.USBHidInitCommunicate, missing);
        bind(*library, "GetBootladerVersion", functions.GetBootladerVersion, missing);
        bind(*library, "EarseFlashApp", functions.EarseFlashApp, missing);
        bind(*library, "WriteFlash", functions.WriteFlash, missing);
        bind(*library, "GetSumCheck", functions.GetSumCheck, missing);
        bind(*library, "CheckBootloader", functions.CheckBootloader, missing);
        bind(*library, "SwitchApp", functions.SwitchApp, missing);
        // The mark is bound apart from the ten functions because a real reader's library lacks it.
        // Its absence is neither added to missing nor logged.
        functions.VirtualReaderMark =
            reinterpret_cast<VirtualReaderMarkFn>(library->resolve(KAVROQR_VIRTUAL_READER_MARK_NAME));
        for (const QString& name : missing)
            logQuietly(QStringLiteral("В библиотеке связи \"%1\" нет функции %2").arg(libraryPath, name));
    }
    // A link is returned even when loading failed, with an empty function table, so callers read
    // libraryFailure and missing from the link itself.
    auto link = std::make_unique<ReaderLink>(functions);
    link->missing_ = missing;
    link->libraryPath_ = libraryPath;
    link->libraryFailure_ = failure;
    link->library_ = std::move(library);
    return link;
}

// An unbound function yields LinkUnavailable (-1). That status is non-zero, and ReaderSession
// treats only 0 as success.
int32_t ReaderLink::DeviceInitCommunicate(int32_t a, int32_t b) {
    return functions_.DeviceInitCommunicate ? functions_.DeviceInitCommunicate(a, b) : LinkUnavailable;
}

int32_t ReaderLink::DeviceExitCommunicate() {
    return functions_.DeviceExitCommunicate ? functions_.DeviceExitCommunicate() : LinkUnavailable;
}

int32_t ReaderLink::ReaderTransfer(int32_t a, uint8_t* request, int32_t requestLength, uint8_t* answer,
                                   int32_t* answerLength, int32_t b) {
    return functions_.ReaderTransfer
               ? functions_.ReaderTransfer(a, request, requestLength, answer, answerLength, b)
               : LinkUnavailable;
}

int32_t ReaderLink::USBHidInitCommunicate() {
    return functions_.USBHidInitCommunicate ? functions_.USBHidInitCommunicate() : LinkUnavailable;
}

int32_t ReaderLink::GetBootladerVersion(int32_t a, uint8_t* text, uint8_t* length, int32_t b) {
    return functions_.GetBootladerVersion ? functions_.GetBootladerVersion(a, text, length, b)
                                          : LinkUnavailable;
}

int32_t ReaderLink::EarseFlashApp(int32_t a) {
    return functions_.EarseFlashApp ? functions_.EarseFlashApp(a) : LinkUnavailable;
}

int32_t ReaderLink::WriteFlash(int32_t a, int32_t offset, uint8_t* chunk, uint8_t chunkLength) {
    return functions_.WriteFlash ? functions_.WriteFlash(a, offset, chunk, chunkLength) : LinkUnavailable;
}

int32_t ReaderLink::GetSumCheck(uint8_t* image, int32_t size, int32_t size2) {
    // Unlike the other wrappers, an unbound GetSumCheck returns 0 rather than LinkUnavailable.
    return functions_.GetSumCheck ? functions_.GetSumCheck(image, size, size2) : 0;
}

int32_t ReaderLink::CheckBootloader(int32_t a, int32_t b, int32_t size, int32_t checksum) {
    return functions_.CheckBootloader ? functions_.CheckBootloader(a, b, size, checksum) : LinkUnavailable;
}

int32_t ReaderLink::SwitchApp(int32_t a) {
    return functions_.SwitchApp ? functions_.SwitchApp(a) : LinkUnavailable;
}
