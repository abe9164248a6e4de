// Placeholder until the service page lands.
#include "app/MainForm.h"

void TMainForm::buildServicePage() {}
void TMainForm::resetServiceInstruction() {}
void TMainForm::resetServiceFile() {}
