#include "commandline/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CommandLine, ChoosesTheRunByTheFirstRuleThatApplies) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Firmware"));
    const QString image = dir.filePath("Firmware/KavroQR-VE V2.BIN");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A name with a blank of its own at the end: found as given, then trimmed.
    const QString padded = dir.filePath("Firmware/padded.bin");
    QFile paddedFile(padded + " ");
    ASSERT_TRUE(paddedFile.open(QIODevice::WriteOnly));
    paddedFile.close();
    const QString missing = dir.filePath("Firmware/absent.bin");
    const QString folder = dir.filePath("Firmware");

    using K = CommandLineRun::Kind;
    const struct {
        QStringList arguments;
        K kind;
        QString fileName;
        bool close;
        bool firmwareFileMissing = false; // rule 1 applied without a file: the run asked for failed
    } cases[] = {
        {{"updatefirmwaredev=" + image}, K::FirmwareFromFile, image, false},
        // Names compare without case; the path keeps its capitals and still names the file.
        {{"UPDATEFIRMWAREDEV=" + image, "CloseAfterExecute"}, K::FirmwareFromFile, image, true},
        // The file is tested as given, the trimming comes after.
        {{"updatefirmwaredev= " + image + "\t"}, K::None, "", false, true},
        {{"updatefirmwaredev=" + padded + " "}, K::FirmwareFromFile, padded, false},
        {{"updatefirmwaredev=" + padded}, K::None, "", false, true},
        // Rule 1 applies and ends the choice even when its file is missing.
        {{"updatefirmwaredev=" + missing, "uploaddefconfdev", "closeafterexecute"}, K::None, "", true, true},
        {{"updatefirmwaredev=" + folder}, K::None, "", false, true},
        {{"updatefirmwaredev=", "updatefirmwaredev"}, K::None, "", false, true},
        {{"updatefirmwaredev=" + missing, "updatefirmwaredev=" + image},
         K::None,
         "",
         false,
         true}, // the first decides
        {{"uploadconfdev=x.conf", "UpdateFirmwareDev"}, K::FirmwareFromFolder, "", false},
        {{"uploaddefconfdev", "uploadconfdev= /Data/Site A_KavroQRVE.conf\r"},
         K::ConfigurationFile,
         "/Data/Site A_KavroQRVE.conf",
         false},
        {{"UploadConfDev=a=b.conf"}, K::ConfigurationFile, "a=b.conf", false}, // not tested for existence
        {{"uploadconfdev="}, K::ConfigurationFile, "", false},
        {{"closeafterexecute", "UPLOADDEFCONFDEV"}, K::FactoryDefault, "", true},
        {{"uploaddefconfdev=1", "closeafterexecute=1", "-flau"}, K::None, "", false},
        {{"closeafterexecute"}, K::None, "", true},
        {{}, K::None, "", false},
    };
    for (const auto& c : cases) {
        const CommandLineRun run = ParseCommandLine(c.arguments);
        const std::string name = c.arguments.join(" | ").toStdString();
        EXPECT_EQ(run.kind, c.kind) << name;
        EXPECT_EQ(run.FileName.toStdString(), c.fileName.toStdString()) << name;
        EXPECT_EQ(run.CloseAfterExecute, c.close) << name;
        EXPECT_EQ(run.FirmwareFileMissing, c.firmwareFileMissing) << name;
    }
}
