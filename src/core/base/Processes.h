#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Running processes whose executable file name equals FileName, compared without case.
int CountProcesses(const QString& fileName);
// This user's running processes (on Linux; elsewhere every process counts) by each of FileNames,
// in the same order, counted in one pass.
QList<int> CountOwnProcesses(const QStringList& fileNames);
