/*
 * Checks the reader of password-protected ZIP archives against archives built by the test writer,
 * some patched at fixed offsets into broken or unusual forms. TEncryptedZipFile opens a file or a
 * byte array, and Read returns an entry's content or raises EZipException with a message.
 * TDecryptStream decrypts one entry's data from a device placed at its start. The cases cover
 * wrong and missing passwords, sizes around the entry limit, comments holding end-record
 * signatures, damaged data, and one fixed archive kept as hex.
 */
#include "ZipWriter.h"
#include "config/EncryptedZipFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QByteArray Password = "Secret7";
const QByteArray EntryName = "entry.conf";
const QByteArray Content = R"({"ProductKey":"QUARN","Baud":2,"KeyLight":1})";

// Each archive here holds one entry named EntryName, under Password unless the options turn
// encryption off.
QByteArray archive(const QByteArray& content, zipwriter::EntryOptions options = {}) {
    return zipwriter::SingleEntryArchive(EntryName, content, Password, options);
}

// Offsets within a single-entry archive whose local header comes first.
constexpr int LocalCompressedSize = 18;
// A ZIP local header is 30 bytes long before the name; the flag sits at offset 6, the CRC-32 at 14
// and the compressed size at 18.
constexpr int LocalHeaderSize = 30;
// Entry data starts right after the name, at 30 + 10 = 40 here.
int dataOffset() {
    return LocalHeaderSize + int(EntryName.size());
}

// Works on its own copy of the bytes and stores the value little-endian, as ZIP fields are.
QByteArray patched32(QByteArray bytes, int offset, quint32 value) {
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}
QByteArray flipped(QByteArray bytes, int offset) {
    // XOR with a nonzero mask always changes the byte, so the damage is certain.
    bytes[offset] = char(bytes[offset] ^ 0x55);
    return bytes;
}

// The entry's local header fields and its data as stored.
struct StoredEntry {
    TZipHeader header;
    QByteArray data;
};
// Takes the fields straight from the first local header at the fixed offsets above, and the stored
// data from right after the name.
StoredEntry storedEntry(const QByteArray& zip) {
    StoredEntry e;
    e.header.Flag = qFromLittleEndian<quint16>(zip.constData() + 6);
    e.header.CRC32 = qFromLittleEndian<quint32>(zip.constData() + 14);
    e.header.CompressedSize = qFromLittleEndian<quint32>(zip.constData() + LocalCompressedSize);
    e.data = zip.mid(dataOffset(), e.header.CompressedSize);
    return e;
}

class EncryptedZip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each call writes a new numbered file, so the rows of one test never overwrite each other's
    // archives.
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("a%1.zip").arg(++count_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The content of entry 0, or the message of the error raised on the way.
    static QString readEntry(const QString& path, const QString& password, QByteArray* content = nullptr) {
        try {
            TEncryptedZipFile zip(password);
            zip.Open(path);
            const QByteArray bytes = zip.Read(0);
            if (content)
                *content = bytes;
            return QStringLiteral("ok");
        } catch (const EZipException& e) {
            return e.message();
        }
    }

private:
    int count_ = 0;
};

