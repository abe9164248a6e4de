/*
 * Saves the connected reader's configuration to a file, and loads a configuration into the reader
 * from a file, from an operation-history record or from the factory default. Each load turns its
 * text into a ConfigurationPlan against the main record, asks or informs the user, and writes
 * every block through the context. writeRecorded puts the proposed changes and the write's outcome
 * into a WindowHistory entry; after a successful write the pages are refilled from the reader. The
 * buttons and menu stand on the parameter pages, so they are wired only once those pages exist,
 * each handler wrapped in Guarded.
 */
#include "configfiles/ConfigFilesController.h"

#include "base/AppPaths.h"
#include "base/Files.h"
#include "config/ConfigFileFamily.h"
#include "config/ConfigurationFile.h"
#include "context/ConfigurationPlan.h"
#include "context/ReaderContext.h"
#include "context/WrittenBlocks.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Report.h"
#include "history/WindowHistory.h"
#include "seams/Guarded.h"
#include "widgets/BusyCursor.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {
const QString ToolTitle = QStringLiteral("Утилита настройки");
const QString LoadedAndWritten = QStringLiteral("Конфигурация успешно считана и записана в считыватель!");
const QString DefaultWritten = QStringLiteral("Конфигурация по умолчанию успешно записана в считыватель!");

// The details of a question: a warning line above the changes.
QString withWarning(const QString& warning, const QString& details) {
    // With no warning the details stand alone, with no details the warning does, and otherwise the
    // warning takes the first line.
    if (warning.isEmpty())
        return details;
    return details.isEmpty() ? warning : warning + u'\n' + details;
}

} // namespace

TConfigFilesController::TConfigFilesController(ReaderContext& context, TPagesController& pages)
    : context_(context), pages_(pages) {
    // The buttons stand on the pages, which are built when first needed.
    if (pages_.built())
        buildView();
    else
        connect(&pages_, &TPagesController::pagesBuilt, this, &TConfigFilesController::buildView);
}

TConfigFilesController::~TConfigFilesController() = default;

QMenu* TConfigFilesController::loadMenu() const {
    return view_ ? view_->pmReadConf : nullptr;
}

void TConfigFilesController::buildView() {
    TParameterPages& pages = pages_.view();
    view_ = std::make_unique<TConfigFilesView>(*pages.defaultConfRow, *pages.confFilesRow);
    connect(view_->bntSaveConfIntoFile, &QPushButton::clicked, this,
            Guarded([this] { bntSaveConfIntoFileClick(); }));
    connect(view_->btSaveDefaultConf, &QPushButton::clicked, this,
            Guarded([this] { btSaveDefaultConfClick(); }));
    connect(view_->miLoadConfFromFile, &QAction::triggered, this,
            Guarded([this] { bntLoadConfFromFileClick(); }));
    connect(view_->miLoadDefaultConf, &QAction::triggered, this,
            Guarded([this] { miLoadDefaultConfClick(); }));
    connect(view_->pmReadConf, &QMenu::aboutToShow, this, Guarded([this] { pmReadConfPopup(); }));
}

