#include "Usage.h"
#include "about/AboutController.h"
#include "base/AppPaths.h"
#include "base/ExitStatus.h"
#include "base/Processes.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/ScriptedDialogs.h"
#include "maintenance/SelfUpdate.h"
#include "reader/ReaderLink.h"
#include "seams/Guarded.h"
#include "shell/GuardedApplication.h"
#include "shell/MainForm.h"
#include "shell/QtDialogs.h"
#include "unattended/UnattendedRunController.h"

#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// True when a newer installer was started and the program must end before any window exists.
bool InstallerStarted(TSelfUpdate& selfUpdate, const QStringList& arguments) {
    bool started = false;
    if (!TSelfUpdate::SkipsUpdateCheck(arguments))
        RunGuarded([&] { started = selfUpdate.CheckForProgramUpdate(); });
    return started;
}
} // namespace

int main(int argc, char* argv[]) {
    // Before anything else: the help needs neither a display nor the single-instance check.
    if (PrintUsageIfAsked(argc, argv))
        return 0;
    GuardedApplication app(argc, argv);

    // Standard button texts in Russian, and the standard dialogs' dates, sizes and file types too.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (QtDialogs::loadButtonTexts(qtTranslator))
        app.installTranslator(&qtTranslator);

    QtDialogs screenDialogs;
    std::unique_ptr<ScriptedDialogs> scriptedDialogs = ScriptedDialogs::fromEnvironment();
    Dialogs::install(scriptedDialogs ? static_cast<Dialogs*>(scriptedDialogs.get()) : &screenDialogs);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    TSelfUpdate selfUpdate = TSelfUpdate::ForRunningProgram();
    int result = 0;
    // The program's own process counts too: two or more means another copy runs.
    if (CountProcesses(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) >= 2) {
        ShowPlain(QStringLiteral("Утилита настройки уже запущена!"), QStringLiteral("Утилита настройки"));
        // A script that started this copy for an unattended run learns that it did not run.
        result = ExitStatus::Busy;
    } else if (!InstallerStarted(selfUpdate, arguments)) {
        TMainForm mainForm(ReaderLink::load(ReaderLink::defaultLibraryPath()));
        RunGuarded([&] { selfUpdate.RunPostUpdateStep(arguments); });
        mainForm.about().CreateAboutWindow();
        screenDialogs.setParentWindow(&mainForm);
        mainForm.show();
        result = app.exec();
        // An unattended run that closes the window tells the calling script how it went.
        if (const std::optional<int> status = mainForm.unattendedRun().RunExitStatus())
            result = *status;
        screenDialogs.setParentWindow(nullptr);
    }
    Dialogs::install(nullptr);
    return result;
}
