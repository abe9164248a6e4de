// The unattended run: the command line read when the window is shown, and the run that the
// timer carries out once, 500 ms later, through the same actions as the user's clicks.
#include "base/AppPaths.h"
#include "commandline/CommandLine.h"
#include "service/ServicePage.h"
#include "shell/MainForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
// The timer carries the pending run kind in its tag.
const char* const RunKind = "tag";
} // namespace

void TMainForm::ChooseCommandLineRun() {
    ChooseCommandLineRun(QCoreApplication::arguments().mid(1));
}

void TMainForm::ChooseCommandLineRun(const QStringList& arguments) {
    tmrRunParam->stop();
    tmrRunParam->setProperty(RunKind, 0);
    ParamFileName.clear();
    CloseAfterExecute = false;
    // The timer and the connect button are set even when reading the arguments fails.
    const auto arm = [this] {
        if (tmrRunParam->property(RunKind).toInt() > 0)
            tmrRunParam->start();
        btnConnect->setEnabled(!tmrRunParam->isActive());
    };
    try {
        const CommandLineRun run = ParseCommandLine(arguments);
        ParamFileName = run.FileName;
        CloseAfterExecute = run.CloseAfterExecute;
        tmrRunParam->setProperty(RunKind, int(run.kind));
    } catch (...) {
        arm();
        throw;
    }
    arm();
}

void TMainForm::tmrRunParamTimer() {
    tmrRunParam->stop();
    // Only an unlocked service page updates the firmware.
    const auto serviceOpen = [this] {
        const int tab = PagerMain->indexOf(tsService);
        return PagerMain->isTabVisible(tab) && PagerMain->isTabEnabled(tab);
    };
    const auto updateFirmware = [&](const QString& fileName) {
        Service->edUpdateFileName->setText(fileName);
        if (!serviceOpen())
            return;
        PagerMain->setCurrentWidget(tsService);
        Service->btnUpdateFirmwareClick();
    };

    // Returns false when the run ends without closing the window.
    const auto run = [&] {
        switch (tmrRunParam->property(RunKind).toInt()) {
        case CommandLineRun::FirmwareFromFile:
            updateFirmware(ParamFileName);
            break;
        case CommandLineRun::FirmwareFromFolder: {
            btnConnectClick();
            if (!Connected())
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
            btnConnectClick();
            if (Connected()) {
                PagerMain->setCurrentWidget(tsDeviceMain);
                LoadConfFromFile(ParamFileName);
            }
            break;
        case CommandLineRun::FactoryDefault:
            btnConnectClick();
            if (Connected()) {
                PagerMain->setCurrentWidget(tsDeviceMain);
                miLoadDefaultConfClick();
            }
            break;
        }
        return true;
    };

    bool carriedOn = false;
    try {
        carriedOn = run();
    } catch (...) {
        btnConnect->setEnabled(true);
        throw;
    }
    btnConnect->setEnabled(true);
    if (!carriedOn || !CloseAfterExecute)
        return;
    if (Connected())
        SetDisconnectedState();
    close();
}
