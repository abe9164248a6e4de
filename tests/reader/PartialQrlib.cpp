// A link library that exports only three of the ten functions, for the binding tests.
#include <cstdint>
#include <cstring>

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT int32_t DeviceInitCommunicate(int32_t, int32_t) {
    return 0;
}
PARTIAL_EXPORT int32_t DeviceExitCommunicate(void) {
    return 0;
}
// Answers every request with the text "PARTIAL".
PARTIAL_EXPORT int32_t ReaderTransfer(int32_t, uint8_t*, int32_t, uint8_t* answer, int32_t* answerLength,
                                      int32_t) {
    static const char text[] = "PARTIAL";
    std::memcpy(answer, text, sizeof text - 1);
    *answerLength = int32_t(sizeof text - 1);
    return 0;
}
