// The ten exported functions of the virtual reader's link library.
#include "VirtualReader.h"

// The same calling convention as the program's binding (reader/LinkFunctions.h).
#if defined(_WIN32)
#define QRLIB_EXPORT extern "C" __declspec(dllexport)
#else
#define QRLIB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QRLIB_EXPORT int32_t KAVROQR_LINKCALL DeviceInitCommunicate(int32_t a, int32_t b) {
    return sim::reader().DeviceInitCommunicate(a, b);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL DeviceExitCommunicate(void) {
    return sim::reader().DeviceExitCommunicate();
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL ReaderTransfer(int32_t a, uint8_t* request, int32_t requestLength,
                                                     uint8_t* answer, int32_t* answerLength, int32_t b) {
    return sim::reader().ReaderTransfer(a, request, requestLength, answer, answerLength, b);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL USBHidInitCommunicate(void) {
    return sim::reader().USBHidInitCommunicate();
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL GetBootladerVersion(int32_t a, uint8_t* text, uint8_t* length,
                                                          int32_t b) {
    return sim::reader().GetBootladerVersion(a, text, length, b);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL EarseFlashApp(int32_t a) {
    return sim::reader().EarseFlashApp(a);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL WriteFlash(int32_t a, int32_t offset, uint8_t* chunk,
                                                 uint8_t chunkLength) {
    return sim::reader().WriteFlash(a, offset, chunk, chunkLength);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL GetSumCheck(uint8_t* image, int32_t size, int32_t size2) {
    return sim::reader().GetSumCheck(image, size, size2);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL CheckBootloader(int32_t a, int32_t b, int32_t size, int32_t checksum) {
    return sim::reader().CheckBootloader(a, b, size, checksum);
}
QRLIB_EXPORT int32_t KAVROQR_LINKCALL SwitchApp(int32_t a) {
    return sim::reader().SwitchApp(a);
}
// The virtual reader's own mark: the program labels it wherever it is in use, so that it never
// passes for a real reader. The vendor's library has no such export.
QRLIB_EXPORT int32_t KAVROQR_LINKCALL KavroQRVirtualReaderMark(void) {
    return VirtualReaderMarkValue;
}
