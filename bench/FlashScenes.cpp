/*
 * Sets up what the update benchmarks share: the largest image, a scratch program folder with
 * scripted dialogs, a virtual reader reset before each run, and the main window as it is before an
 * update click. servicePageInFront comes before each pageFlash, so every run starts from the same
 * reader and page state. serviceWindow makes one window that later runs reuse.
 */
#include "FlashScenes.h"

#include "FirmwareImage.h"
#include "VirtualReader.h"
#include "base/AppPaths.h"
#include "base/Outcome.h"
#include "dialogs/Dialogs.h"
#include "firmware/FirmwareUpdate.h"
#include "reader/ReaderLink.h"
#include "service/FirmwareController.h"
#include "service/ServicePage.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <chrono>
#include <cstdlib>

QByteArray largestImage() {
    return sim::firmware::makeSampleImage(QStringLiteral("Kavro-QR-VKE-1.1.0"),
                                          int(FirmwareUpdate::MaxImageSize));
}

QString writeLargestImage(const QString& folder) {
    const QString fileName = folder + QStringLiteral("/largest.bin");
    QFile file(fileName);
    // A failed open or a short write aborts the run, so an update is never timed on a partial
    // image.
    if (!file.open(QIODevice::WriteOnly) || file.write(largestImage()) != FirmwareUpdate::MaxImageSize)
        std::abort();
    return fileName;
}

BenchFolder::BenchFolder() {
    AppPaths::setProgramDir(folder.path());
    Dialogs::install(&dialogs);
    image = writeLargestImage(folder.path());
}

BenchFolder::~BenchFolder() {
    // Removes the scripted dialogs installed by the constructor before the member they point to is
    // destroyed.
    Dialogs::install(nullptr);
}

void freshReader(int roundTripUs) {
    sim::reader().reset();
    // With zero replug polls, the reader is back in its bootloader at the first poll.
    sim::reader().replugPolls = 0;
    sim::reader().roundTrips.fill(std::chrono::microseconds(roundTripUs));
}

std::unique_ptr<TMainForm> serviceWindow(const LinkFunctions& link) {
    auto form = std::make_unique<TMainForm>(std::make_unique<ReaderLink>(link));
    form->show();
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
    QApplication::processEvents();
    return form;
}

void servicePageInFront(TMainForm& form, int roundTripUs, const QString& image) {
    freshReader(roundTripUs);
    form.firmware().SetUpdateFileName(image);
    form.PagerMain->setTabVisible(form.PagerMain->indexOf(form.tsService), true);
    form.PagerMain->setCurrentWidget(form.tsService);
    TServicePage& page = form.firmware().view();
    page.pnlUpdateFirmware->setCurrentWidget(page.pnlUpdateFirmwareShowLog);
    QApplication::processEvents();
}

void pageFlash(TMainForm& form) {
    // Any outcome kind other than None aborts, so a failed update is never reported as a timing.
    if (form.firmware().btnUpdateFirmwareClick().kind != FailureKind::None)
        std::abort();
}
