#include "configfiles/ConfigFilesController.h"

#include "base/AppPaths.h"
#include "base/Files.h"
#include "config/ConfigFileFamily.h"
#include "config/ConfigurationFile.h"
#include "context/ConfigurationPlan.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Report.h"
#include "shell/Guarded.h"
#include "widgets/BusyCursor.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString ToolTitle = QStringLiteral("Утилита настройки");
const QString LoadedAndWritten = QStringLiteral("Конфигурация успешно считана и записана в считыватель!");
const QString DefaultWritten = QStringLiteral("Конфигурация по умолчанию успешно записана в считыватель!");

// The details of a question: a warning line above the changes.
QString withWarning(const QString& warning, const QString& details) {
    if (warning.isEmpty())
        return details;
    return details.isEmpty() ? warning : warning + u'\n' + details;
}

} // namespace

TConfigFilesController::TConfigFilesController(ReaderContext& context, TPagesController& pages)
    : context_(context), pages_(pages) {
    // The buttons sit on the pages, which are built when first needed.
    if (pages_.built())
        connectButtons();
    else
        connect(&pages_, &TPagesController::pagesBuilt, this, &TConfigFilesController::connectButtons);
}

void TConfigFilesController::connectButtons() {
    const ConfigFileButtons view = pages_.configFileButtons();
    connect(&view.bntSaveConfIntoFile, &QPushButton::clicked, this,
            Guarded([this] { bntSaveConfIntoFileClick(); }));
    connect(&view.btSaveDefaultConf, &QPushButton::clicked, this,
            Guarded([this] { btSaveDefaultConfClick(); }));
    connect(&view.miLoadConfFromFile, &QAction::triggered, this,
            Guarded([this] { bntLoadConfFromFileClick(); }));
    connect(&view.miLoadDefaultConf, &QAction::triggered, this,
            Guarded([this] { miLoadDefaultConfClick(); }));
    connect(&view.pmReadConf, &QMenu::aboutToShow, this, Guarded([this] { pmReadConfPopup(); }));
}

void TConfigFilesController::bntSaveConfIntoFileClick() {
    const TQRReader* record = context_.QRReader();
    if (!context_.Connected() || !record)
        return;
    const QString chosen = Dialogs::current().saveFile(
        {AppPaths::programDir(), QString(),
         ProposedConfigFileName(QDateTime::currentDateTime(), record->FReaderModel)});
    if (chosen.isEmpty())
        return;
    const QString target = ConfigTargetFileName(chosen);
    if (QFileInfo::exists(target) &&
        AskUser(QStringLiteral("Файл ") + QuotedFileName(target) +
                    QStringLiteral(" существует!\r\nЗаменить?"),
                QStringLiteral("Подтверждение"), MsgStyle::AskWarning) != MsgResult::Yes)
        return;
    // The main record holds what the reader was last known to hold, writes included.
    record = context_.QRReader();
    QString text;
    if (!record || !record->ExportConfiguration(text))
        return;
    // Replaces the old file atomically; a failed write leaves it as it was and reaches the
    // general error box with a message naming the file.
    SaveConfigurationFile(target, text);
    ShowInfo(QStringLiteral("Экспорт успешно завершен."), QStringLiteral("Информация"));
}

void TConfigFilesController::bntLoadConfFromFileClick() {
    const TQRReader* record = context_.QRReader();
    if (!context_.Connected() || !record)
        return;
    const QString fileName = Dialogs::current().openFile(
        {AppPaths::programDir(), ConfigFileFilter(record->FReaderModel), QString()});
    if (!fileName.isEmpty())
        LoadConfFromFile(fileName);
}

