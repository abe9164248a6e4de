/*
 * Keeps an INI file as a list of lines, each with its text and its own ending bytes, so ToBytes
 * rebuilds the file exactly from them. The constructor or FromBytes runs parse once. After that,
 * find locates a section's header, the key's line and the insertion point, and both ReadString and
 * setString use it. The utf8_ flag, taken from a leading mark, picks the codec for every decode
 * and encode. WriteString changes the lines first and then saves the whole content when a file
 * name is set.
 */
#include "maintenance/IniFile.h"

#include "base/AnsiCodePage.h"
#include "base/Files.h"

#include <QFile>
#include <optional>

namespace {
// The UTF-8 byte order mark: parse strips it from the first line's text and ToBytes puts it back.
const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isComment(const QByteArray& trimmed) {
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The name of a section header line, or nothing when the line is no header.
std::optional<QByteArray> sectionName(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    // Only the first "]" counts and text after it is ignored: "[ ab ]x" gives "ab", and "[]" gives
    // an empty name.
    const qsizetype close = trimmed.indexOf(']');
    if (!trimmed.startsWith('[') || close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}
} // namespace

// A file that cannot be opened leaves exists_ false and no lines, so reads return their defaults
// and the first write creates the file.
IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    exists_ = true;
    parse(file.readAll());
}

IniFile IniFile::FromBytes(const QByteArray& data) {
    IniFile ini;
    ini.exists_ = true;
    ini.parse(data);
    return ini;
}

void IniFile::parse(QByteArray data) {
    if (data.startsWith(Utf8Mark)) {
        utf8_ = true;
        data.remove(0, Utf8Mark.size());
    }
    qsizetype start = 0;
    while (start < data.size()) {
        // Example: "a\r\nb\nc" gives {"a","\r\n"}, {"b","\n"} and {"c",""}; data ending in "\n"
        // adds no empty last line, because the loop stops at the end.
        const qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            lines_.push_back({data.mid(start), QByteArray()});
            break;
        }
        // The newline > start test keeps an empty line from taking the previous line's byte as its
        // CR; a lone CR elsewhere stays inside the text.
        const bool crlf = newline > start && data[newline - 1] == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        lines_.push_back({data.mid(start, textEnd - start), data.mid(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
}

QString IniFile::decode(const QByteArray& bytes) const {
    return utf8_ ? QString::fromUtf8(bytes) : AnsiCodePage::decode(bytes);
}

QByteArray IniFile::encode(const QString& text) const {
    return utf8_ ? text.toUtf8() : AnsiCodePage::encode(text);
}

// Only the first section of the given name is searched, and within it only the first matching key.
// A line without "=" still moves sectionEnd but cannot match.
IniFile::Position IniFile::find(const QString& section, const QString& key) const {
    Position found;
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        const QByteArray& text = lines_[size_t(i)].text;
        if (const auto name = sectionName(text)) {
            if (found.section >= 0)
                break; // the first section of that name ends here
            if (decode(*name).compare(section, Qt::CaseInsensitive) == 0) {
                found.section = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (found.section < 0)
            continue;
        const QByteArray trimmed = text.trimmed();
        if (trimmed.isEmpty() || isComment(trimmed))
            continue;
        // Trailing blanks and comments are not counted, so a new key goes before them: for "[a]",
        // "x=1", "", ";c" sectionEnd is 2.
        found.sectionEnd = i + 1; // a new key goes after the section's last entry
        const qsizetype equals = text.indexOf('=');
        if (found.key < 0 && equals >= 0 &&
            decode(text.left(equals).trimmed()).compare(key, Qt::CaseInsensitive) == 0)
            found.key = i;
    }
    return found;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Position at = find(section, key);
    if (at.key < 0)
        return defaultValue;
    const QByteArray& text = lines_[size_t(at.key)].text;
    // find matched this line only because it holds "=", so indexOf finds it; the value is not
    // trimmed.
    return decode(text.mid(text.indexOf('=') + 1));
}

// New lines copy the first ending in the file; an empty file, or one line without an ending, gets
// CR LF.
QByteArray IniFile::lineEnding() const {
    for (const Line& line : lines_)
        if (!line.ending.isEmpty())
            return line.ending;
    return QByteArrayLiteral("\r\n");
}

// The ending that follows a line's text. A text that ends in a lone CR gets CR LF, so that the
// CR stays part of its line: LF alone would turn the two into that line's ending.
QByteArray IniFile::endingAfter(const QByteArray& text) const {
    return text.endsWith('\r') ? QByteArrayLiteral("\r\n") : lineEnding();
}

void IniFile::setString(const QString& section, const QString& key, const QString& value) {
    const Position at = find(section, key);
    const QByteArray keyLine = encode(key) + '=' + encode(value);
    if (at.key >= 0) {
        QByteArray& text = lines_[size_t(at.key)].text;
        // Everything up to and including the first "=" is kept, so "Key =old" becomes "Key =new"
        // with the key's spelling and blanks as they were.
        text = text.left(text.indexOf('=') + 1) + encode(value);
        return;
    }
    // A line gains an ending only when another line comes after it.
    const auto endLastLine = [this](Line& line) {
        if (line.ending.isEmpty())
            line.ending = endingAfter(line.text);
    };
    if (at.section >= 0) {
        endLastLine(lines_[size_t(at.sectionEnd - 1)]);
        lines_.insert(lines_.begin() + at.sectionEnd, Line{keyLine, endingAfter(keyLine)});
        return;
    }
    if (!lines_.empty())
        endLastLine(lines_.back());
    const QByteArray header = '[' + encode(section) + ']';
    lines_.push_back({header, endingAfter(header)});
    lines_.push_back({keyLine, endingAfter(keyLine)});
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    setString(section, key, value);
    if (fileName_.isEmpty())
        return true;
    // When saving fails, the new value stays in the lines, so ToBytes and later reads show it
    // although the file does not.
    if (!WriteFileAtomically(fileName_, ToBytes()))
        return false;
    // Set after a save, so a file created by this write now counts as existing.
    exists_ = true;
    return true;
}

QByteArray IniFile::ToBytes() const {
    // The mark is written only when the file had one, so a new file stays in the ANSI code page.
    QByteArray data = utf8_ ? Utf8Mark : QByteArray();
    for (const Line& line : lines_)
        data += line.text + line.ending;
    return data;
}
