#include "shell/QtDialogs.h"

#include "shell/PasswordDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

int QtDialogs::message(const QString& text, const QString& title, int style) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    // Texts carry "\r" line breaks of their own; the box wants "\n". Plain text always: a file
    // name or an error message that looks like markup would otherwise lose its line breaks.
    QString shown = text;
    shown.replace("\r\n", "\n").replace('\r', '\n');
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (style & 0xF0) {
    case MsgStyle::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgStyle::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgStyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if ((style & 0xF) == MsgStyle::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgResult::Ok;
}

std::optional<QString> QtDialogs::password(const QString& title, const QString& instruction) {
    PasswordDialog dialog(title, instruction, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

bool QtDialogs::loadButtonTexts(QTranslator& translator) {
    return translator.load(QLocale(QLocale::Russian), "qtbase", "_",
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString QtDialogs::toQtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i];
    return result.join(";;");
}

QString QtDialogs::openFile(const FileDialogRequest& request) {
    return QFileDialog::getOpenFileName(parent_, QString(), request.folder, toQtFilter(request.filter));
}

QString QtDialogs::saveFile(const FileDialogRequest& request) {
    QString start = request.folder;
    if (!request.proposed.isEmpty())
        start = QDir(request.folder).filePath(request.proposed);
    // The program asks about replacing a file itself.
    return QFileDialog::getSaveFileName(parent_, QString(), start, toQtFilter(request.filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}
