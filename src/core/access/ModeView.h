#pragma once

#include <cstdint>

// Operating mode of the main window.
enum TModeView : std::uint8_t { modeSimple = 0, modeDeveloper = 1 };
