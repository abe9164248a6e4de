#pragma once

#include "dialogs/Dialogs.h"
#include "reader/BlockOperations.h"
#include "reader/ReaderSession.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QJsonObject>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline QByteArray ToQ(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
inline Bytes FromQ(const QByteArray& q) {
    return Bytes(q.begin(), q.end());
}

// The bytes with some of them replaced: {index, value}.
inline Bytes Changed(Bytes bytes, std::initializer_list<std::pair<std::size_t, int>> changes) {
    for (const auto& [index, value] : changes)
        bytes.at(index) = std::uint8_t(value);
    return bytes;
}

// count bytes: first, first + step, ... (mod 256), so that every byte is recognisable.
inline Bytes Pattern(std::size_t count, int first = 3, int step = 5) {
    Bytes b(count);
    for (std::size_t i = 0; i < count; ++i)
        b[i] = std::uint8_t(first + step * int(i));
    return b;
}

// A session with an open link and the block operations over it to a fresh virtual reader, with scripted
// dialogs.
class ReaderBlockTest : public TestEnvironment {
protected:
    std::unique_ptr<ReaderLink> link = inProcessLink();
    ReaderSession session{*link};
    BlockOperations blocks{session};

    void SetUp() override {
        TestEnvironment::SetUp();
        session.OpenReaderLink();
    }
    // A fresh reader, the link opened again.
    void FreshReader() {
        reader().reset();
        session.OpenReaderLink();
    }

    void SetBlock(std::uint8_t code, const Bytes& bytes) { reader().blocks[code] = ToQ(bytes); }
    // Payloads the reader received through write exchanges, in order.
    std::vector<std::pair<int, Bytes>> Written() const {
        std::vector<std::pair<int, Bytes>> result;
        for (const sim::Frame& f : sim::reader().writes())
            result.emplace_back(f.code, FromQ(f.payload));
        return result;
    }
    std::vector<int> WrittenCodes() const {
        std::vector<int> codes;
        for (const auto& w : Written())
            codes.push_back(w.first);
        return codes;
    }
    // The one error box shown, or none when expected is empty.
    void ExpectErrorBox(const QString& expected) const {
        const auto boxes = dialogs.messages();
        if (expected.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
            return;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].value("style").toInt(), MsgStyle::Error);
        EXPECT_EQ(boxes[0].value("title").toString(), "Ошибка!");
        EXPECT_EQ(boxes[0].value("text").toString(), expected);
    }
};
