/*
 * Reopens the link and asks for the firmware name; either failure gives an empty name.
 */
#include "context/FirmwareAfterUpdate.h"

#include "context/ReaderContext.h"

QString FirmwareNameAfterUpdate(ReaderContext& context) {
    QString name;
    if (!context.ReopenLink() || !context.ReadFirmwareName(name))
        return QString();
    return name;
}
