// The configuration text: one JSON object carrying the configuration property set.
//
// Import rules beyond the obvious ones, chosen here:
// - A string for an integer entry must be an optional sign followed by decimal digits, nothing
//   else: a fraction ("12.0"), blanks (" 12") or hexadecimal are not integers and stop the
//   import. Our own writer never puts strings there, so strictness only flags hand-made files.
// - A number is truncated toward zero and must then fit a signed 32-bit integer; a number
//   beyond that stops the import (for ProductKey too), before any range check of the entry.
// - A value must be one the value's page offers (an item of its list, a number of its range),
//   and a product key one the connect admits, as the reader catalogue says; any other stops the
//   import, so a file cannot put into a reader what no page can show or lock the program out.
#include "config/ConfigurationText.h"
#include "base/AnsiCodePage.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <QStringDecoder>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

namespace {

// A number after truncation; empty when it does not fit 32 bits.
struct Number {
    std::optional<std::int32_t> value;
};

// A member whose value may be applied: its key and a number or a string. Members with other
// values are skipped and never collected.
struct Member {
    QString key;
    std::variant<Number, QString> value;
};

// Every character of a JSON string, a leading U+FEFF included: QString::fromStdString drops a
// byte order mark at the start, so a product key beginning with one lost it at every import.
QString fromJsonString(const std::string& s) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(s.data(), qsizetype(s.size())));
}

std::optional<std::int32_t> fitInt32(long double v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// Collects the members of a top-level object in text order, duplicates included. The whole
// text is parsed before anything is applied, so an invalid text leaves the record unchanged.
class MemberCollector : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<Member> members;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t v) override { return add(Number{fitInt32(v)}); }
    bool number_unsigned(number_unsigned_t v) override { return add(Number{fitInt32(v)}); }
    bool number_float(number_float_t v, const string_t&) override {
        if (!std::isfinite(v))
            return add(Number{});
        return add(Number{fitInt32(std::trunc(v))});
    }
    bool string(string_t& v) override { return add(fromJsonString(v)); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (depth_ == 0)
            topIsObject_ = true;
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ == 1)
            key_ = fromJsonString(k);
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool add(std::variant<Number, QString> value) {
        if (topIsObject_ && depth_ == 1)
            members.push_back({key_, std::move(value)});
        return true;
    }

    int depth_ = 0;
    bool topIsObject_ = false;
    QString key_;
};

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

std::optional<std::int32_t> integerFromString(const QString& s) {
    qsizetype start = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
    if (s.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < s.size(); ++i)
        if (!isAsciiDigit(s[i]))
            return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok, 10);
    return ok ? std::optional<std::int32_t>(v) : std::nullopt;
}

// Stores one member into its entry; false when the value cannot be applied (not a number, or
// not a byte where the entry is one).
bool apply(TQRReader& reader, const ReaderValue& property, const std::variant<Number, QString>& value) {
    std::optional<std::int32_t> number;
    if (const QString* text = std::get_if<QString>(&value)) {
        if (property.isText()) {
            property.setText(reader, *text);
            return true;
        }
        number = integerFromString(*text);
    } else {
        number = std::get<Number>(value).value;
    }
    if (!number)
        return false;
    if (property.isText()) {
        property.setText(reader, QString::number(*number));
        return true;
    }
    if (*number < 0 || *number > 255)
        return false;
    property.setNumber(reader, *number);
    return true;
}

void appendJsonString(QString& out, const QString& s) {
    out += u'"';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
}

} // namespace

bool TQRReader::ExportConfiguration(QString& AValue) const {
    try {
        QString text = QStringLiteral("{");
        for (const ReaderValue* p : ConfigurationProperties()) {
            if (text.size() > 1)
                text += u',';
            text += u'"' + QLatin1String(p->name) + QLatin1String("\":");
            if (p->isText())
                appendJsonString(text, p->text(*this));
            else
                text += QString::number(p->number(*this));
        }
        text += u'}';
        AValue = std::move(text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TQRReader::ImportConfiguration(const QString& AValue, QString* Refusal) {
    MemberCollector collector;
    if (!nlohmann::json::sax_parse(AValue.toStdString(), &collector))
        return false;
    for (const Member& m : collector.members) {
        const ReaderValue* property = FindConfigProperty(m.key);
        if (!property)
            continue;
        TQRReader applied = *this;
        if (!apply(applied, *property, m.value))
            return false;
        // A value no page offers would reach the reader unseen and come back as an empty list.
        QString refusal;
        if (!AcceptsConfigured(*property, applied, refusal)) {
            if (Refusal)
                *Refusal = refusal;
            return false;
        }
        *this = std::move(applied);
    }
    return true;
}

QByteArray ConfigurationTextToBytes(const QString& text) {
    return AnsiCodePage::encode(text);
}

QString ConfigurationTextFromBytes(const QByteArray& bytes) {
    static const QByteArray Bom("\xEF\xBB\xBF");
    if (bytes.startsWith(Bom))
        return QString::fromUtf8(bytes.mid(Bom.size()));
    return AnsiCodePage::decode(bytes);
}