TEST_F(EncryptedZip, ReadsEntriesAndRefusesBadOnes) {
    // One byte over TZipFile::MaxEntrySize and exactly at it, so the limit itself is shown to be
    // accepted.
    const QByteArray big(TZipFile::MaxEntrySize + 1, 'a');
    const QByteArray full(TZipFile::MaxEntrySize, 'a');
    const QByteArray good = archive(Content);
    const QByteArray storedEncrypted = archive(Content, {.deflate = false});
    // One row per archive: its bytes, the password to try, "ok" or the expected message, and the
    // content expected when the outcome is "ok".
    struct Case {
        const char* what;
        QByteArray zip;
        QString password;
        QString outcome; // "ok" or the error message
        QByteArray content;
    };
    // The stored-and-encrypted row expects the entry's bytes as they lie in the archive, the
    // 12-byte encryption header included. Flipping byte 11 of the data, the last byte of that
    // header, breaks the check byte, so even the right password is refused.
    const Case cases[] = {
        {"right password", good, Password, "ok", Content},
        {"wrong password", good, "Secret8", "неверный пароль", {}},
        {"empty password", good, "", "нет пароля", {}},
        {"not encrypted", archive(Content, {.encrypt = false}), "", "ok", Content},
        {"stored, not encrypted", archive(Content, {.deflate = false, .encrypt = false}), "", "ok", Content},
        {"stored and encrypted comes back as stored", storedEncrypted, Password, "ok",
         storedEncrypted.mid(dataOffset(), Content.size() + 12)},
        // The local header carries no CRC-32 to check the header against.
        {"data descriptor", archive(Content, {.dataDescriptor = true}), Password, "неверный пароль", {}},
        {"compressed size below 12",
         patched32(good, LocalCompressedSize, 11),
         Password,
         "размер зашифрованной записи архива меньше 12 байт",
         {}},
        // The header and its check byte come before the size: a wrong password says so.
        {"compressed size below 12, wrong password",
         patched32(good, LocalCompressedSize, 11),
         "Secret8",
         "неверный пароль",
         {}},
        {"local size beyond the data",
         patched32(good, LocalCompressedSize, 4000),
         Password,
         "неожиданный конец данных записи архива",
         {}},
        {"inflated exactly 1 MiB", archive(full), Password, "ok", full},
        {"inflated over 1 MiB", archive(big), Password, "размер записи архива превышает 1 МБ", {}},
        {"stored over 1 MiB",
         archive(big, {.deflate = false, .encrypt = false}),
         "",
         "размер записи архива превышает 1 МБ",
         {}},
        {"check byte corrupted", flipped(good, dataOffset() + 11), Password, "неверный пароль", {}},
        {"empty archive",
         QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
         Password,
         "в архиве нет записи с номером 0",
         {}},
    };
    // A new reader is built for every row, so no state carries over between cases.
    for (const Case& c : cases) {
        QByteArray content;
        EXPECT_EQ(readEntry(write(c.zip), c.password, &content), c.outcome) << c.what;
        if (c.outcome == "ok") {
            EXPECT_EQ(content, c.content) << c.what;
        }
    }
}

// The archive with a comment: the end record's comment length set and the comment appended.
QByteArray withComment(QByteArray zip, const QByteArray& comment) {
    // The last two bytes of the end record hold the comment length, and with no comment the end
    // record is the archive's last 22 bytes.
    qToLittleEndian(quint16(comment.size()), zip.data() + zip.size() - 2);
    return zip + comment;
}

TEST_F(EncryptedZip, AnEndRecordInsideTheCommentIsNotTakenForTheArchivesOwn) {
    const QByteArray good = archive(Content);
    const QByteArray emptyArchive = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    // Each comment puts a signature, or a whole end record, where a search from the end meets it
    // before the real one; the reader must still take the archive's own record.
    const std::pair<const char*, QByteArray> cases[] = {
        {"no comment", good},
        {"plain comment", withComment(good, "made by hand")},
        {"signature inside the comment", withComment(good, QByteArray("a PK\x05\x06 b"))},
        {"signature at the comment's end", withComment(good, QByteArray("PK\x05\x06", 4))},
        {"another archive's end record as the comment", withComment(good, emptyArchive)},
        {"its own end record as the comment", withComment(good, good.right(22))},
    };
    for (const auto& [what, zip] : cases) {
        QByteArray content;
        EXPECT_EQ(readEntry(write(zip), QString::fromLatin1(Password), &content), "ok") << what;
        EXPECT_EQ(content, Content) << what;
        // The same bytes are also read from memory through OpenBytes, so both ways of opening have
        // to find the right end record.
        TEncryptedZipFile inMemory(QString::fromLatin1(Password));
        inMemory.OpenBytes(zip);
        EXPECT_EQ(inMemory.Read(0), Content) << what;
    }
}

