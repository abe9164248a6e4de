#pragma once

#include <QString>

// Running processes whose executable file name equals FileName, compared without case.
int CountProcesses(const QString& fileName);
// The same among this user's processes (on Linux; elsewhere every process counts).
int CountOwnProcesses(const QString& fileName);
