// kavroqr-cli's set takes exactly what the developer pages offer: the core's table of settable
// values against the pages' own controls.
#include "config/ReaderFields.h"
#include "pages/PagesHarness.h"

namespace {
// Two fields match only when the settable entry's variant holds the same alternative as the
// binding's field and the two members compare equal; a different alternative gives a null get_if
// result and so false, not an exception.
bool sameField(const SettableField& settable, const RecordField& field) {
    return std::visit(
        [&field](auto member) {
            const auto* other = std::get_if<decltype(member)>(&field);
            return other && *other == member;
        },
        settable.member);
}
} // namespace

class SettableValues : public PagesHarness {};

TEST_F(SettableValues, MatchTheRangesAndListsOfTheDeveloperPages) {
    pages().rebuildCodedLists(modeDeveloper);
    int editable = 0;
    for (const PageDescription* page : {&pages().Device, &pages().Wiegand, &pages().QR, &pages().Card}) {
        for (const ControlBinding& binding : page->controls) {
            const auto* text = qobject_cast<QLineEdit*>(binding.control);
            if (text && text->isReadOnly())
                continue; // display only
            ++editable;
            SCOPED_TRACE(binding.control->objectName().toStdString());
            // If several settable entries match the binding, the last one found is kept; if none
            // matches, the ASSERT ends the test at this control.
            const SettableField* found = nullptr;
            for (const SettableField& settable : SettableFields())
                if (sameField(settable, binding.field))
                    found = &settable;
            ASSERT_NE(found, nullptr) << "an editable control without a settable entry";

            // A spin box must have no choice list, and its minimum and maximum must equal the
            // entry's low and high exactly, so widening one side alone fails here.
            if (auto* number = qobject_cast<QSpinBox*>(binding.control)) {
                EXPECT_TRUE(found->choices.empty());
                EXPECT_EQ(found->low, number->minimum());
                EXPECT_EQ(found->high, number->maximum());
            } else if (qobject_cast<QCheckBox*>(binding.control)) {
                EXPECT_TRUE(found->choices.empty());
                EXPECT_EQ(found->low, 0);
                EXPECT_EQ(found->high, 1);
            } else if (text) {
                // The RS485 address fills one block byte.
                EXPECT_EQ(found->low, 0);
                EXPECT_EQ(found->high, 255);
            } else if (auto* list = qobject_cast<QComboBox*>(binding.control)) {
                std::vector<std::pair<int, QString>> offered;
                for (int i = 0; i < list->count(); ++i)
                    offered.emplace_back(binding.kind == BindingKind::Coded ? list->itemData(i).toInt() : i,
                                         list->itemText(i));
                // Without choices, the table side lists every number from low to high with its
                // decimal text, so an entry 0..2 must match items 0, 1, 2 shown as "0", "1", "2";
                // coded bindings compare item data, others the item index.
                std::vector<std::pair<int, QString>> table;
                if (found->choices.empty())
                    for (int value = found->low; value <= found->high; ++value)
                        table.emplace_back(value, QString::number(value));
                for (const ValueChoice& choice : found->choices)
                    table.emplace_back(choice.value, QString::fromUtf8(choice.text));
                EXPECT_EQ(table, offered);
            } else {
                ADD_FAILURE() << "a control of an unexpected kind";
            }
        }
    }
    // The count of editable controls must equal the table's size; together with the lookup above,
    // this catches a table entry that no control reaches.
    EXPECT_EQ(editable, int(SettableFields().size())) << "every settable value has its control";
}
