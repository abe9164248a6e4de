#pragma once

#include "VirtualReader.h"
#include "cli/CliRun.h"
#include "reader/ReaderLink.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>

// What an in-process run of kavroqr-cli left behind.
struct CliResult {
    int status = -1;
    QByteArray out;
    QString err;
    QJsonObject json; // the object on standard output, with --json
};

// kavroqr-cli run in-process on the in-process virtual reader with its output captured. The
// environment's streams and link are filled in; the rest (waits, interrupt) is the caller's.
inline CliResult RunInProcess(const QStringList& arguments, CliEnvironment environment = {}) {
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    environment.streams.out = &out;
    environment.streams.err = &err;
    environment.openLink = [] { return std::make_unique<ReaderLink>(sim::linkFunctions()); };
    if (!environment.sleep)
        environment.sleep = [](int) {};
    CliResult result;
    result.status = RunCli(arguments, environment);
    result.out = out.data();
    result.err = QString::fromUtf8(err.data());
    if (arguments.contains("--json"))
        result.json = QJsonDocument::fromJson(result.out).object();
    return result;
}
