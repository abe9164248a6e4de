#pragma once

#include "dialogs/ScriptedDialogs.h"
#include "reader/LinkFunctions.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TMainForm;

// What the update benchmarks share: the image, the reader, the window as the technician has it.

// The largest image the bootloader takes, and that image written into the folder (its path).
QByteArray largestImage();
QString writeLargestImage(const QString& folder);

// What a bench program sets up once its application exists: a scratch program folder, dialogs
// answered by script, and the largest image in that folder.
struct BenchFolder {
    BenchFolder();
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    QString image;
};

// A fresh virtual reader that comes back in its bootloader at the first poll, every call taking
// the round-trip time.
void freshReader(int roundTripUs);

// The window on the given link, shown, its service tab opened.
std::unique_ptr<TMainForm> serviceWindow(const LinkFunctions& link);

// As the technician has it before a click on "Обновить прошивку": a fresh reader, the image
// chosen, the service page current, its log panel (with the last update's log) in front, all
// drawn.
void servicePageInFront(TMainForm& form, int roundTripUs, const QString& image);

// The click on "Обновить прошивку": the page's state, the update on its log and bar, the box and
// the disconnected window after it. Aborts when the update fails.
void pageFlash(TMainForm& form);
