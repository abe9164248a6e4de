#include "shell/QtDialogs.h"

#include "shell/PasswordDialog.h"
#include "widgets/FileColumnsInRussian.h"
#include "widgets/ScreenRoom.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QTreeView>

int QtDialogs::showMessage(const QString& text, const QString& title, int style, const QString& details) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    // Texts carry "\r" line breaks of their own; the box wants "\n". Plain text always: a file
    // name or an error message that looks like markup would otherwise lose its line breaks.
    QString shown = text;
    shown.replace("\r\n", "\n").replace('\r', '\n');
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.setDetailedText(details);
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
        result << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return result.join(";;");
}

namespace {
// The dialog filters by the patterns and shows the labels as they are written.
const QFileDialog::Options LabelsOnly = QFileDialog::HideNameFilterDetails;

// Qt's own dialog, not the desktop's, so that it speaks Russian on any system: Qt's Russian
// texts, a Russian locale, the file list's columns in Russian and wide enough for their values.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start,
                      const QString& filter, QFileDialog::Options options) {
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    dialog.setProxyModel(new FileColumnsInRussian(&dialog));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Roomy where the screen allows.
    dialog.resize(
        dialog.sizeHint().expandedTo(QSize(760, 460)).boundedTo(ScreenRoom(parent ? *parent : dialog)));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
} // namespace

QString QtDialogs::openFile(const FileDialogRequest& request) {
    return runFileDialog(parent_, QFileDialog::AcceptOpen, request.folder, toQtFilter(request.filter),
                         LabelsOnly);
}

QString QtDialogs::saveFile(const FileDialogRequest& request) {
    QString start = request.folder;
    if (!request.proposed.isEmpty())
        start = QDir(request.folder).filePath(request.proposed);
    // The program asks about replacing a file itself.
    return runFileDialog(parent_, QFileDialog::AcceptSave, start, toQtFilter(request.filter),
                         LabelsOnly | QFileDialog::DontConfirmOverwrite);
}
