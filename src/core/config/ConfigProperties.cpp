#include "config/QRReader.h"

#include <array>
#include <cstring>

namespace {
using K = ConfigProperty::Kind;

constexpr ConfigProperty integer(const char* name, std::uint8_t TQRReader::*field, const char* label) {
    return {name, K::Integer, nullptr, field, label};
}

const std::array<ConfigProperty, 18> Properties = {{
    {"ProductKey", K::Text, &TQRReader::FProductKey, nullptr, "Производитель"},
    integer("Baud", &TQRReader::FBaud, "Cкорость передачи"),
    integer("WiegandFormat", &TQRReader::FWiegandFormat, "Wiegand формат"),
    integer("WiegandPulseWidth", &TQRReader::FWiegandPulseWidth, "Ширина импульса"),
    integer("WiegandPulseInterval", &TQRReader::FWiegandPulseInterval, "Интервал импульсов"),
    integer("WiegandOutputFormat", &TQRReader::FWiegandOutputFormat, "Выходной формат"),
    integer("WiegandWhetherToCheck", &TQRReader::FWiegandWhetherToCheck, "Четность"),
    integer("QRRepeatSwipeTime", &TQRReader::FQRRepeatSwipeTime, "Повторное считывание"),
    integer("ContentSartbyte", &TQRReader::FContentSartbyte, "Данные: Начальный байт"),
    integer("ContentLength", &TQRReader::FContentLength, "Данные: Длина"),
    integer("ContentOrder", &TQRReader::FContentOrder, "Данные: Порядок байтов"),
    integer("FourByteCardSartbyte", &TQRReader::FFourByteCardSartbyte, "4-байтовая карта: Начальный байт"),
    integer("FourByteCardLength", &TQRReader::FFourByteCardLength, "4-байтовая карта: Длина"),
    integer("FourByteCardOrder", &TQRReader::FFourByteCardOrder, "4-байтовая карта: Порядок байтов"),
    integer("EightByteCardSartbyte", &TQRReader::FEightByteCardSartbyte, "8-байтовая карта: Начальный байт"),
    integer("EightByteCardLength", &TQRReader::FEightByteCardLength, "8-байтовая карта: Длина"),
    integer("EightByteCardOrder", &TQRReader::FEightByteCardOrder, "8-байтовая карта: Порядок байтов"),
    integer("KeyLight", &TQRReader::FKeyLight, "Подсветка клавиш"),
}};
} // namespace

std::span<const ConfigProperty> ConfigurationProperties() {
    return Properties;
}

namespace {
// Only the ASCII letters fold: a Kelvin sign is not a K.
char16_t asciiLower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

bool equalIgnoringAsciiCase(const QString& text, const char* name) {
    const qsizetype length = qsizetype(std::strlen(name));
    if (text.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (asciiLower(text[i].unicode()) != asciiLower(char16_t(name[i])))
            return false;
    return true;
}
} // namespace

const ConfigProperty* FindConfigProperty(const QString& name) {
    for (const ConfigProperty& p : Properties)
        if (equalIgnoringAsciiCase(name, p.name))
            return &p;
    return nullptr;
}
