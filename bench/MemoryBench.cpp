// The program's own peak heap during the largest update through the service page, with the
// virtual reader's share (its copy of the image and its record of the calls) kept apart. A
// program of its own, which counts every allocation (HeapCounter), so that the timings are not
// slowed by the counting.
//     kavroqr_bench_memory
#include "FlashScenes.h"
#include "HeapCounter.h"
#include "VirtualReader.h"
#include "firmware/FirmwareUpdate.h"
#include "service/FirmwareController.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <cstdio>

namespace {
// The reader's calls, with what the virtual reader allocates counted as its own.
template <auto Call, typename... Arguments> std::int32_t KAVROQR_LINKCALL counted(Arguments... arguments) {
    const HeapCounter::ReaderShare share;
    return (sim::reader().*Call)(arguments...);
}

LinkFunctions countedLinkFunctions() {
    using R = sim::VirtualReader;
    return {counted<&R::DeviceInitCommunicate, std::int32_t, std::int32_t>,
            counted<&R::DeviceExitCommunicate>,
            counted<&R::ReaderTransfer, std::int32_t, std::uint8_t*, std::int32_t, std::uint8_t*,
                    std::int32_t*, std::int32_t>,
            counted<&R::USBHidInitCommunicate>,
            counted<&R::GetBootladerVersion, std::int32_t, std::uint8_t*, std::uint8_t*, std::int32_t>,
            counted<&R::EarseFlashApp, std::int32_t>,
            counted<&R::WriteFlash, std::int32_t, std::int32_t, std::uint8_t*, std::uint8_t>,
            counted<&R::GetSumCheck, std::uint8_t*, std::int32_t, std::int32_t>,
            counted<&R::CheckBootloader, std::int32_t, std::int32_t, std::int32_t, std::int32_t>,
            counted<&R::SwitchApp, std::int32_t>};
}

void printShare(const char* label, long long bytes) {
    std::printf("  %-34s  +%.2f x the image (%lld KiB)\n", label,
                double(bytes) / double(FirmwareUpdate::MaxImageSize), bytes / 1024);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const BenchFolder bench;
    const QString& image = bench.image;

    auto form = serviceWindow(countedLinkFunctions());
    form->firmware().Sleep = [](int) { QApplication::processEvents(); };
    {
        const HeapCounter::ReaderShare share;
        servicePageInFront(*form, 0, image);
    }
    QApplication::processEvents();
    const long long before = HeapCounter::startPeak();
    pageFlash(*form);
    if (sim::reader().image.size() != FirmwareUpdate::MaxImageSize)
        return 1; // the flash did not run
    std::printf("\nPeak heap of the largest page flash over the %lld KiB in use before it\n", before / 1024);
    printShare("the program's own", HeapCounter::ownPeakBytes() - before);
    printShare("the virtual reader's", HeapCounter::readerPeakBytes());
    printShare("the process's", HeapCounter::peakBytes() - before);
    form.reset();
    return 0;
}
