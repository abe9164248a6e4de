// Writes the sample firmware image for the virtual reader:
//   kavroqr_firmware_image <output file> <firmware name> <size in bytes>
#include "FirmwareImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    bool sizeOk = false;
    // Size is parsed only when exactly three arguments follow the program name; otherwise sizeOk
    // stays false and the check below fails.
    const int size = args.size() == 4 ? args[3].toInt(&sizeOk) : 0;
    // Non-numeric, zero, negative or too-large sizes exit with code 2.
    if (!sizeOk || size <= 0 || size > 2080768) {
        std::fprintf(stderr,
                     "usage: kavroqr_firmware_image <output file> <firmware name> <size 1..2080768>\n");
        return 2;
    }
    const QString output = args[1];
    // Creates the parent directory first, since opening the file fails without it.
    QDir().mkpath(QFileInfo(output).absolutePath());
    QSaveFile file(output);
    // The output file is replaced only if commit succeeds after a successful open and write.
    if (!file.open(QIODevice::WriteOnly) || file.write(sim::firmware::makeSampleImage(args[2], size)) < 0 ||
        !file.commit()) {
        std::fprintf(stderr, "kavroqr_firmware_image: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
