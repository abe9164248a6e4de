/*
 * Builds and describes configuration plans. A configuration text is imported into a scratch copy
 * of the main record; values the reader does not carry are set back to the base and listed as left
 * out, and the scratch is then laid over the base record. File plans check the path first and turn
 * a refusal or a raised error into an Outcome. The change listings compare the configuration
 * properties one by one between two records, and PlanDetails joins those changes to a line for
 * each left-out value.
 */
#include "context/ConfigurationPlan.h"

#include "base/AppError.h"
#include "base/Files.h"
#include "config/ConfigurationFile.h"
#include "config/DefaultConfArchive.h"
#include "context/ReaderContext.h"

#include <QFileInfo>

#include <exception>

bool PlanConfigurationText(const TQRReader& base, const QString& text, ConfigurationPlan& plan) {
    // Importing into a copy leaves base untouched when the text is refused part way. Starting the
    // copy from base means a key the text lacks keeps the reader's value.
    TQRReader scratch;
    scratch.Copy(&base);
    // Both results are cleared first, so a reused plan holds only this text's outcome.
    plan.leftOut.clear();
    plan.refusal.clear();
    if (!scratch.ImportConfiguration(text, &plan.refusal))
        return false;
    // A value is left out only when the base does not carry it and the text actually changed it.
    // Restoring the base's number keeps it out of the identical test below and out of the proposed
    // record.
    for (const ReaderValue* value : ConfigurationProperties())
        if (!Carries(*value, base) && value->number(scratch) != value->number(base)) {
            value->setNumber(scratch, value->number(base));
            plan.leftOut.push_back(value);
        }
    plan.identical = scratch.Compare(&base);
    // proposed first takes the whole base, then Copy lays the scratch's values over it, so
    // whatever Copy does not carry stays as the base holds it.
    plan.proposed = base;
    plan.proposed.Copy(&scratch);
    return true;
}

Outcome PlanConfigurationFile(const ReaderContext& context, const QString& fileName,
                              ConfigurationPlan& plan) {
    const TQRReader* record = context.QRReader();
    if (!record)
        return Outcome::Quiet(FailureKind::NoReader);
    return PlanConfigurationFile(*record, fileName, plan);
}

Outcome PlanConfigurationFile(const TQRReader& base, const QString& fileName, ConfigurationPlan& plan) {
    try {
        // The folder test comes before the file test, so a folder gets its own message rather than
        // "missing".
        if (QFileInfo(fileName).isDir())
            return Outcome::Warning(FailureKind::Input, FolderInsteadOfFile(fileName));
        if (!QFileInfo(fileName).isFile())
            return Outcome::Warning(FailureKind::Input, QStringLiteral("Файл ") + QuotedFileName(fileName) +
                                                            QStringLiteral(" отсутствует!"));
        // False means the import refused a value. The reason left in plan.refusal goes into the
        // outcome's details.
        if (!PlanConfigurationText(base, ReadConfigurationFile(fileName), plan)) {
            Outcome refused = Outcome::Error(
                FailureKind::Input, QStringLiteral("В процессе чтения конфигурации из файла ") +
                                        QuotedFileName(fileName) + QStringLiteral(" произошла ошибка!"));
            refused.details = plan.refusal;
            return refused;
        }
    } catch (const std::exception& e) {
        return Outcome::Error(FailureKind::Input,
                              ConfigurationImportFailed + QStringLiteral(": ") + ErrorText(e) + u'!');
    }
    return Outcome::Success();
}

bool FactoryDefaultAvailable(const ReaderContext& context) {
    const TQRReader* record = context.QRReader();
    // A missing record gives false, so ReadFactoryDefault dereferences QRReader() only when a
    // record exists.
    return record && QFileInfo(context.DefConfDir() + record->DefaultConfFileName()).isFile();
}

Outcome ReadFactoryDefault(const ReaderContext& context, QString& text) {
    text.clear();
    if (!FactoryDefaultAvailable(context))
        return Outcome::Quiet(FailureKind::Input);
    return ReadDefaultConfArchive(context.DefConfDir() + context.QRReader()->DefaultConfFileName(),
                                  DefaultConfArchivePassword, text);
}

std::vector<const ReaderValue*> ConfigurationChanges(const TQRReader& before, const TQRReader& after) {
    std::vector<const ReaderValue*> changes;
    for (const ReaderValue* value : ConfigurationProperties())
        if (value->isText() ? value->text(before) != value->text(after)
                            : value->number(before) != value->number(after))
            changes.push_back(value);
    return changes;
}

QString ConfigurationChangesText(const TQRReader& before, const TQRReader& after) {
    QStringList lines;
    for (const ReaderValue* value : ConfigurationChanges(before, after))
        lines << QString::fromUtf8(value->label) + QStringLiteral(": ") + ShownValue(*value, before) +
                     QStringLiteral(" → ") + ShownValue(*value, after);
    return lines.join(u'\n');
}

QString PlanDetails(const TQRReader& before, const ConfigurationPlan& plan) {
    QStringList lines;
    if (const QString changes = ConfigurationChangesText(before, plan.proposed); !changes.isEmpty())
        lines << changes;
    for (const ReaderValue* value : plan.leftOut)
        lines << NotCarriedText(*value, before, true);
    return lines.join(u'\n');
}
