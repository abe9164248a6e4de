#pragma once

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;

// The buttons of the configuration file commands. They stand on the parameter pages, in the rows
// the pages leave for them: the factory default on the simple page, saving and loading a file on
// the device page. Qt parents own the widgets.
class TConfigFilesView {
public:
    TConfigFilesView(QBoxLayout& defaultRow, QBoxLayout& filesRow);

    QPushButton* btSaveDefaultConf;
    QPushButton* bntSaveConfIntoFile;
    // Opens its menu: a file, or the factory default.
    QToolButton* bntLoadConfFromFile;
    QMenu* pmReadConf;
    QAction* miLoadConfFromFile;
    QAction* miLoadDefaultConf;
};
