#include "context/ConfigurationPlan.h"

#include "base/AppError.h"
#include "base/Files.h"
#include "config/ConfigurationFile.h"
#include "config/DefaultConfArchive.h"
#include "context/ReaderContext.h"

#include <QFileInfo>

#include <exception>

namespace {

QString valueText(const TQRReader& record, const ConfigProperty& property) {
    return property.kind == ConfigProperty::Kind::Text ? record.*property.text
                                                       : QString::number(record.*property.integer);
}
} // namespace

bool PlanConfigurationText(const TQRReader& base, const QString& text, ConfigurationPlan& plan) {
    TQRReader scratch;
    scratch.Copy(&base);
    if (!scratch.ImportConfiguration(text))
        return false;
    plan.identical = scratch.Compare(&base);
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
        if (QFileInfo(fileName).isDir())
            return Outcome::Warning(FailureKind::Input, FolderInsteadOfFile(fileName));
        if (!QFileInfo(fileName).isFile())
            return Outcome::Warning(FailureKind::Input, QStringLiteral("Файл ") + QuotedFileName(fileName) +
                                                            QStringLiteral(" отсутствует!"));
        if (!PlanConfigurationText(base, ReadConfigurationFile(fileName), plan))
            return Outcome::Error(FailureKind::Input,
                                  QStringLiteral("В процессе чтения конфигурации из файла ") +
                                      QuotedFileName(fileName) + QStringLiteral(" произошла ошибка!"));
    } catch (const std::exception& e) {
        return Outcome::Error(FailureKind::Input,
                              ConfigurationImportFailed + QStringLiteral(": ") + ErrorText(e) + u'!');
    }
    return Outcome::Success();
}

bool FactoryDefaultAvailable(const ReaderContext& context) {
    const TQRReader* record = context.QRReader();
    return record && QFileInfo(context.DefConfDir() + record->DefaultConfFileName()).isFile();
}

Outcome ReadFactoryDefault(const ReaderContext& context, QString& text) {
    text.clear();
    if (!FactoryDefaultAvailable(context))
        return Outcome::Quiet(FailureKind::Input);
    return ReadDefaultConfArchive(context.DefConfDir() + context.QRReader()->DefaultConfFileName(),
                                  DefaultConfArchivePassword, text);
}

std::vector<ConfigurationChange> ConfigurationChanges(const TQRReader& before, const TQRReader& after) {
    std::vector<ConfigurationChange> changes;
    for (const ConfigProperty& property : ConfigurationProperties()) {
        const QString old = valueText(before, property);
        const QString now = valueText(after, property);
        if (old != now)
            changes.push_back({&property, QString::fromLatin1(property.name), old, now});
    }
    return changes;
}

QString ConfigurationChangesText(const TQRReader& before, const TQRReader& after,
                                 const ShownConfigValue& shown) {
    QStringList lines;
    for (const ConfigurationChange& change : ConfigurationChanges(before, after)) {
        const QString old = shown ? shown(*change.property, before) : change.before;
        const QString now = shown ? shown(*change.property, after) : change.after;
        lines << QString::fromUtf8(change.property->label) + QStringLiteral(": ") + old +
                     QStringLiteral(" → ") + now;
    }
    return lines.join(u'\n');
}
