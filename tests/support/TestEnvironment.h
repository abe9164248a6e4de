#pragma once

#include "VirtualReader.h"
#include "base/AppPaths.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ScriptedDialogs.h"
#include "reader/ReaderLink.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh program folder, scripted dialogs and a fresh virtual reader for each test.
class TestEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(programDir.isValid());
        AppPaths::setProgramDir(programDir.path());
        Dialogs::install(&dialogs);
        sim::reader().reset();
    }

    void TearDown() override {
        Dialogs::install(nullptr);
        AppPaths::setProgramDir(QString());
    }

    sim::VirtualReader& reader() { return sim::reader(); }
    std::unique_ptr<ReaderLink> inProcessLink() { return std::make_unique<ReaderLink>(sim::linkFunctions()); }
    QString programPath(const QString& relative) const { return programDir.filePath(relative); }
    // Writes a file into the program folder; its path.
    QString writeFile(const QString& relative, const QByteArray& content) {
        const QString path = programPath(relative);
        WriteTestFile(path, content);
        return path;
    }

    QTemporaryDir programDir;
    ScriptedDialogs dialogs;
};
