#include "context/FirmwareAfterUpdate.h"

#include "context/ReaderContext.h"

QString FirmwareNameAfterUpdate(ReaderContext& context) {
    context.session().OpenReaderLink();
    QString name;
    if (!context.session().Connected() || !context.ReadFirmwareName(name))
        return QString();
    return name;
}
