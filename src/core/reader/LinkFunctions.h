#pragma once

#include <cstdint>

// The ten functions of the reader link library, bound by name.
#if defined(_WIN32) && !defined(_WIN64)
#define KAVROQR_LINKCALL __stdcall
#else
#define KAVROQR_LINKCALL
#endif

extern "C" {
typedef int32_t(KAVROQR_LINKCALL* DeviceInitCommunicateFn)(int32_t, int32_t);
typedef int32_t(KAVROQR_LINKCALL* DeviceExitCommunicateFn)(void);
typedef int32_t(KAVROQR_LINKCALL* ReaderTransferFn)(int32_t, uint8_t* request, int32_t requestLength,
                                                    uint8_t* answer, int32_t* answerLength, int32_t);
typedef int32_t(KAVROQR_LINKCALL* USBHidInitCommunicateFn)(void);
typedef int32_t(KAVROQR_LINKCALL* GetBootladerVersionFn)(int32_t, uint8_t* text, uint8_t* length, int32_t);
typedef int32_t(KAVROQR_LINKCALL* EarseFlashAppFn)(int32_t);
typedef int32_t(KAVROQR_LINKCALL* WriteFlashFn)(int32_t, int32_t offset, uint8_t* chunk, uint8_t chunkLength);
typedef int32_t(KAVROQR_LINKCALL* GetSumCheckFn)(uint8_t* image, int32_t size, int32_t size2);
typedef int32_t(KAVROQR_LINKCALL* CheckBootloaderFn)(int32_t, int32_t, int32_t size, int32_t checksum);
typedef int32_t(KAVROQR_LINKCALL* SwitchAppFn)(int32_t);
// Not one of the ten: only the virtual reader exports it, so that it never passes for a real one.
typedef int32_t(KAVROQR_LINKCALL* VirtualReaderMarkFn)(void);
}

// The name of the virtual reader's own export and what it returns ("KQRV").
#define KAVROQR_VIRTUAL_READER_MARK_NAME "KavroQRVirtualReaderMark"
constexpr int32_t VirtualReaderMarkValue = 0x4B515256;

struct LinkFunctions {
    DeviceInitCommunicateFn DeviceInitCommunicate = nullptr;
    DeviceExitCommunicateFn DeviceExitCommunicate = nullptr;
    ReaderTransferFn ReaderTransfer = nullptr;
    USBHidInitCommunicateFn USBHidInitCommunicate = nullptr;
    GetBootladerVersionFn GetBootladerVersion = nullptr;
    EarseFlashAppFn EarseFlashApp = nullptr;
    WriteFlashFn WriteFlash = nullptr;
    GetSumCheckFn GetSumCheck = nullptr;
    CheckBootloaderFn CheckBootloader = nullptr;
    SwitchAppFn SwitchApp = nullptr;
    VirtualReaderMarkFn VirtualReaderMark = nullptr;
};
