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
    const QString missing = dir.filePath("Firmware/absent.bin");
    const QString folder = dir.filePath("Firmware");

    using K = CommandLineRun::Kind;
    const struct {
        QStringList arguments;
        K kind;
        QString fileName;
        bool close;
    } cases[] = {
        {{"updatefirmwaredev=" + image}, K::FirmwareFromFile, image, false},
        // Names compare without case; the path keeps its capitals and still names the file.
        {{"UPDATEFIRMWAREDEV=" + image, "CloseAfterExecute"}, K::FirmwareFromFile, image, true},
        {{"updatefirmwaredev= " + image + "\t"}, K::FirmwareFromFile, image, false},
        // Rule 1 applies and ends the choice even when its file is missing.
        {{"updatefirmwaredev=" + missing, "uploaddefconfdev", "closeafterexecute"}, K::None, "", true},
        {{"updatefirmwaredev=" + folder}, K::None, "", false},
        {{"updatefirmwaredev=", "updatefirmwaredev"}, K::None, "", false},
        {{"updatefirmwaredev=" + missing, "updatefirmwaredev=" + image},
         K::None,
         "",
         false}, // the first decides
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
    }
}
