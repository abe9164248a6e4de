#pragma once

#include "firmware/FirmwareUpdate.h"

#include <QColor>
#include <functional>

class TServicePage;

// The update procedure on the service page's log and progress bar.
class PageUpdateHost : public FirmwareUpdateHost {
public:
    // The log's colours: grey text as the Windows palette has it (other platforms'
    // disabled-text greys are too light to read on white), failures in red.
    static inline const QColor GreyText{109, 109, 109};
    static inline const QColor FailureColour{255, 0, 0};

    PageUpdateHost(TServicePage& page, const std::function<void(int)>& sleep, const bool& cancelRequested)
        : page_(page), sleep_(sleep), cancelRequested_(cancelRequested) {}

    void clearLog() override;
    void addLogLine(const QString& text, bool failure) override;
    QString lastLogLine() const override;
    void setProgress(int percent) override;
    std::uint32_t tickCount() override;
    void sleep(int milliseconds) override { sleep_(milliseconds); }
    void processEvents() override;
    bool waitCancelled(int millisecondsLeft) override;
    // The reader reached its bootloader: a failure from here on leaves it waiting there.
    bool waitOver() const { return waitOver_; }

private:
    TServicePage& page_;
    const std::function<void(int)>& sleep_;
    const bool& cancelRequested_;
    bool waitOver_ = false;
};
