#pragma once

// `KavroQR --help`: what the window's command line takes, on standard output. The manual page is
// made from the same text, so that the two cannot differ.
// True when the arguments ask for it (the only argument -h, --help or /?); the text is then printed.
bool PrintUsageIfAsked(int argc, char* argv[]);
