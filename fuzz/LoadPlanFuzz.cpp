// A configuration load end to end on the virtual reader: whatever the file says and whichever
// reader model holds it, the changes the load lists are exactly the changes the reader gets,
// value by value, and a value the reader does not hold is neither listed nor written.
#include "FuzzSupport.h"
#include "ReaderModel.h"
#include "VirtualReader.h"
#include "config/ConfigurationText.h"
#include "config/ReaderCatalogue.h"
#include "context/ConfigurationPlan.h"
#include "context/ReaderContext.h"
#include "reader/CardBlock.h"
#include "reader/ConnectionBlock.h"
#include "reader/DeviceBlock.h"
#include "reader/QRBlock.h"
#include "reader/ReaderLink.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
const char* const Models[] = {"Kavro-QR-VKE-1.0.3", "Kavro-QR-VE-1.0.3", "Kavro-QR-HKM-2.0.1",
                              "Kavro-QR-HM-2.0.1"};

std::span<const std::uint8_t> bytesOf(const QByteArray& block) {
    return {reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size())};
}

// What the reader holds now, as a connect would read it into the record.
TQRReader held(const TQRReader& identity) {
    TQRReader record = identity;
    auto& blocks = sim::reader().blocks;
    DeviceBlock::Decode(bytesOf(blocks.at(131)), record);
    ConnectionBlock::Decode(bytesOf(blocks.at(129)), record);
    QRBlock::Decode(bytesOf(blocks.at(130)), record);
    CardBlock::Decode(bytesOf(blocks.at(128)), record);
    return record;
}

// A text of configuration members: keys of the property set with values the pages offer or
// values around them; now and then the rest of the input as raw text.
QString configurationText(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return ConfigurationTextFromBytes(fuzz::bytes(input, input.remaining_bytes()));
    const auto properties = ConfigurationProperties();
    QString text = QStringLiteral("{");
    const int members = input.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < members; ++i) {
        const ReaderValue& value =
            *properties[input.ConsumeIntegralInRange<std::size_t>(0, properties.size() - 1)];
        if (i > 0)
            text += u',';
        text += u'"' + QLatin1String(value.name) + QStringLiteral("\":");
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0: { // one the page offers (a product key: the maker mark)
            if (value.isText()) {
                text += input.ConsumeBool() ? QStringLiteral("\"QUARN\"") : QStringLiteral("\"quarn\"");
                break;
            }
            const std::vector<ShownItem> offered = OfferedItems(value);
            text += QString::number(
                offered[input.ConsumeIntegralInRange<std::size_t>(0, offered.size() - 1)].value);
            break;
        }
        case 1:
            text += QString::number(input.ConsumeIntegralInRange(-2, 300));
            break;
        case 2:
            text += u'"' + QString::number(input.ConsumeIntegralInRange(0, 70)) + u'"';
            break;
        default: {
            const QByteArray raw = fuzz::bytes(input, input.ConsumeIntegralInRange<std::size_t>(0, 9));
            text += u'"' + QString::fromLatin1(raw).remove(u'"').remove(u'\\') + u'"';
            break;
        }
        }
    }
    return text + u'}';
}
} // namespace

// The connect asks for the program's folder (the default archives' place), which needs the
// application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    FuzzedDataProvider input(data, size);
    sim::reader().reset();
    const QString model = QString::fromLatin1(Models[input.ConsumeIntegralInRange(0, 3)]);
    sim::reader().firmwareName = model;
    sim::reader().blocks = sim::model::defaultBlocks(model);

    ReaderContext context(std::make_unique<ReaderLink>(sim::linkFunctions()));
    FUZZ_CHECK(context.Connect().ok());
    const TQRReader before = *context.QRReader();

    ConfigurationPlan plan;
    if (!PlanConfigurationText(before, configurationText(input), plan))
        return 0;
    const std::vector<const ReaderValue*> listed = ConfigurationChanges(before, plan.proposed);
    FUZZ_CHECK(plan.identical == listed.empty());
    for (const ReaderValue* value : listed)
        FUZZ_CHECK(Carries(*value, before));
    FUZZ_CHECK(context.Write(BlockGroup::All, plan.proposed).ok());

    const TQRReader after = held(before);
    for (const ReaderValue* value : ConfigurationProperties()) {
        const bool isListed = std::find(listed.begin(), listed.end(), value) != listed.end();
        const bool changed = value->isText() ? value->text(after) != value->text(before)
                                             : value->number(after) != value->number(before);
        if (changed != isListed ||
            (isListed && ShownValue(*value, after) != ShownValue(*value, plan.proposed))) {
            std::fprintf(stderr, "%s: listed %d, reader %s -> %s, plan %s\n", value->name, int(isListed),
                         qPrintable(PrintedValue(*value, before)), qPrintable(PrintedValue(*value, after)),
                         qPrintable(PrintedValue(*value, plan.proposed)));
            FUZZ_CHECK(false);
        }
    }
    // The main record is what the reader holds, and the reader stays admissible.
    FUZZ_CHECK(context.QRReader()->Compare(&after));
    context.Disconnect();
    FUZZ_CHECK(context.Connect().ok());
    return 0;
}
