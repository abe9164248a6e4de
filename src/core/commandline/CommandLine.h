#pragma once

#include <QString>
#include <QStringList>

// What the command line asks the window to do unattended, shortly after it appeared.
struct CommandLineRun {
    enum Kind {
        None = 0,
        FirmwareFromFile = 1,   // update the firmware from FileName
        FirmwareFromFolder = 2, // update the firmware from the program's firmware folder
        ConfigurationFile = 3,  // write the configuration file FileName into the reader
        FactoryDefault = 4,     // write the factory default configuration into the reader
    };
    Kind kind = None;
    QString FileName;
    bool CloseAfterExecute = false;
    // "updatefirmwaredev=" named no existing file: no run starts, and the run asked for failed.
    bool FirmwareFileMissing = false;
};

// Reads the arguments (without the program itself). Names and keywords compare without case;
// a file name keeps the text it was given, so that it still names the file on a file system
// that tells cases apart.
CommandLineRun ParseCommandLine(const QStringList& arguments);
