#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct CliRequest;

// What a reader must be before anything is written to it (load, default, set, flash, line).
struct ReaderGuards {
    // --expect-model: the model name ("Kavro-QR-VKE"), or empty.
    QString model;
    // --expect-family: 0 EM-Marine, 1 Mifare, 255 any.
    std::uint8_t family = 255;
    // --force: a configuration file whose name is meant for the other card family is written
    // all the same.
    bool force = false;

    bool any() const { return !model.isEmpty() || family != 255; }
};

// What the line station does to each reader.
struct StationOrder {
    QString loadFile;        // --load
    bool useDefault = false; // --default
    bool setGiven = false;   // --set: the NAME=VALUE arguments are the request's assignments
    QString flashImage;      // --flash
    QString firmware;        // --firmware: the firmware name the reader must run
    int count = 0;           // --count: readers before the station stops; 0 for no end
};

// Takes the option at Arguments[Index] when it is a guard or a station option (moving Index past
// its value); false when the option is none of them. Why is set when the option is malformed.
bool TakeStationOption(const QStringList& arguments, qsizetype& index, CliRequest& request, QString& why);

// Whether guards and station options fit the command; empty when they do. Positional are the
// arguments after the command.
QString CheckStationOptions(CliRequest& request, const QStringList& positional);

// "VKE", "kavro-qr-vke" and "Kavro-QR-VKE" all name the model "Kavro-QR-VKE"; empty for a text
// that names no model.
QString ModelNameOf(const QString& text);
