#include "ReaderModel.h"

#include <QStringList>

namespace sim::model {
namespace {
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}
} // namespace

QString variant(const QString& firmwareName) {
    const QStringList pieces = firmwareName.split('-', Qt::SkipEmptyParts);
    return pieces.size() >= 3 ? pieces[2] : QString();
}

bool hasKeypad(const QString& firmwareName) {
    const QString v = variant(firmwareName);
    return v.size() >= 2 && v[1].toLower() == 'k';
}

bool isMifare(const QString& firmwareName) {
    const QString v = variant(firmwareName);
    return !v.isEmpty() && v.back().toLower() == 'm';
}

std::map<std::uint8_t, QByteArray> defaultBlocks(const QString& firmwareName) {
    // RS485 address 1, 5 s door time, keypad format 0, RS485 and keyboard output on, mode 0,
    // product key "QUARN", 115200 baud; a keypad reader adds the key backlight (on).
    QByteArray device = bytes({1, 5, 0, 0x03, 0, 'Q', 'U', 'A', 'R', 'N', 0, 0});
    if (hasKeypad(firmwareName))
        device.append(char(1));

    // Wiegand 26, 50 us pulses, 2000 us interval, direct order, parity on; the rest is the
    // reader's own and only has to survive the utility's writes.
    const QByteArray connection = bytes({26,   5,    10,   0,    1,    0x01, 0x00, 0x08, 0x00, 0x10, 0x27,
                                         0x00, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A});

    // Door 1, password length 6, fill light mode 1, plain QR mode, anti-copying 3, DID off,
    // repeat-read step 2 (1000 ms).
    QByteArray qr =
        bytes({1,    6,    0x02, 0x00, 0x30, 0x75, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 1,    0,    3,    0,    2});

    const bool mifare = isMifare(firmwareName);
    QByteArray card;
    card += bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // MF key
    card += bytes({4, 0});                               // MF start block 4, start byte 0
    card += bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                   0xFF});                 // CPU key
    card += bytes({0x01, 0x3F});           // directory 3F01
    card += bytes({0x05, 0x00});           // file 5
    card += bytes({0x80});                 // card-type flags valid
    card += bytes({mifare ? 0x03 : 0x10}); // Mifare family: CPU and MF cards; EM-Marine: ID cards
    card += bytes({0x00});                 // report UIDs
    card += bytes({0});                    // CPU card first
    card += bytes({0x00, 0x01});           // reader's own
    card += bytes({0, 4});                 // data output: start 0, length 4
    card += bytes({0x00, 0x00, 0x00, 0x00, 0x02, 0x00}); // reader's own
    card += bytes({0, 4, 0, 8});                         // 4-byte cut 0/4, 8-byte cut 0/8
    card += bytes({0x03});                               // key authentication: MF and CPU
    card += bytes({0x00});                               // direct byte order
    card += bytes({0});                                  // NFC off

    return {{128, card}, {129, connection}, {130, qr}, {131, device}};
}

} // namespace sim::model
