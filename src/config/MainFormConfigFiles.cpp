// The window's configuration file commands (save, load) and the factory default commands.
#include "app/MainForm.h"

#include "app/AppPaths.h"
#include "app/BusyCursor.h"
#include "app/Dialogs.h"
#include "app/Guarded.h"
#include "app/Utils.h"
#include "config/ConfigurationFile.h"
#include "config/DefaultConfArchive.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <exception>

namespace {
const QString ToolTitle = QStringLiteral("Утилита настройки");
// These messages are shared by the file-load and default-configuration commands.
const QString LoadedAndWritten = QStringLiteral("Конфигурация успешно считана и записана в считыватель!");
const QString ImportFailed = QStringLiteral("В процессе импорта конфигурации произошла ошибка");
const QString DefaultWritten = QStringLiteral("Конфигурация по умолчанию успешно записана в считыватель!");
const QString DefaultImportFailed =
    QStringLiteral("В процессе чтения конфигурации по умолчанию произошла ошибка!");

// The factory default of the record's card family; false when there is none or it cannot be
// read (the reader has shown its box then).
bool readDefaultArchive(const QString& folder, const TQRReader& record, QString& text) {
    const QString path = folder + record.DefaultConfFileName();
    // A missing archive returns false with no message. Only an archive that cannot be read shows a
    // box, and ReadDefaultConfArchive shows it.
    return QFileInfo(path).isFile() && ReadDefaultConfArchive(path, DefaultConfArchivePassword, text);
}

// Wraps a path in double quotes with the platform's separators, for use in messages.
QString quoted(const QString& fileName) {
    return u'"' + QDir::toNativeSeparators(fileName) + u'"';
}

// Applies a configuration text to the record only when the whole text imports: a text that
// fails halfway must not leave the record half the reader's and half the text's.
bool importWhole(TQRReader& record, const QString& text) {
    // scratch starts as a copy of record, so keys the text lacks keep the record's values.
    TQRReader scratch;
    scratch.Copy(&record);
    if (!scratch.ImportConfiguration(text))
        return false;
    // The record changes only here, after the whole text has imported.
    record.Copy(&scratch);
    return true;
}
} // namespace

// Wires the buttons, the menu actions and the pmReadConf popup to their handlers, each wrapped in
// Guarded. A widget that is not on the form is skipped.
void TMainForm::connectConfigFileCommands() {
    const std::pair<const char*, void (TMainForm::*)()> buttons[] = {
        {"bntSaveConfIntoFile", &TMainForm::bntSaveConfIntoFileClick},
        {"bntLoadConfFromFile", &TMainForm::bntLoadConfFromFileClick},
        {"btSaveDefaultConf", &TMainForm::btSaveDefaultConfClick},
    };
    for (const auto& [name, handler] : buttons)
        if (auto* button = findChild<QAbstractButton*>(name))
            connect(button, &QAbstractButton::clicked, this,
                    Guarded([this, handler] { (this->*handler)(); }));

    // The load handler can be reached from both a button and a menu action.
    const std::pair<const char*, void (TMainForm::*)()> actions[] = {
        {"miLoadConfFromFile", &TMainForm::bntLoadConfFromFileClick},
        {"miLoadDefaultConf", &TMainForm::miLoadDefaultConfClick},
    };
    for (const auto& [name, handler] : actions)
        if (auto* action = findChild<QAction*>(name))
            connect(action, &QAction::triggered, this, Guarded([this, handler] { (this->*handler)(); }));

    // The popup sets the default entry's state each time just before it shows.
    if (auto* menu = findChild<QMenu*>("pmReadConf"))
        connect(menu, &QMenu::aboutToShow, this, Guarded([this] { pmReadConfPopup(); }));
}

// Saves the reader's current configuration to a file the user picks. The proposed name is built
// from the current time and the reader model.
void TMainForm::bntSaveConfIntoFileClick() {
    if (!Connected() || !QRReader)
        return;
    const QString chosen = Dialogs::current().saveFile(
        {AppPaths::programDir(), QString(),
         ProposedConfigFileName(QDateTime::currentDateTime(), QRReader->FReaderModel)});
    if (chosen.isEmpty())
        return;
    // The written name may differ from the one picked, so the existence check and the replace
    // question use the written name.
    const QString target = ConfigTargetFileName(chosen);
    if (QFileInfo::exists(target) &&
        AskUser(QStringLiteral("Файл ") + quoted(target) + QStringLiteral(" существует!\r\nЗаменить?"),
                QStringLiteral("Подтверждение"), MsgStyle::AskWarning) != MsgResult::Yes)
        return;
    QString text;
    // A failed export returns without a message here.
    if (!QRReader->ExportConfiguration(text))
        return;
    // Replaces the old file atomically; a failed write leaves it as it was and reaches the
    // general error box with a message naming the file.
    SaveConfigurationFile(target, text);
    ShowInfo(QStringLiteral("Экспорт успешно завершен."), QStringLiteral("Информация"));
}

void TMainForm::bntLoadConfFromFileClick() {
    if (!Connected() || !QRReader)
        return;
    const QString fileName = Dialogs::current().openFile(
        {AppPaths::programDir(), ConfigFileFilter(QRReader->FReaderModel), QString()});
    if (!fileName.isEmpty())
        LoadConfFromFile(fileName);
}

