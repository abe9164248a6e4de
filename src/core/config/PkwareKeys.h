#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <zlib.h>

// The three keys of the traditional ZIP encryption: set up from the password's bytes and
// advanced by every plain byte, on encrypting and on decrypting alike.
class PkwareKeys {
public:
    explicit PkwareKeys(const QByteArray& password) {
        for (char c : password)
            update(static_cast<std::uint8_t>(c));
    }

    std::uint8_t decrypt(std::uint8_t cipher) {
        const auto plain = static_cast<std::uint8_t>(cipher ^ streamByte());
        update(plain);
        return plain;
    }

    std::uint8_t encrypt(std::uint8_t plain) {
        const auto cipher = static_cast<std::uint8_t>(plain ^ streamByte());
        update(plain);
        return cipher;
    }

private:
    static std::uint32_t crcStep(std::uint32_t crc, std::uint8_t b) {
        return get_crc_table()[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }

    std::uint8_t streamByte() const {
        const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
        return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
    }

    void update(std::uint8_t plain) {
        keys_[0] = crcStep(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
        keys_[2] = crcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
    }

    std::array<std::uint32_t, 3> keys_{0x12345678, 0x23456789, 0x34567890};
};