TConfigFilesController::RecordedWrite TConfigFilesController::writeRecorded(WindowHistory& history,
                                                                            const TQRReader& proposed,
                                                                            const QString& success,
                                                                            const QString& failure) {
    // The proposed changes go into the history before the write, and the commit after it records
    // the outcome and the record as the context holds it then.
    history.setChanges(proposed);
    WrittenBlocks blocks;
    const Outcome written = context_.Write(BlockGroup::All, proposed, &blocks);
    // Details of the written blocks are built only on failure; a success returns an empty string.
    const QString details = written ? QString() : WrittenBlocksText(blocks);
    history.commit(written, context_.QRReader(),
                   written ? success : MessageLines({written.text, failure, details}));
    return {written, details};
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
    // The existence check and the question use the adjusted name, so they concern the file that is
    // actually written.
    const QString target = ConfigTargetFileName(chosen);
    if (QFileInfo::exists(target) &&
        AskUser(QStringLiteral("Файл ") + QuotedFileName(target) +
                    QStringLiteral(" существует!\r\nЗаменить?"),
                QStringLiteral("Подтверждение"), MsgStyle::AskWarning) != MsgResult::Yes)
        return;
    // The main record holds what the reader was last known to hold, writes included.
    record = context_.QRReader();
    QString text;
    // A failed export returns with no message here.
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
    // Without a main record, or while another operation runs, it returns the matching failure kind
    // at once and shows nothing.
    if (!context_.QRReader())
        return Outcome::Quiet(FailureKind::NoReader);
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    ConfigurationPlan plan;
    // A plan that cannot be made from the file goes back to the caller as the outcome.
    if (const Outcome planned = PlanConfigurationFile(context_, FileName, plan); !Reported(planned))
        return planned;
    // A file of the other card family is the technician's call, but never a silent one.
    QString mismatch = ConfigFileFamilyMismatch(FileName, context_.QRReader()->FReaderModel);
    if (!mismatch.isEmpty())
        mismatch = QStringLiteral("Внимание! ") + mismatch;
    WindowHistory history(HistoryOperation::Load, context_.QRReader());
    // The file's name goes into the history entry along with the operation.
    history.entry().setFile(FileName);
    return writePlan(plan, history, mismatch);
}

Outcome TConfigFilesController::RestoreConfiguration(const HistoryRecord& record) {
    if (!context_.QRReader())
        return Outcome::Quiet(FailureKind::NoReader);
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    ConfigurationPlan plan;
    // An empty snapshot or one that cannot be planned gives a single error naming the record's
    // number, and an Input failure.
    if (record.configBefore.isEmpty() ||
        !PlanConfigurationText(*context_.QRReader(), record.configBefore, plan)) {
        ShowError(QStringLiteral("В записи №%1 журнала операций нет конфигурации считывателя до операции!")
                      .arg(record.id),
                  QStringLiteral("Ошибка!"));
        return Outcome::Quiet(FailureKind::Input);
    }
    WindowHistory history(HistoryOperation::Restore, context_.QRReader());
    return writePlan(plan, history, QString());
}

// The load's questions and write, for a file and for a configuration the history kept alike; a
// warning goes above the question's details.
Outcome TConfigFilesController::writePlan(const ConfigurationPlan& plan, WindowHistory& history,
                                          const QString& mismatch) {
    // When the plan changes nothing, No counts as success, since the reader already holds that
    // configuration.
    if (plan.identical) {
        if (AskUser(QStringLiteral("Конфигурация в файле и в считываетеле идентичны! Перезаписать "
                                   "конфигурацию в считывателе?"),
                    ToolTitle, MsgStyle::AskQuestion, mismatch) != MsgResult::Yes)
            return Outcome::Success();
        const auto [written, details] =
            writeRecorded(history, plan.proposed, LoadedAndWritten, ConfigurationImportFailed + u'!');
        if (!Reported(written)) {
            ShowError(ConfigurationImportFailed + u'!', QStringLiteral("Ошибка!"), details);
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
        const auto [written, details] =
            writeRecorded(history, plan.proposed, LoadedAndWritten, ConfigurationImportFailed);
        if (!Reported(written)) {
            ShowError(ConfigurationImportFailed, QStringLiteral("Ошибка!"), details);
            return written;
        }
        // The pages are refilled from the reader only after a successful write.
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
    // Runs on both branches, after the pages have been filled from either source.
    pages_.edtRSAddressChange();
    return result;
}

// The default's text comes from ReadFactoryDefault and, unlike a file load, is written without a
// question.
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
        // The plan's refusal goes in as the error's details.
        ShowError(DefaultConfigurationImportFailed, QStringLiteral("Ошибка!"), plan.refusal);
        return Outcome::Quiet(FailureKind::Input);
    }
    // What the default changed, told once it is in the reader.
    const QString changes = PlanDetails(*record, plan);
    WindowHistory history(HistoryOperation::Default, record);
    // The history names the default file as the default configuration folder plus the record's
    // default file name.
    history.entry().setFile(context_.DefConfDir() + record->DefaultConfFileName());
    const auto [written, details] =
        writeRecorded(history, plan.proposed, DefaultWritten, ConfigurationImportFailed + u'!');
    if (!Reported(written)) {
        ShowError(ConfigurationImportFailed + u'!', QStringLiteral("Ошибка!"), details);
        return written;
    }
    pages_.FillControlsFromReader(BlockGroup::All, true);
    // The changes were computed against the record before the write and are shown as the message's
    // details.
    ShowInfo(DefaultWritten, QStringLiteral("Информация"), changes);
    return Outcome::Success();
}

