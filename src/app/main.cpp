#include "app/AppPaths.h"
#include "app/Dialogs.h"
#include "app/GuardedApplication.h"
#include "app/MainForm.h"
#include "app/QtDialogs.h"
#include "app/ScriptedDialogs.h"
#include "app/Utils.h"
#include "reader/ReaderLink.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    GuardedApplication app(argc, argv);

    // Standard button texts in Russian.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    QtDialogs screenDialogs;
    std::unique_ptr<ScriptedDialogs> scriptedDialogs = ScriptedDialogs::fromEnvironment();
    Dialogs::install(scriptedDialogs ? static_cast<Dialogs*>(scriptedDialogs.get()) : &screenDialogs);

    int result = 0;
    // The program's own process counts too: two or more means another copy runs.
    if (CountProcesses(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) >= 2) {
        ShowPlain(QStringLiteral("Утилита настройки уже запущена!"), QStringLiteral("Утилита настройки"));
    } else {
        TMainForm mainForm(ReaderLink::load(ReaderLink::defaultLibraryPath()));
        screenDialogs.setParentWindow(&mainForm);
        mainForm.show();
        result = app.exec();
        screenDialogs.setParentWindow(nullptr);
    }
    Dialogs::install(nullptr);
    return result;
}
