#pragma once

#include "dialogs/Dialogs.h"

class QTranslator;
class QWidget;

// The dialogs a person sees: modal on the main window, standard buttons in Russian.
class QtDialogs : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    std::optional<QString> password(const QString& title, const QString& instruction) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

    // "Label|*.a|..." pairs to the file dialog's own filter form, "Label (*.a);;...".
    static QString toQtFilter(const QString& filter);
    // Loads Qt's own Russian texts of the standard buttons; false when they are not installed.
    static bool loadButtonTexts(QTranslator& translator);

protected:
    int showMessage(const QString& text, const QString& title, int style, const QString& details) override;

private:
    QWidget* parent_ = nullptr;
};
