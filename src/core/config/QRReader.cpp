/*
 * Derives a reader's identity from its firmware name, and copies or compares readers over the
 * configuration property set. ParseFirmwareName splits the name on '-' and reads the third token
 * when the first is 'kavro' in any ASCII case. SetFirmwareVersion feeds the parser the record's
 * own fields. The card family it sets then picks the default archive name.
 */
#include "config/QRReader.h"

#include "base/AsciiCase.h"
#include "base/ReaderText.h"
#include "config/ReaderCatalogue.h"

#include <QStringList>

namespace {
bool isZeroOrOne(std::uint8_t value) {
    return value == 0 || value == 1;
}
} // namespace

bool ParseFirmwareName(const QString& Name, std::uint8_t& ReaderModel, std::uint8_t& BodyType,
                       std::uint8_t& HIDKeyboard, QString& FirmwareVersion, QString& ModelName) {
    // A name that is blank after trimming control characters returns false and leaves every output
    // untouched.
    if (TrimControl(Name).isEmpty())
        return false;
    // From here on, the family is reset and the version is replaced even when parsing fails.
    ReaderModel = 255;
    FirmwareVersion.clear();

    const QStringList tokens = Name.split(u'-', Qt::SkipEmptyParts);
    QString candidate;
    // Example: 'Kavro-QR-VKE-1.2' splits into Kavro, QR, VKE and 1.2. That gives body 'v' 0,
    // keypad 'k' 1, family 'e' 0 and model 'Kavro-QR-VKE', and the call returns true.
    if (tokens.size() >= 4) {
        candidate = tokens[0] + "-" + tokens[1] + "-" + tokens[2];
        const QString& model = tokens[2];
        if (AsciiLower(tokens[0]) == u"kavro" && model.size() >= 2) {
            const QChar body = AsciiLower(model.left(1)).front();
            BodyType = body == u'v' ? 0 : body == u'h' ? 1 : 255;
            HIDKeyboard = AsciiLower(model.mid(1, 1)).front() == u'k' ? 1 : 0;
            const QChar family = AsciiLower(model.right(1)).front();
            if (family == u'e')
                ReaderModel = 0;
            else if (family == u'm')
                ReaderModel = 1;
        }
    }
    FirmwareVersion = Name;

    // All three must be 0 or 1. An unknown body letter yields 255 and false, and the model name
    // then keeps its old value.
    if (isZeroOrOne(ReaderModel) && isZeroOrOne(HIDKeyboard) && isZeroOrOne(BodyType)) {
        ModelName = candidate;
        return true;
    }
    return false;
}

void TQRReader::SetFirmwareVersion(const QString& value) {
    ParseFirmwareName(value, FReaderModel, FBodyType, FHIDKeyboard, FFirmwareVersion, FModelName);
}

QString TQRReader::GetDefaultConfFileName() const {
    switch (FReaderModel) {
    case 0:
        return QStringLiteral("default_KavroQRE.dat");
    case 1:
        return QStringLiteral("default_KavroQRM.dat");
    default:
        return QString();
    }
}

bool TQRReader::Copy(const TQRReader* A) {
    if (!A)
        return false;
    // Text and numeric properties go through their own accessors. Members outside the property
    // set, identity included, are not copied.
    for (const ReaderValue* p : ConfigurationProperties()) {
        if (p->isText())
            p->setText(*this, p->text(*A));
        else
            p->setNumber(*this, p->number(*A));
    }
    return true;
}

bool TQRReader::Compare(const TQRReader* A) const {
    if (!A)
        return false;
    for (const ReaderValue* p : ConfigurationProperties()) {
        // Comparison stops at the first property that differs.
        const bool equal = p->isText() ? p->text(*this) == p->text(*A) : p->number(*this) == p->number(*A);
        if (!equal)
            return false;
    }
    return true;
}
