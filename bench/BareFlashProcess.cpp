// The baseline of `kavroqr-cli flash`: a process that loads the link library, reads the image and
// makes the update's link calls in a bare loop (BareFlash.h), and nothing else.
//     kavroqr_bench_bareflash LIBRARY IMAGE
#include "BareFlash.h"

#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library)
        return 3;
    LinkFunctions link;
    const auto bind = [library](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        return function != nullptr;
    };
    if (!bind(link.DeviceInitCommunicate, "DeviceInitCommunicate") ||
        !bind(link.DeviceExitCommunicate, "DeviceExitCommunicate") ||
        !bind(link.ReaderTransfer, "ReaderTransfer") ||
        !bind(link.USBHidInitCommunicate, "USBHidInitCommunicate") ||
        !bind(link.GetBootladerVersion, "GetBootladerVersion") ||
        !bind(link.EarseFlashApp, "EarseFlashApp") || !bind(link.WriteFlash, "WriteFlash") ||
        !bind(link.GetSumCheck, "GetSumCheck") || !bind(link.CheckBootloader, "CheckBootloader") ||
        !bind(link.SwitchApp, "SwitchApp"))
        return 3;
    std::ifstream file(argv[2], std::ios::binary);
    std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (image.empty())
        return 3;
    bareFlash(link, image.data(), std::int32_t(image.size()));
    return 0;
}
