#pragma once

#include <QString>

// Running processes whose executable file name equals FileName, compared without case.
int CountProcesses(const QString& fileName);
