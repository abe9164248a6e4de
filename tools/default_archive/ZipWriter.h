#pragma once

#include <QByteArray>

// Writes ZIP archives with a single entry, the form of the program's default configuration
// archives. The build tool uses it for the shipped archives and the tests for their fixtures.
namespace zipwriter {

struct EntryOptions {
    bool deflate = true;         // deflated, otherwise stored
    bool encrypt = true;         // traditional PKWARE encryption under the password
    bool dataDescriptor = false; // CRC-32 and sizes after the data, zeros in the local header
};

// The whole archive. Reproducible byte for byte: a fixed time stamp, and the random bytes of the
// encryption header derived from the name and the content.
QByteArray SingleEntryArchive(const QByteArray& name, const QByteArray& content, const QByteArray& password,
                              const EntryOptions& options = {});

} // namespace zipwriter
