#pragma once

#include "context/ReaderContext.h"

// What tests and the fault soak do behind the context's back: open the link without a connect,
// or read the blocks into a record of their own to compare with the main record. Nothing of the
// program sends a frame around the context's operation lock.
struct ContextProbe {
    static ReaderSession& session(ReaderContext& context) { return context.session_; }
    static BlockOperations& blocks(ReaderContext& context) { return context.blocks_; }
};
