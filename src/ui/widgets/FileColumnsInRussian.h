#pragma once

#include <QIdentityProxyModel>

// The file dialog's size, type and date columns in Russian whatever the system's locale: the
// file list formats them with the system's own, which on an English system gives "Folder",
// "bytes" and English dates beside Russian headers.
class FileColumnsInRussian : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;

    static QString SizeText(qint64 bytes);
};