Outcome TConfigFilesController::LoadConfFromFile(const QString& FileName) {
    if (!context_.QRReader())
        return Outcome::Quiet(FailureKind::NoReader);
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    ConfigurationPlan plan;
    if (const Outcome planned = PlanConfigurationFile(context_, FileName, plan); !Reported(planned))
        return planned;
    // A file of the other card family is the technician's call, but never a silent one.
    QString mismatch = ConfigFileFamilyMismatch(FileName, context_.QRReader()->FReaderModel);
    if (!mismatch.isEmpty())
        mismatch = QStringLiteral("Внимание! ") + mismatch;

    if (plan.identical) {
        if (AskUser(QStringLiteral("Конфигурация в файле и в считываетеле идентичны! Перезаписать "
                                   "конфигурацию в считывателе?"),
                    ToolTitle, MsgStyle::AskQuestion, mismatch) != MsgResult::Yes)
            return Outcome::Success();
        if (const Outcome written = context_.Write(BlockGroup::All, plan.proposed); !Reported(written)) {
            ShowError(ConfigurationImportFailed + u'!', QStringLiteral("Ошибка!"));
            return written;
        }
        ShowInfo(LoadedAndWritten, QStringLiteral("Информация"));
        return Outcome::Success();
    }

    Outcome result = Outcome::Success();
    if (AskUser(QStringLiteral("Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в "
                               "считыватель?"),
                ToolTitle, MsgStyle::AskQuestion,
                withWarning(mismatch, PlanDetails(*context_.QRReader(), plan))) == MsgResult::Yes) {
        if (const Outcome written = context_.Write(BlockGroup::All, plan.proposed); !Reported(written)) {
            ShowError(ConfigurationImportFailed, QStringLiteral("Ошибка!"));
            return written;
        }
        pages_.FillControlsFromReader(BlockGroup::All, true);
        ShowInfo(LoadedAndWritten, QStringLiteral("Информация"));
    } else {
        // The reader keeps its values; the pages show the file against the reader's snapshot,
        // so the write buttons offer themselves.
        pages_.FillControlsFrom(plan.proposed);
        ShowInfo(QStringLiteral("Конфигурация успешно считана!"), QStringLiteral("Информация"));
        // The file is on the pages but not in the reader: a run that asked for the load failed.
        result = Outcome::Quiet(FailureKind::Cancelled);
    }
    pages_.edtRSAddressChange();
    return result;
}

Outcome TConfigFilesController::miLoadDefaultConfClick() {
    const TQRReader* record = context_.QRReader();
    if (!record)
        return Outcome::Quiet(FailureKind::NoReader);
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    QString text;
    if (const Outcome read = ReadFactoryDefault(context_, text); !Reported(read))
        return read;
    ConfigurationPlan plan;
    if (!PlanConfigurationText(*record, text, plan)) {
        ShowError(DefaultConfigurationImportFailed, QStringLiteral("Ошибка!"), plan.refusal);
        return Outcome::Quiet(FailureKind::Input);
    }
    // What the default changed, told once it is in the reader.
    const QString changes = PlanDetails(*record, plan);
    if (const Outcome written = context_.Write(BlockGroup::All, plan.proposed); !Reported(written)) {
        ShowError(ConfigurationImportFailed + u'!', QStringLiteral("Ошибка!"));
        return written;
    }
    pages_.FillControlsFromReader(BlockGroup::All, true);
    ShowInfo(DefaultWritten, QStringLiteral("Информация"), changes);
    return Outcome::Success();
}

void TConfigFilesController::btSaveDefaultConfClick() {
    // A connected window always holds its main record; the record is checked all the same.
    if (!context_.Connected() || !context_.QRReader() || context_.OperationRunning())
        return;
    // The archive follows the card family of the firmware the reader runs now.
    QString firmwareName;
    if (!context_.ReadFirmwareName(firmwareName)) {
        ShowError(QStringLiteral("Во время чтения версии прошивки считывателя произошла ошибка!\rПроверьте "
                                 "подключение и повторите попытку!"),
                  QStringLiteral("Ошибка!"));
        return;
    }
    QString text;
    if (!Reported(ReadFactoryDefault(context_, text)))
        return;

    BusyCursor busy;
    if (!context_.Read(BlockGroup::Simple)) {
        busy.restore();
        ShowError(QStringLiteral("Проверьте подключение считывателя и повторите попытку!"),
                  QStringLiteral("Ошибка!"));
        return;
    }
    ConfigurationPlan plan;
    if (!PlanConfigurationText(*context_.QRReader(), text, plan)) {
        busy.restore();
        ShowError(DefaultConfigurationImportFailed, QStringLiteral("Ошибка!"), plan.refusal);
        return;
    }
    const QString changes = PlanDetails(*context_.QRReader(), plan);
    const bool written = bool(context_.Write(BlockGroup::All, plan.proposed));
    if (written)
        pages_.FillControlsFromReader(BlockGroup::All, true);
    busy.restore();
    if (written)
        ShowInfo(DefaultWritten, QStringLiteral("Информация"), changes);
    else
        ShowError(QStringLiteral("В процессе записи конфигурации произошла ошибка!\rПроверьте подключение "
                                 "считывателя и повторите попытку."),
                  QStringLiteral("Ошибка!"));
}

void TConfigFilesController::pmReadConfPopup() {
    if (context_.QRReader())
        pages_.configFileButtons().miLoadDefaultConf.setEnabled(FactoryDefaultAvailable(context_));
}
