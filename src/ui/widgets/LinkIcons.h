#pragma once

#include <QIcon>

// The icons of the connect button, drawn here: a plug whose halves meet (connect) and a plug
// pulled apart (disconnect).
QIcon ConnectIcon();
QIcon DisconnectIcon();
