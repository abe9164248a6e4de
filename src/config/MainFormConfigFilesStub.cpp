// Placeholder until the configuration file commands land.
#include "app/MainForm.h"

void TMainForm::connectConfigFileCommands() {}
