// Placeholder until the block codecs land: every block operation fails.
#include "reader/ReaderSession.h"

// Each of these returns false and touches neither the record nor the link, so every caller sees a
// failed read or write; connecting, for one, stops at its first parameter read and disconnects.
bool ReaderSession::ReadDeviceParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteDeviceParams(TQRReader*, bool) {
    return false;
}
// The product key is not sent either.
bool ReaderSession::WriteProductKey(const QString&) {
    return false;
}
bool ReaderSession::ReadConnectionParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteConnectionParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::ReadQRParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteQRParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::ReadCardParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteCardParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteAllParams(TQRReader*, bool) {
    return false;
}
bool ReaderSession::WriteSimpleConfigParams(TQRReader*, bool) {
    return false;
}
