// The file hash the history records: the published digests, a file longer than one piece read,
// and a file that cannot be read.
#include "base/FileSha256.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileSha256Test, HashesWholeFilesAndNothingElse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The image is 2080768 bytes, enough to be longer than one piece read, so the hash must carry
    // its state across several reads of one file.
    QByteArray image(2080768, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 131 + i / 251);
    // The empty and "abc" cases carry the published SHA-256 digests, as lowercase hex, so a wrong
    // encoding or a hash of nothing fails here too.
    const struct {
        const char* name;
        QByteArray bytes;
        QString digest;
    } cases[] = {
        {"empty.bin", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc.bin", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"largest.bin", image,
         QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(FileSha256(file.fileName()), c.digest);
    }
    // A missing file and a path that is a folder both give an empty string, not a digest of no
    // bytes.
    EXPECT_EQ(FileSha256(folder.filePath("missing.bin")), QString());
    EXPECT_EQ(FileSha256(folder.path()), QString());
}
