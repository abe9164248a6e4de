#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// An INI file kept as its lines. Reads take a value exactly as written after the first "="
// (blanks included); a write replaces only the value of its own line, or adds a line, so every
// other byte of the file stays as it was. Section and key names compare without case.
// The text is in the ANSI code page, or UTF-8 when the file starts with a UTF-8 mark.
class IniFile {
public:
    // Reads the file when it exists; a missing file reads as empty.
    explicit IniFile(QString fileName);
    // A file's content without a file behind it; WriteString then only changes the content.
    static IniFile FromBytes(const QByteArray& data);

    bool exists() const { return exists_; }
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Sets the value and saves the file at once (replacing it whole, so a failed save leaves the
    // old file); false when the file could not be saved.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // The content as it would be saved.
    QByteArray ToBytes() const;

private:
    struct Line {
        QByteArray text;   // without its line ending
        QByteArray ending; // "\r\n", "\n" or empty for a last line without one
    };
    struct Position {
        qsizetype section = -1; // index of the section's header line
        qsizetype key = -1;     // index of the key's line
        qsizetype sectionEnd = 0;
    };

    IniFile() = default;
    void parse(QByteArray data);
    void setString(const QString& section, const QString& key, const QString& value);
    Position find(const QString& section, const QString& key) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(const QString& text) const;
    QByteArray lineEnding() const;
    QByteArray endingAfter(const QByteArray& text) const;

    QString fileName_;
    bool exists_ = false;
    bool utf8_ = false;
    std::vector<Line> lines_;
};
