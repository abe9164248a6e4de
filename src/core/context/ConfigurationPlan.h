#pragma once

#include "base/Outcome.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <QString>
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
    // Values of the text the reader does not hold (the key backlight of a 12-byte device
    // block): left out of the plan, so that what is listed as changed is what the reader gets.
    std::vector<const ReaderValue*> leftOut;
    // Why a text was refused: the key, the value and what is accepted.
    QString refusal;
};

// The plan of a configuration file: a missing file is a warning, a file that cannot be read or
// whose text does not import as a whole is an error naming it. Raises nothing.
Outcome PlanConfigurationFile(const ReaderContext& context, const QString& fileName, ConfigurationPlan& plan);
// The same over any record: whether a file can be used is known before a reader is there.
Outcome PlanConfigurationFile(const TQRReader& base, const QString& fileName, ConfigurationPlan& plan);
// The plan of a configuration text over the main record; the text is applied whole or not at
// all. A refused value leaves its reason in the plan's refusal.
bool PlanConfigurationText(const TQRReader& base, const QString& text, ConfigurationPlan& plan);
// The factory default of the main record's card family from the archive folder. A family
// without an archive file is a quiet failure; an archive that cannot be read says why.
Outcome ReadFactoryDefault(const ReaderContext& context, QString& text);
// True when the archive of the main record's card family is there.
bool FactoryDefaultAvailable(const ReaderContext& context);
// The configuration properties whose values differ, in the properties' order.
std::vector<const ReaderValue*> ConfigurationChanges(const TQRReader& before, const TQRReader& after);
// The changes one a line, "label: old → new" as the pages show the values; empty when nothing
// changes.
QString ConfigurationChangesText(const TQRReader& before, const TQRReader& after);
// The details of a plan: its changes, then a line for each value left out.
QString PlanDetails(const TQRReader& before, const ConfigurationPlan& plan);