// Reads the file into a scratch record and compares it with the reader's record. If they are
// identical it offers to rewrite the same values; otherwise it takes the changes and offers to
// write them. An exception from any step ends in one error box.
void TMainForm::LoadConfFromFile(const QString& FileName) {
    if (!QRReader)
        return;
    try {
        if (!QFileInfo(FileName).isFile()) {
            ShowWarning(QStringLiteral("Файл ") + quoted(FileName) + QStringLiteral(" отсутствует!"),
                        QStringLiteral("Внимание!"));
            return;
        }
        const QString text = ReadConfigurationFile(FileName);
        // The scratch record starts with the reader's values, so that a key the file lacks
        // keeps the reader's value rather than becoming 0.
        TQRReader scratch;
        scratch.Copy(QRReader.get());
        if (!scratch.ImportConfiguration(text)) {
            ShowError(QStringLiteral("В процессе чтения конфигурации из файла ") + quoted(FileName) +
                          QStringLiteral(" произошла ошибка!"),
                      QStringLiteral("Ошибка!"));
            return;
        }

        // When the values are identical QRReader stays as it is, and the same values are sent
        // again only if the user agrees.
        if (scratch.Compare(QRReader.get())) {
            if (AskUser(QStringLiteral("Конфигурация в файле и в считываетеле идентичны! Перезаписать "
                                       "конфигурацию в считывателе?"),
                        ToolTitle, MsgStyle::AskQuestion) != MsgResult::Yes)
                return;
            if (WriteAllParams(false))
                ShowInfo(LoadedAndWritten, QStringLiteral("Информация"));
            else
                ShowError(ImportFailed + u'!', QStringLiteral("Ошибка!"));
            return;
        }

        // From here on QRReader holds the file's values, even if the user declines or the write
        // fails.
        QRReader->Copy(&scratch);
        if (AskUser(QStringLiteral("Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в "
                                   "считыватель?"),
                    ToolTitle, MsgStyle::AskQuestion) == MsgResult::Yes) {
            if (!WriteAllParams(false)) {
                ShowError(ImportFailed, QStringLiteral("Ошибка!"));
                return;
            }
            // The second argument is true after a successful write and false while the values are
            // not yet written.
            FillControlsFromReader(pgAll, true);
            ShowInfo(LoadedAndWritten, QStringLiteral("Информация"));
        } else {
            // The pages show the file against the reader's snapshot, so the write button offers itself.
            FillControlsFromReader(pgAll, false);
            ShowInfo(QStringLiteral("Конфигурация успешно считана!"), QStringLiteral("Информация"));
        }
        edtRSAddressChange();
    } catch (const std::exception& e) {
        ShowError(ImportFailed + QStringLiteral(": ") + ErrorText(e) + u'!', QStringLiteral("Ошибка!"));
    }
}

// Applies the default of the record's card family to QRReader and writes all blocks.
void TMainForm::miLoadDefaultConfClick() {
    if (!QRReader)
        return;
    QString text;
    if (!readDefaultArchive(DefConfDir, *QRReader, text))
        return;
    // importWhole leaves QRReader untouched when the text fails, so nothing is written.
    if (!importWhole(*QRReader, text)) {
        ShowError(DefaultImportFailed, QStringLiteral("Ошибка!"));
        return;
    }
    // If this write fails, QRReader already holds the default's values.
    if (WriteAllParams(false)) {
        FillControlsFromReader(pgAll, true);
        ShowInfo(DefaultWritten, QStringLiteral("Информация"));
    } else {
        ShowError(ImportFailed + u'!', QStringLiteral("Ошибка!"));
    }
}

// Reads the firmware version again to choose the archive and refreshes the device, connection and
// card blocks from the reader. It then imports the default on top of them and writes with
// WriteAllParams(true).
void TMainForm::btSaveDefaultConfClick() {
    // A connected window always holds its main record; the record is checked all the same.
    if (!Connected() || !QRReader)
        return;
    QString firmwareName;
    if (!session().ReadFirmwareVersion(firmwareName)) {
        ShowError(QStringLiteral("Во время чтения версии прошивки считывателя произошла ошибка!\rПроверьте "
                                 "подключение и повторите попытку!"),
                  QStringLiteral("Ошибка!"));
        return;
    }
    // The archive follows the card family of the firmware the reader runs now.
    QRReader->SetFirmwareVersion(firmwareName);
    QString text;
    if (!readDefaultArchive(DefConfDir, *QRReader, text))
        return;

    // The cursor is restored before each message box.
    BusyCursor busy;
    TQRReader* record = QRReader.get();
    // The reads go straight into QRReader and stop at the first failure, so a failure partway
    // leaves it with the blocks read so far.
    if (!session().ReadDeviceParams(record, true) || !session().ReadConnectionParams(record, true) ||
        !session().ReadCardParams(record, true)) {
        busy.restore();
        ShowError(QStringLiteral("Проверьте подключение считывателя и повторите попытку!"),
                  QStringLiteral("Ошибка!"));
        return;
    }
    if (!importWhole(*record, text)) {
        busy.restore();
        ShowError(DefaultImportFailed, QStringLiteral("Ошибка!"));
        return;
    }
    if (WriteAllParams(true)) {
        FillControlsFromReader(pgAll, true);
        busy.restore();
        ShowInfo(DefaultWritten, QStringLiteral("Информация"));
    } else {
        busy.restore();
        ShowError(QStringLiteral("В процессе записи конфигурации произошла ошибка!\rПроверьте подключение "
                                 "считывателя и повторите попытку."),
                  QStringLiteral("Ошибка!"));
    }
}

// Enables the default entry only when the archive for the record's card family exists in
// DefConfDir. If the entry or the record is missing, the menu is left as it is.
void TMainForm::pmReadConfPopup() {
    auto* entry = findChild<QAction*>("miLoadDefaultConf");
    if (!entry || !QRReader)
        return;
    entry->setEnabled(QFileInfo(DefConfDir + QRReader->DefaultConfFileName()).isFile());
}
