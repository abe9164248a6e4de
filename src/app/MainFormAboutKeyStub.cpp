// Placeholder until the about window lands: F1 is not used yet.
#include "app/MainForm.h"

bool TMainForm::showAboutOnF1(int) {
    return false;
}
