#pragma once

#include "Measure.h"

#include <vector>

// What the toolkit alone takes to draw one line of an update, as the page draws it: a window of
// the page's size with a read-only plain-text log and a progress bar; per frame one line appended
// and scrolled into view, a bar step, pending messages processed (drawn), with a pause before it
// as the reader's round trips leave between two lines. No code of the program.
std::vector<Cost> bareFrames(int frames, int pauseMs);