// Whatever is broken, reading ends in an error with a message, never in a crash or a result.
TEST_F(EncryptedZip, DamagedArchivesRaiseErrors) {
    const QByteArray good = archive(Content);
    // Skips the 12-byte encryption header, so both flips land in the compressed data itself.
    const int data = dataOffset() + 12;
    const std::pair<const char*, QByteArray> cases[] = {
        {"deflate data corrupted", flipped(good, data)},
        {"deflate data corrupted later", flipped(good, data + 20)},
        {"truncated to half", good.left(good.size() / 2)},
        {"last byte missing", good.chopped(1)},
        {"not a ZIP file", QByteArray("hello, this is text")},
        {"empty file", QByteArray()},
        {"local header signature broken", flipped(good, 0)},
    };
    for (const auto& [what, zip] : cases) {
        const QString outcome = readEntry(write(zip), Password);
        EXPECT_NE(outcome, "ok") << what;
        EXPECT_FALSE(outcome.isEmpty()) << what;
    }
    // A path that does not exist must fail too, not only damaged content.
    EXPECT_NE(readEntry(dir.filePath("missing.zip"), Password), "ok");
}

// Made with our writer under a password with Cyrillic letters (in the ANSI code page) and
// checked with independent ZIP tools when it was added, so that the reader does not merely agree
// with our own writer.
TEST_F(EncryptedZip, ReadsAKnownArchive) {
    const QByteArray known =
        QByteArray::fromHex("504b03041400010008000000210066bb46931d0000000f0000000a000000656e7472792e636f6e66"
                            "fbd8fe0528588844247cae9f43ce607ec06c3e8e635288922098c419a2504b010214001400010008"
                            "000000210066bb46931d0000000f0000000a0000000000000000000000000000000000656e747279"
                            "2e636f6e66504b0506000000000100010038000000450000000000");
    QByteArray content;
    EXPECT_EQ(readEntry(write(known), QStringLiteral("Ключ7"), &content), "ok");
    EXPECT_EQ(content, "known content\r\n");
    // A password differing only in its last character must be refused by the header check.
    EXPECT_EQ(readEntry(write(known), QStringLiteral("Ключ8")), "неверный пароль");
}

TEST(DecryptStream, DecryptsFromTheSourcePosition) {
    const StoredEntry entry = storedEntry(archive(Content));
    QByteArray source = "abc" + entry.data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    // Three leading bytes show that the stream starts at the device's current position rather than
    // at 0.
    in.seek(3);
    TDecryptStream stream(in, QString::fromLatin1(Password), entry.header);
    EXPECT_EQ(stream.pos(), 0);
    // The stream hides the 12-byte header, so it is 12 bytes shorter than the entry. The source is
    // left just past the whole entry, at 3 plus its compressed size.
    EXPECT_EQ(stream.size(), entry.header.CompressedSize - 12);
    EXPECT_EQ(in.pos(), 3 + entry.header.CompressedSize);
}

TEST(DecryptStream, FailureLeavesTheSourceWhereItWas) {
    const StoredEntry entry = storedEntry(archive(Content));
    TZipHeader longer = entry.header;
    longer.CompressedSize += 1;
    TZipHeader tiny = entry.header;
    tiny.CompressedSize = 11;
    QByteArray source = "abc" + entry.data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    // Each attempt seeks back to 3 and then builds a stream, whose constructor throws in all four
    // cases below. Afterwards the source must be back at 3.
    auto attempt = [&](const QString& password, const TZipHeader& header) {
        in.seek(3);
        TDecryptStream stream(in, password, header);
    };
    EXPECT_THROW(attempt("", entry.header), EZipNoPassword);
    EXPECT_EQ(in.pos(), 3);
    EXPECT_THROW(attempt("Secret8", entry.header), EZipInvalidPassword);
    EXPECT_EQ(in.pos(), 3);
    EXPECT_THROW(attempt(QString::fromLatin1(Password), longer), EZipException);
    EXPECT_EQ(in.pos(), 3);
    EXPECT_THROW(attempt(QString::fromLatin1(Password), tiny), EZipException);
    EXPECT_EQ(in.pos(), 3);
}

} // namespace
