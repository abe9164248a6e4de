/*
 * Builds the configuration file buttons and places them into two layout rows that the parameter
 * pages supply. Each widget is parented to the page that owns its row, so Qt deletes it with that
 * page. The load command is a tool button whose menu holds both the file load and the factory
 * default entries.
 */
#include "configfiles/ConfigFilesView.h"

#include "widgets/ButtonPadding.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
// Sets the Qt object name and returns the same object, so a widget can be created and named in one
// expression.
template <typename T> T* named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

QPushButton* makeButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = named(new QPushButton(text, parent), name);
    PadButtonText(button);
    return button;
}
} // namespace

TConfigFilesView::TConfigFilesView(QBoxLayout& defaultRow, QBoxLayout& filesRow) {
    // The row's parent widget becomes the button's parent, so the button lives and dies with that
    // page.
    QWidget* simplePage = defaultRow.parentWidget();
    btSaveDefaultConf = makeButton(
        "btSaveDefaultConf", QStringLiteral("Записать параметры конфигурации по умолчанию"), simplePage);
    defaultRow.insertWidget(0, btSaveDefaultConf);

    QWidget* devicePage = filesRow.parentWidget();
    bntSaveConfIntoFile =
        makeButton("bntSaveConfIntoFile", QStringLiteral("Сохранить конфигурацию в файл"), devicePage);
    bntLoadConfFromFile = named(new QToolButton(devicePage), "bntLoadConfFromFile");
    bntLoadConfFromFile->setText(QStringLiteral("Считать конфигурацию из файла"));
    // A click anywhere on the button opens the menu; its first entry loads a file.
    bntLoadConfFromFile->setPopupMode(QToolButton::InstantPopup);
    bntLoadConfFromFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A tool button's size hint can differ from a push button's. Borrowing the save button's
    // height keeps the two buttons in the row at one height.
    bntLoadConfFromFile->setMinimumHeight(bntSaveConfIntoFile->sizeHint().height());
    PadButtonText(bntLoadConfFromFile);
    pmReadConf = named(new QMenu(bntLoadConfFromFile), "pmReadConf");
    miLoadConfFromFile =
        named(pmReadConf->addAction(QStringLiteral("Считать конфигурацию из файла")), "miLoadConfFromFile");
    miLoadDefaultConf = named(pmReadConf->addAction(QStringLiteral("Записать конфигурацию по умолчанию")),
                              "miLoadDefaultConf");
    bntLoadConfFromFile->setMenu(pmReadConf);
    // Indexes 0 and 1 put both buttons ahead of anything the row already holds, with save first.
    filesRow.insertWidget(0, bntSaveConfIntoFile);
    filesRow.insertWidget(1, bntLoadConfFromFile);
}
