#pragma once

#include "VirtualReader.h"
#include "base/AppPaths.h"
#include "cli/CliRun.h"
#include "reader/ReaderLink.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// kavroqr-cli run in-process on the in-process virtual reader, with its output captured.
class CliHarness : public TestEnvironment {
protected:
    struct Result {
        int status = -1;
        QByteArray out;
        QString err;
        QJsonObject json; // the object on standard output, with --json
    };

    Result run(const QStringList& arguments) {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CliEnvironment environment;
        environment.streams = {&out, &err, terminal};
        environment.openLink = [] { return std::make_unique<ReaderLink>(sim::linkFunctions()); };
        environment.sleep = [this](int milliseconds) {
            slept += milliseconds;
            if (onSleep)
                onSleep();
        };
        environment.interrupted = &interrupted;
        Result result;
        result.status = RunCli(arguments, environment);
        result.out = out.data();
        result.err = QString::fromUtf8(err.data());
        if (arguments.contains("--json"))
            result.json = QJsonDocument::fromJson(result.out).object();
        return result;
    }
    Result run(const QString& line) { return run(line.split(u' ', Qt::SkipEmptyParts)); }

    // The shipped factory default archives in the program folder's Data/Conf.
    void installShippedArchives() {
        QDir().mkpath(AppPaths::confDir());
        for (const char* name : {"default_KavroQRE.dat", "default_KavroQRM.dat"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/") + name,
                                    AppPaths::confDir() + name));
    }

    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = programPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Forgets what the reader received so far.
    void forgetTraffic() {
        reader().frames.clear();
        reader().bootCalls.clear();
    }

    bool terminal = false;
    std::atomic<bool> interrupted{false};
    int slept = 0;
    std::function<void()> onSleep;
};
