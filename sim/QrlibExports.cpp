// The ten exported functions of the virtual reader's link library.
#include "VirtualReader.h"

#define QRLIB_EXPORT extern "C" __attribute__((visibility("default")))

QRLIB_EXPORT int32_t DeviceInitCommunicate(int32_t a, int32_t b) {
    return sim::reader().DeviceInitCommunicate(a, b);
}
QRLIB_EXPORT int32_t DeviceExitCommunicate(void) {
    return sim::reader().DeviceExitCommunicate();
}
QRLIB_EXPORT int32_t ReaderTransfer(int32_t a, uint8_t* request, int32_t requestLength, uint8_t* answer,
                                    int32_t* answerLength, int32_t b) {
    return sim::reader().ReaderTransfer(a, request, requestLength, answer, answerLength, b);
}
QRLIB_EXPORT int32_t USBHidInitCommunicate(void) {
    return sim::reader().USBHidInitCommunicate();
}
QRLIB_EXPORT int32_t GetBootladerVersion(int32_t a, uint8_t* text, uint8_t* length, int32_t b) {
    return sim::reader().GetBootladerVersion(a, text, length, b);
}
QRLIB_EXPORT int32_t EarseFlashApp(int32_t a) {
    return sim::reader().EarseFlashApp(a);
}
QRLIB_EXPORT int32_t WriteFlash(int32_t a, int32_t offset, uint8_t* chunk, uint8_t chunkLength) {
    return sim::reader().WriteFlash(a, offset, chunk, chunkLength);
}
QRLIB_EXPORT int32_t GetSumCheck(uint8_t* image, int32_t size, int32_t size2) {
    return sim::reader().GetSumCheck(image, size, size2);
}
QRLIB_EXPORT int32_t CheckBootloader(int32_t a, int32_t b, int32_t size, int32_t checksum) {
    return sim::reader().CheckBootloader(a, b, size, checksum);
}
QRLIB_EXPORT int32_t SwitchApp(int32_t a) {
    return sim::reader().SwitchApp(a);
}
