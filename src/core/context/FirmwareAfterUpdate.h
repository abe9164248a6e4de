#pragma once

#include <QString>

class ReaderContext;

// The firmware name the reader reports right after a successful update, for the history; empty
// when it does not answer. The reader's new application answers only on a link opened anew; the
// caller disconnects afterwards, as it does after every update.
QString FirmwareNameAfterUpdate(ReaderContext& context);
