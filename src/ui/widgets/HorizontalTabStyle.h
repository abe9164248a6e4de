#pragma once

class QTabWidget;

// Tabs on the left or right side read horizontally: the captions are laid out like those of
// tabs on top, and each tab is as wide as its caption.
void InstallHorizontalTabs(QTabWidget* pages);
