// kavroqr-cli's set and a configuration file take exactly what the developer pages offer: the
// catalogue's settable values against the pages' own controls.
#include "config/ReaderCatalogue.h"
#include "pages/PagesHarness.h"

class PageOffers : public PagesHarness {};

TEST_F(PageOffers, MatchWhatTheCatalogueAccepts) {
    pages().rebuildCodedLists(modeDeveloper);
    std::set<const ReaderValue*> shown;
    for (const PageDescription* page : {&pages().Device, &pages().Wiegand, &pages().QR, &pages().Card}) {
        for (const ControlBinding& binding : page->controls) {
            const auto* text = qobject_cast<QLineEdit*>(binding.control);
            if (text && text->isReadOnly()) {
                EXPECT_FALSE(IsSettable(*binding.value)) << binding.value->name << " is display only";
                continue;
            }
            SCOPED_TRACE(binding.control->objectName().toStdString());
            const ReaderValue& value = *binding.value;
            ASSERT_TRUE(IsSettable(value)) << "an editable control for a value set refuses";
            EXPECT_EQ(value.block, page->group) << "a page writes the blocks of its group";
            shown.insert(&value);

            // What the control can hold, each number the page offers, nothing else.
            std::vector<int> offered;
            if (auto* number = qobject_cast<QSpinBox*>(binding.control)) {
                for (int n = number->minimum(); n <= number->maximum(); ++n)
                    offered.push_back(n);
            } else if (qobject_cast<QCheckBox*>(binding.control)) {
                offered = {0, 1};
            } else if (text) {
                offered = {0, 255}; // the RS485 address: a text checked against its range
                EXPECT_EQ(value.low, 0);
                EXPECT_EQ(value.high, 255);
                continue;
            } else if (auto* list = qobject_cast<QComboBox*>(binding.control)) {
                for (int i = 0; i < list->count(); ++i) {
                    const int item = binding.kind == BindingKind::Coded ? list->itemData(i).toInt() : i;
                    offered.push_back(item);
                    QString refusal;
                    EXPECT_EQ(ParseSettableValue(value, list->itemText(i), refusal), item)
                        << "set takes the item's text too: " << list->itemText(i).toStdString();
                }
            }
            for (int n = -1; n <= 256; ++n) {
                const bool onPage = std::find(offered.begin(), offered.end(), n) != offered.end();
                QString refusal;
                EXPECT_EQ(ParseSettableValue(value, QString::number(n), refusal).has_value(), onPage) << n;
                EXPECT_EQ(Offers(value, n), onPage) << n;
            }
        }
    }
    EXPECT_EQ(shown.size(), SettableValues().size()) << "every settable value has its control";
}

// In the simple mode the Wiegand lists offer three formats; a file may still carry any of the
// developer pages' seven.
TEST_F(PageOffers, TheSimpleModeOffersThreeWiegandFormats) {
    pages().rebuildCodedLists(modeSimple);
    for (QComboBox* list : {pages().cmbWiegandFormat, pages().cmbWiegandFormat2}) {
        std::vector<int> codes;
        for (int i = 0; i < list->count(); ++i)
            codes.push_back(list->itemData(i).toInt());
        EXPECT_EQ(codes, (std::vector<int>{26, 34, 44}));
    }
    EXPECT_TRUE(Offers(*FindReaderValue("WiegandFormat"), 42));
}
