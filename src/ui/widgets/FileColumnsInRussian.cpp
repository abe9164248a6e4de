/*
 * Replaces the display text of the file dialog's size, type and date columns with Russian wording
 * and a Russian locale's formats, reading each row's file facts from the source file system model;
 * names and every other role pass through unchanged.
 */
#include "widgets/FileColumnsInRussian.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace {
enum Column { Name, Size, Type, Date };
} // namespace

QString FileColumnsInRussian::SizeText(qint64 bytes) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (bytes < 1024)
        return QStringLiteral("%1 байт").arg(bytes);
    const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double amount = double(bytes) / 1024;
    int unit = 0;
    // Divides until the amount is under 1024 or the last unit is reached: 1536 bytes gives 1.5
    // kilobytes, 3 GiB gives 3 after two more divisions, and anything larger stays in the last
    // unit.
    while (amount >= 1024 && unit < 3) {
        amount /= 1024;
        ++unit;
    }
    return russian.toString(amount, 'f', 1) + u' ' + QString::fromUtf8(units[unit]);
}

QVariant FileColumnsInRussian::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QFileInfo info(files->filePath(mapToSource(index)));
    switch (index.column()) {
    case Size:
        return info.isFile() ? SizeText(info.size()) : QString();
    case Type:
        if (info.isDir())
            return info.isRoot() ? QStringLiteral("Диск") : QStringLiteral("Папка");
        return info.suffix().isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл ") + info.suffix();
    case Date:
        return QLocale(QLocale::Russian, QLocale::Russia)
            .toString(info.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm"));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}
