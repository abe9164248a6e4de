// Firmware names as a reader reports them: any text parses without crashing, and a name that
// is accepted names a known body, keypad flag and card family.
#include "FuzzSupport.h"
#include "config/QRReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    const QString name = QString::fromLatin1(fuzz::bytes(data, size));
    std::uint8_t model = 7, body = 7, keypad = 7;
    QString version, modelName;
    if (ParseFirmwareName(name, model, body, keypad, version, modelName)) {
        FUZZ_CHECK(model <= 1 && body <= 1 && keypad <= 1);
        FUZZ_CHECK(version == name);
        FUZZ_CHECK(modelName.split(u'-').size() == 3); // body, keypad and family from three pieces
    }
    TQRReader record;
    record.SetFirmwareVersion(name);
    record.GetDefaultConfFileName();
    return 0;
}
