#pragma once

#include "dialogs/Dialogs.h"

class QTranslator;
class QWidget;

// The dialogs a person sees: modal on the main window, standard buttons in Russian.
class QtDialogs : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    int message(const QString& text, const QString& title, int style) override;
    std::optional<QString> password(const QString& title, const QString& instruction) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

    // "Description (*.a)|*.a|..." to the file dialog's own filter form.
    static QString toQtFilter(const QString& filter);
    // Loads Qt's own Russian texts of the standard buttons; false when they are not installed.
    static bool loadButtonTexts(QTranslator& translator);

private:
    QWidget* parent_ = nullptr;
};
