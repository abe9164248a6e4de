#pragma once

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder of the real program and its link library in a scratch folder. The copy has a
// name of its own, so that other copies of the program on this machine do not count as running;
// it also shows that the program folder runs from anywhere. The window's program unless another
// one (kavroqr-cli) is named.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& name,
                         const QString& program = qEnvironmentVariable("KAVROQR_TEST_PROGRAM"))
        : path_(folder.filePath(name)) {
        EXPECT_TRUE(folder.isValid());
        EXPECT_TRUE(QFile::copy(program, path_)) << program.toStdString();
        EXPECT_TRUE(QFile::copy(qEnvironmentVariable("KAVROQR_TEST_QRLIB"), folder.filePath("libQrlib.so")));
    }

    const QString& path() const { return path_; }
    QString filePath(const QString& name) const { return folder.filePath(name); }

    // Offscreen, with the virtual reader's state kept in the folder.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KAVROQR_SIM_STATE", folder.filePath("reader.json"));
        return env;
    }

private:
    QTemporaryDir folder;
    QString path_;
};
