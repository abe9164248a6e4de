/*
 * Shared helpers with no window of their own. Message boxes go to whichever Dialogs is current at
 * the call. Log lines get a timestamp and go to a file per day under AppPaths::logDir via
 * AppendTextLine. AppendTextLine shares one process-wide KeptFile with TextFileKeptOpen: while any
 * TextFileKeptOpen lives, the last file written stays open for the next line. The remaining file,
 * process and text helpers keep no state.
 */
#include "app/Utils.h"

#include "app/AnsiCodePage.h"
#include "app/AppError.h"
#include "app/AppPaths.h"
#include "app/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#ifdef Q_OS_WIN
// The process snapshot header needs the Windows types first.
#include <windows.h>

#include <tlhelp32.h>
#endif

void ShowInfo(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Information);
}

void ShowError(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Error);
}

void ShowWarning(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Warning);
}

// Any result other than Yes becomes No, so callers only ever see these two values.
int AskUser(const QString& text, const QString& title, int style) {
    return Dialogs::current().message(text, title, style) == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
}

void ShowPlain(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Plain);
}

void ReportUnexpectedError(const QString& message) {
    ShowError(message, QStringLiteral("Ошибка!"));
}

QString LogTimeStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
}

QString LogLine(const QDateTime& when, const QString& text) {
    return LogTimeStamp(when) + " > " + text;
}

// With yyMMdd the files sort by day in name order within one century.
QString DailyLogFileName(const QDate& day) {
    return "logs_" + day.toString(QStringLiteral("yyMMdd")) + ".txt";
}

bool WriteLogFileLine(const QString& text) {
    return WriteLogFileLine(text, QDateTime::currentDateTime());
}

// The file is chosen from when's own date, so a line and its day file agree even across midnight.
bool WriteLogFileLine(const QString& text, const QDateTime& when) {
    return AppendTextLine(AppPaths::logDir() + DailyLogFileName(when.date()), LogLine(when, text));
}

namespace {
// The file kept open while a TextFileKeptOpen exists.
struct KeptFile {
    // Counts live TextFileKeptOpen objects. file is stored only while keepers is above zero and is
    // dropped when the count returns to zero.
    int keepers = 0;
    std::unique_ptr<QFile> file;
};
// A function-local static is built on first use, whatever the order of static initialisation.
KeptFile& keptFile() {
    static KeptFile kept;
    return kept;
}
} // namespace

TextFileKeptOpen::TextFileKeptOpen() {
    ++keptFile().keepers;
}

// With nested keepers, the file closes only when the last one is destroyed.
TextFileKeptOpen::~TextFileKeptOpen() {
    if (--keptFile().keepers == 0)
        keptFile().file.reset();
}

bool AppendTextLine(const QString& fileName, const QString& line) {
    KeptFile& kept = keptFile();
    std::unique_ptr<QFile> file;
    // Reuse needs the same name and the file still on disk, so a log deleted or moved meanwhile is
    // opened afresh.
    if (kept.file && kept.file->fileName() == fileName && QFileInfo::exists(fileName)) {
        // Moved out, so if a write below throws, the file is closed and kept.file stays empty.
        file = std::move(kept.file);
    } else {
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
            return false;
        file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
            throw EInOutError(
                QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, file->errorString()));
    }
    // The break is "\r\n" on every platform.
    const QByteArray bytes = AnsiCodePage::encode(line) + "\r\n";
    if (file->write(bytes) != bytes.size() || !file->flush())
        throw EInOutError(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, file->errorString()));
    // With no keeper, the file is closed when the function returns.
    if (kept.keepers > 0)
        kept.file = std::move(file);
    return true;
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // The explicit flush matters: QSaveFile::commit does not notice a buffered write that fails
    // while closing, and would put a truncated file in place of the old one.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
}

// A missing file gives 0 without throwing; only an existing file that cannot be opened raises
// EInOutError.
qint64 FileSizeOf(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, file.errorString()));
    return file.size();
}

bool IsValueInRange(qint64 value, qint64 low, qint64 high) {
    return low <= value && value <= high;
}

int CountProcesses(const QString& fileName) {
#ifdef Q_OS_LINUX
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The kernel keeps a process's name (its executable's, cut to 15 characters) in "comm";
    // only a process whose name matches is resolved further, so the count stays cheap on a
    // machine with many processes.
    const QString shortName = fileName.left(15);
    for (const QString& pid : entries) {
        bool numeric = false;
        // Skips entries of /proc that are not numeric, since only numeric ones are processes.
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(pid + "/comm"));
        // An unreadable or empty comm does not exclude the process; it falls through to the full
        // check.
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
            if (!name.isEmpty() && name.compare(shortName, Qt::CaseInsensitive) != 0)
                continue;
        }
        // The exe link can be unreadable, for example for another user's process, so the first
        // word of cmdline serves instead.
        QString exe = QFileInfo(proc.filePath(pid + "/exe")).symLinkTarget();
        if (exe.isEmpty()) {
            QFile cmdline(proc.filePath(pid + "/cmdline"));
            if (cmdline.open(QIODevice::ReadOnly))
                exe = QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
        }
        // Only the last path component is compared, so a full path in cmdline still matches.
        if (!exe.isEmpty() && QFileInfo(exe).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
#elif defined(Q_OS_WIN)
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL found = Process32FirstW(snapshot, &entry); found; found = Process32NextW(snapshot, &entry))
        if (QString::fromWCharArray(entry.szExeFile).compare(fileName, Qt::CaseInsensitive) == 0)
            ++count;
    CloseHandle(snapshot);
    return count;
#else
    Q_UNUSED(fileName);
    return 0;
#endif
}

// Code 32 is the space, so blanks and control characters go, while a no-break space (160) stays: "
// ab\r\n" gives "ab".
QString TrimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString BytesToText(const std::uint8_t* bytes, std::size_t count) {
    QString text;
    text.reserve(qsizetype(count));
    // Each byte becomes the code point of the same value, as in Latin-1, not a code-page
    // character. Trimming then removes padding such as trailing zero bytes.
    for (std::size_t i = 0; i < count; ++i)
        text.append(QChar(char16_t(bytes[i])));
    return TrimControl(text);
}
