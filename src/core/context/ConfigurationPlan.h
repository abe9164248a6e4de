#pragma once

#include "base/Outcome.h"
#include "config/QRReader.h"

#include <QString>
#include <functional>
#include <vector>

class ReaderContext;

// The failure texts of loads and defaults, for every caller that reports them.
inline const QString ConfigurationImportFailed =
    QStringLiteral("В процессе импорта конфигурации произошла ошибка");
inline const QString DefaultConfigurationImportFailed =
    QStringLiteral("В процессе чтения конфигурации по умолчанию произошла ошибка!");

// A configuration about to be written: the main record with the values of a configuration
// text, so that a key the text lacks keeps the reader's value and every setting outside the
// configuration properties goes back as the reader holds it.
struct ConfigurationPlan {
    TQRReader proposed;
    // The text changes none of the configuration properties.
    bool identical = false;
};

// One configuration property the plan changes, by its key.
struct ConfigurationChange {
    const ConfigProperty* property;
    QString name;
    QString before;
    QString after;
};

// The plan of a configuration file: a missing file is a warning, a file that cannot be read or
// whose text does not import as a whole is an error naming it. Raises nothing.
Outcome PlanConfigurationFile(const ReaderContext& context, const QString& fileName, ConfigurationPlan& plan);
// The same over any record: whether a file can be used is known before a reader is there.
Outcome PlanConfigurationFile(const TQRReader& base, const QString& fileName, ConfigurationPlan& plan);
// The plan of a configuration text over the main record; the text is applied whole or not at all.
bool PlanConfigurationText(const TQRReader& base, const QString& text, ConfigurationPlan& plan);
// The factory default of the main record's card family from the archive folder. A family
// without an archive file is a quiet failure; an archive that cannot be read says why.
Outcome ReadFactoryDefault(const ReaderContext& context, QString& text);
// True when the archive of the main record's card family is there.
bool FactoryDefaultAvailable(const ReaderContext& context);
// The configuration properties whose values differ, in the properties' order.
std::vector<ConfigurationChange> ConfigurationChanges(const TQRReader& before, const TQRReader& after);
// How a value reads to the user; by default the record's value as configuration texts carry it.
using ShownConfigValue = std::function<QString(const ConfigProperty&, const TQRReader&)>;
// The changes one a line, "label: old → new"; empty when nothing changes.
QString ConfigurationChangesText(const TQRReader& before, const TQRReader& after,
                                 const ShownConfigValue& shown = {});
