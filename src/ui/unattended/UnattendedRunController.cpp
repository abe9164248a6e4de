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

TUnattendedRunController::TUnattendedRunController(ReaderContext& context, WindowShell& shell,
                                                   const Actions& actions, QObject* timerOwner)
    : context_(context), shell_(shell), actions_(actions) {
    tmrRunParam = new QTimer(timerOwner);
    tmrRunParam->setObjectName("tmrRunParam");
    tmrRunParam->setInterval(500);
    connect(tmrRunParam, &QTimer::timeout, this, Guarded([this] { tmrRunParamTimer(); }));
}

void TUnattendedRunController::ChooseCommandLineRun() {
    ChooseCommandLineRun(QCoreApplication::arguments().mid(1));
}

void TUnattendedRunController::ChooseCommandLineRun(const QStringList& arguments) {
    tmrRunParam->stop();
    run_ = CommandLineRun();
    exitStatus_.reset();
    // The timer and the connect button are set even when reading the arguments fails.
    ScopeExit arm([this] {
        if (run_.kind != CommandLineRun::None)
            tmrRunParam->start();
        shell_.SetConnectEnabled(!tmrRunParam->isActive());
    });
    run_ = ParseCommandLine(arguments);
    // No run starts and the window stays open, but a script must not take this for a success.
    if (run_.FirmwareFileMissing && run_.CloseAfterExecute)
        exitStatus_ = ExitStatus::InputFile;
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

    // The page that shows the reader's configuration: the simple mode neither fills nor offers
    // the device page, which would stand in front empty and disabled.
    const Page configurationPage = context_.DeveloperMode() == modeSimple ? Page::Config : Page::DeviceMain;
    // Returns false when the run ends without closing the window.
    const auto run = [&] {
        switch (run_.kind) {
        case CommandLineRun::FirmwareFromFile:
            updateFirmware(run_.FileName);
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
                shell_.SetCurrentPage(configurationPage);
                result = actions_.configFiles.LoadConfFromFile(run_.FileName);
            }
            break;
        case CommandLineRun::FactoryDefault:
            if (connectReader()) {
                shell_.SetCurrentPage(configurationPage);
                result = actions_.configFiles.miLoadDefaultConfClick();
            }
            break;
        case CommandLineRun::None:
            break;
        }
        return true;
    };

    // A run that raises an error ends with it: the status says so.
    if (run_.CloseAfterExecute && run_.kind != CommandLineRun::None)
        exitStatus_ = ExitStatus::Unexpected;
    bool carriedOn = false;
    {
        ScopeExit enableConnect([this] { shell_.SetConnectEnabled(true); });
        carriedOn = run();
    }
    if (exitStatus_)
        exitStatus_ = ExitStatus::Of(result.kind);
    if (!carriedOn || !run_.CloseAfterExecute)
        return;
    if (context_.Connected())
        shell_.SetDisconnectedState();
    shell_.CloseWindow();
}
