#include "unattended/UnattendedRunController.h"

#include "base/AppPaths.h"
#include "base/ExitStatus.h"
#include "base/ScopeExit.h"
#include "commandline/CommandLine.h"
#include "configfiles/ConfigFilesController.h"
#include "connect/ConnectController.h"
#include "context/ReaderContext.h"
#include "seams/Guarded.h"
#include "seams/WindowShell.h"
#include "service/FirmwareController.h"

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
    // How the run ended, for the exit status; an update that does not start has not succeeded.
    Outcome result = Outcome::Quiet(FailureKind::Reader);
    const auto updateFirmware = [&](const QString& fileName) {
        actions_.firmware.SetUpdateFileName(fileName);
        if (!serviceOpen())
            return;
        shell_.SetCurrentPage(Page::Service);
        result = actions_.firmware.btnUpdateFirmwareClick();
    };
    // Connects; false (with the connect's outcome as the result) when no reader is connected.
    const auto connectReader = [&] {
        result = actions_.connection.btnConnectClick();
        if (!context_.Connected() && result)
            result = Outcome::Quiet(FailureKind::NoReader);
        return context_.Connected();
    };

    // Returns false when the run ends without closing the window.
    const auto run = [&] {
        switch (pendingKind()) {
        case CommandLineRun::FirmwareFromFile:
            updateFirmware(ParamFileName);
            break;
        case CommandLineRun::FirmwareFromFolder: {
            if (!connectReader())
                return false;
            const QStringList images =
                QDir(AppPaths::firmwareDir())
                    .entryList({QStringLiteral("*.bin")}, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name | QDir::IgnoreCase);
            result =
                images.isEmpty() ? Outcome::Quiet(FailureKind::Input) : Outcome::Quiet(FailureKind::Reader);
            if (!images.isEmpty() && serviceOpen())
                updateFirmware(AppPaths::firmwareDir() + images.first());
            break;
        }
        case CommandLineRun::ConfigurationFile:
            if (connectReader()) {
                shell_.SetCurrentPage(Page::DeviceMain);
                result = actions_.configFiles.LoadConfFromFile(ParamFileName);
            }
            break;
        case CommandLineRun::FactoryDefault:
            if (connectReader()) {
                shell_.SetCurrentPage(Page::DeviceMain);
                result = actions_.configFiles.miLoadDefaultConfClick();
            }
            break;
        }
        return true;
    };

    // A run that raises an error ends with it: the status says so.
    if (CloseAfterExecute && pendingKind() > 0)
        exitStatus_ = ExitStatus::Unexpected;
    bool carriedOn = false;
    {
        ScopeExit enableConnect([this] { shell_.SetConnectEnabled(true); });
        carriedOn = run();
    }
    if (exitStatus_)
        exitStatus_ = ExitStatus::Of(result.kind);
    if (!carriedOn || !CloseAfterExecute)
        return;
    if (context_.Connected())
        shell_.SetDisconnectedState();
    shell_.CloseWindow();
}
