// Placeholder until the parameter pages land.
#include "app/MainForm.h"

void TMainForm::buildParameterPages() {}
void TMainForm::resetParameterPages() {}
void TMainForm::FillControlsFromReader(TPageGroup, bool) {}
void TMainForm::edtRSAddressChange() {}
void TMainForm::btnConnectClick() {}
void TMainForm::PagerMainChange() {}