void TConfigFilesController::btSaveDefaultConfClick() {
    // A connected window always holds its main record; the record is checked all the same.
    if (!context_.Connected() || !context_.QRReader() || context_.OperationRunning())
        return;
    // The archive follows the card family of the firmware the reader runs now.
    QString firmwareName;
    // A failed read of the firmware name stops before anything is read or written.
    if (!context_.ReadFirmwareName(firmwareName)) {
        ShowError(QStringLiteral("Во время чтения версии прошивки считывателя произошла ошибка!\rПроверьте "
                                 "подключение и повторите попытку!"),
                  QStringLiteral("Ошибка!"));
        return;
    }
    QString text;
    // The factory default is read before the wait cursor is set.
    if (!Reported(ReadFactoryDefault(context_, text)))
        return;

    BusyCursor busy;
    const QString archive = context_.DefConfDir() + context_.QRReader()->DefaultConfFileName();
    // The simple blocks are read afresh first; if that fails, the failure is committed to the
    // history under the default file's name and shown, and nothing is written.
    if (const Outcome read = context_.Read(BlockGroup::Simple); !read) {
        const QString failure = QStringLiteral("Проверьте подключение считывателя и повторите попытку!");
        WindowHistory history(HistoryOperation::Default, context_.QRReader());
        history.entry().setFile(archive);
        history.commit(read, context_.QRReader(), MessageLines({read.text, failure}));
        // The cursor is restored before each message box.
        busy.restore();
        ShowError(failure, QStringLiteral("Ошибка!"));
        return;
    }
    ConfigurationPlan plan;
    if (!PlanConfigurationText(*context_.QRReader(), text, plan)) {
        busy.restore();
        ShowError(DefaultConfigurationImportFailed, QStringLiteral("Ошибка!"), plan.refusal);
        return;
    }
    // The changes are measured against the record just reread from the reader.
    const QString changes = PlanDetails(*context_.QRReader(), plan);
    WindowHistory history(HistoryOperation::Default, context_.QRReader());
    history.entry().setFile(archive);
    const QString failure =
        QStringLiteral("В процессе записи конфигурации произошла ошибка!\rПроверьте подключение "
                       "считывателя и повторите попытку.");
    const auto [written, details] = writeRecorded(history, plan.proposed, DefaultWritten, failure);
    // The pages are refilled before the cursor is restored, and only after a successful write.
    if (written)
        pages_.FillControlsFromReader(BlockGroup::All, true);
    busy.restore();
    if (written)
        ShowInfo(DefaultWritten, QStringLiteral("Информация"), changes);
    else if (written.kind == FailureKind::Verification)
        Reported(written);
    else
        ShowError(failure, QStringLiteral("Ошибка!"), details);
}

void TConfigFilesController::pmReadConfPopup() {
    // The default item is enabled or disabled each time the menu opens, according to whether a
    // factory default is available; nothing changes without a record or a view.
    if (context_.QRReader() && view_)
        view_->miLoadDefaultConf->setEnabled(FactoryDefaultAvailable(context_));
}
