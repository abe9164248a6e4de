// Builds a default configuration archive from its readable source:
//   default_archive <source.json> <target.dat>
// The source is a JSON object; the entry holds it on one line without blanks, like the texts the
// program writes itself, deflated and encrypted under the archive password.
#include "ZipWriter.h"
#include "base/Files.h"
#include "config/DefaultConfArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace {

// The text without blanks and line breaks outside strings.
QByteArray compact(const QByteArray& json) {
    QByteArray out;
    bool inString = false;
    bool escaped = false;
    for (char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        out.append(c);
    }
    return out;
}

int fail(const QString& message) {
    std::fprintf(stderr, "default_archive: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return fail(QStringLiteral("usage: default_archive <source.json> <target.dat>"));
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString targetPath = QString::fromLocal8Bit(argv[2]);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sourcePath));
    const QByteArray json = source.readAll();
    QJsonParseError error{};
    if (!QJsonDocument::fromJson(json, &error).isObject())
        return fail(QStringLiteral("%1 is not a JSON object: %2").arg(sourcePath, error.errorString()));
    for (char c : json)
        if (static_cast<unsigned char>(c) > 0x7F)
            return fail(
                QStringLiteral("%1 must be ASCII, the same bytes in every code page").arg(sourcePath));

    const QByteArray entryName = QFileInfo(sourcePath).completeBaseName().toLatin1() + ".conf";
    const QByteArray archive =
        zipwriter::SingleEntryArchive(entryName, compact(json), QByteArray(DefaultConfArchivePassword));

    if (!WriteFileAtomically(targetPath, archive))
        return fail(QStringLiteral("cannot write %1").arg(targetPath));
    return 0;
}
