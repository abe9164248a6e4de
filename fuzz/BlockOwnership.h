#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The bytes of each parameter block that no write of the program changes, written down apart
// from the codecs so that a codec that strays is caught: whole bytes, and the bits kept of
// bytes a write changes only in part.
namespace ownership {

struct Unowned {
    std::set<std::size_t> bytes;
    std::vector<std::pair<std::size_t, std::uint8_t>> bits; // index, mask of the reader's bits
};

inline std::set<std::size_t> allBut(std::size_t size, const std::set<std::size_t>& owned) {
    std::set<std::size_t> rest;
    for (std::size_t i = 0; i < size; ++i)
        if (!owned.count(i))
            rest.insert(i);
    return rest;
}

// By command code: 131 device, 129 connection, 130 QR, 128 card.
inline const Unowned& of(std::uint8_t code) {
    static const Unowned device{{1, 2, 4}, {}};
    static const Unowned connection{allBut(32, {0, 1, 2, 3, 4}), {}};
    static const Unowned qr{allBut(31, {27, 30}), {}};
    static const Unowned card{{32, 33, 36, 37, 38, 39, 40, 41, 46}, {{29, 0x0C}, {30, 0x08}}};
    switch (code) {
    case 131:
        return device;
    case 129:
        return connection;
    case 130:
        return qr;
    default:
        return card;
    }
}

// Whether after keeps every unowned byte and bit of before (both of the block's length).
template <typename Bytes> bool keepsUnowned(std::uint8_t code, const Bytes& before, const Bytes& after) {
    const Unowned& unowned = of(code);
    const auto at = [](const Bytes& b, std::size_t i) {
        return std::uint8_t(b[static_cast<decltype(b.size())>(i)]);
    };
    for (std::size_t i : unowned.bytes)
        if (i < std::size_t(before.size()) && i < std::size_t(after.size()) && at(before, i) != at(after, i))
            return false;
    for (const auto& [i, mask] : unowned.bits)
        if (i < std::size_t(before.size()) && i < std::size_t(after.size()) &&
            (at(before, i) & mask) != (at(after, i) & mask))
            return false;
    return true;
}

} // namespace ownership
