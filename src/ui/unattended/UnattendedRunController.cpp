#include "unattended/UnattendedRunController.h"

#include "base/AppPaths.h"
#include "base/ScopeExit.h"
#include "commandline/CommandLine.h"
#include "configfiles/ConfigFilesController.h"
#include "connect/ConnectController.h"
#include "context/ReaderContext.h"
#include "service/FirmwareController.h"
#include "shell/Guarded.h"
#include "shell/WindowShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace {
// The timer carries the pending run kind in its tag.
const char* const RunKind = "tag";
} // namespace

TUnattendedRunController::TUnattendedRunController(ReaderContext& context, WindowShell& shell,
                                                   const Actions& actions, QObject* timerOwner)
    : context_(context), shell_(shell), actions_(actions) {
    tmrRunParam = new QTimer(timerOwner);
    tmrRunParam->setObjectName("tmrRunParam");
    tmrRunParam->setInterval(500);
    connect(tmrRunParam, &QTimer::timeout, this, Guarded([this] { tmrRunParamTimer(); }));
}

int TUnattendedRunController::pendingKind() const {
    return tmrRunParam->property(RunKind).toInt();
}

void TUnattendedRunController::ChooseCommandLineRun() {
    ChooseCommandLineRun(QCoreApplication::arguments().mid(1));
}

void TUnattendedRunController::ChooseCommandLineRun(const QStringList& arguments) {
    tmrRunParam->stop();
    tmrRunParam->setProperty(RunKind, 0);
    ParamFileName.clear();
    CloseAfterExecute = false;
    // The timer and the connect button are set even when reading the arguments fails.
    ScopeExit arm([this] {
        if (pendingKind() > 0)
            tmrRunParam->start();
        shell_.SetConnectEnabled(!tmrRunParam->isActive());
    });
    const CommandLineRun run = ParseCommandLine(arguments);
    ParamFileName = run.FileName;
    CloseAfterExecute = run.CloseAfterExecute;
    tmrRunParam->setProperty(RunKind, int(run.kind));
}

void TUnattendedRunController::tmrRunParamTimer() {
    using Page = WindowShell::Page;
    tmrRunParam->stop();
    // Only an unlocked service page updates the firmware.
    const auto serviceOpen = [this] {
        return shell_.TabVisible(Page::Service) && shell_.TabEnabled(Page::Service);
    };
    const auto updateFirmware = [&](const QString& fileName) {
        actions_.firmware.SetUpdateFileName(fileName);
        if (!serviceOpen())
            return;
        shell_.SetCurrentPage(Page::Service);
        actions_.firmware.btnUpdateFirmwareClick();
    };

    // Returns false when the run ends without closing the window.
    const auto run = [&] {
        switch (pendingKind()) {
        case CommandLineRun::FirmwareFromFile:
            updateFirmware(ParamFileName);
            break;
        case CommandLineRun::FirmwareFromFolder: {
            actions_.connection.btnConnectClick();
            if (!context_.Connected())
                return false;
            const QStringList images =
                QDir(AppPaths::firmwareDir())
                    .entryList({QStringLiteral("*.bin")}, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name | QDir::IgnoreCase);
            if (!images.isEmpty() && serviceOpen())
                updateFirmware(AppPaths::firmwareDir() + images.first());
            break;
        }
        case CommandLineRun::ConfigurationFile:
            actions_.connection.btnConnectClick();
            if (context_.Connected()) {
                shell_.SetCurrentPage(Page::DeviceMain);
                actions_.configFiles.LoadConfFromFile(ParamFileName);
            }
            break;
        case CommandLineRun::FactoryDefault:
            actions_.connection.btnConnectClick();
            if (context_.Connected()) {
                shell_.SetCurrentPage(Page::DeviceMain);
                actions_.configFiles.miLoadDefaultConfClick();
            }
            break;
        }
        return true;
    };

    bool carriedOn = false;
    {
        ScopeExit enableConnect([this] { shell_.SetConnectEnabled(true); });
        carriedOn = run();
    }
    if (!carriedOn || !CloseAfterExecute)
        return;
    if (context_.Connected())
        shell_.SetDisconnectedState();
    shell_.CloseWindow();
}
