#pragma once

#include "commandline/CommandLine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;
class ReaderContext;
class TConfigFilesController;
class TConnectController;
class TFirmwareController;
class WindowShell;

// The unattended run: the command line read when the window is shown, and the run that the
// timer carries out once, 500 ms later, through the same actions as the user's clicks.
class TUnattendedRunController : public QObject {
public:
    // The features the run drives, by their handlers.
    struct Actions {
        TConnectController& connection;
        TConfigFilesController& configFiles;
        TFirmwareController& firmware;
    };
    TUnattendedRunController(ReaderContext& context, WindowShell& shell, const Actions& actions,
                             QObject* timerOwner);

    QTimer* tmrRunParam = nullptr;
    // The run the command line asked for; kind None once it has been read and asks for none.
    const CommandLineRun& pendingRun() const { return run_; }

    void ChooseCommandLineRun();
    void ChooseCommandLineRun(const QStringList& arguments);
    void tmrRunParamTimer();

    // The exit status the program ends with after a run with "closeafterexecute": 0 only when
    // the run's action succeeded (the values of base/ExitStatus.h). Nothing without such a run.
    std::optional<int> RunExitStatus() const { return exitStatus_; }

private:
    ReaderContext& context_;
    WindowShell& shell_;
    Actions actions_;
    CommandLineRun run_;
    std::optional<int> exitStatus_;
};
