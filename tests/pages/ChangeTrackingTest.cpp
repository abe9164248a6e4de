/*
 * Tests that each write button on the parameter pages is enabled only while some control of its
 * own group differs from the snapshot taken from the reader. Each test connects through
 * PagesHarness in the simple or the developer mode and reaches the page widgets through the form.
 * A parameterised suite changes one control per group with changeControl and undoes the change
 * with the closure it returns. The other tests cover independent groups, hidden controls, card
 * type boxes, key filtering in number boxes, missing snapshots, lists keyed by codes, page
 * switching while disconnected, and accessible names.
 */
#include "PagesHarness.h"

#include <QAccessible>
#include <QTest>
#include <functional>

// Adds nothing to the harness; it only gives this file's tests their own suite name.
class ChangeTracking : public PagesHarness {};

// One control of a group changed and changed back.
struct Edit {
    // Used by PrintTo and by the instantiation's name generator, so each must be unique and usable
    // as a test name suffix.
    const char* name;
    TModeView mode;
    const char* control;
    const char* writeButton;
    // Returns the tab that holds the control; the test brings it to front before changing
    // anything.
    QWidget* (*page)(TMainForm&);
};

// Lets gtest print a failing parameter by its name rather than by its raw bytes.
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

namespace {
// Free functions rather than lambdas with captures, because Edit::page is a plain function
// pointer.
QWidget* simplePage(TMainForm& f) {
    return f.tsConfig;
}
QWidget* devicePage(TMainForm& f) {
    return f.tsDeviceMain;
}
QWidget* wiegandPage(TMainForm& f) {
    return f.tsWiegandAndQR;
}
QWidget* cardPage(TMainForm& f) {
    return f.tsReadCardSetting;
}

// Changes the control to another value the user could choose and returns how to restore it.
std::function<void()> changeControl(QWidget* control) {
    // A list moves to index 1 when it sits on 0 and to 0 otherwise, so the new index always
    // differs from the old one. For example, 3 becomes 0 and the restore sets 3 again.
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        const int old = list->currentIndex();
        list->setCurrentIndex(old == 0 ? 1 : 0);
        return [list, old] { list->setCurrentIndex(old); };
    }
    if (auto* number = qobject_cast<QSpinBox*>(control)) {
        const int old = number->value();
        // Steps inward so the new value stays in range: at the minimum it goes up one, otherwise
        // down one. With minimum 1, a value of 1 becomes 2 and a value of 5 becomes 4.
        number->setValue(old == number->minimum() ? old + 1 : old - 1);
        return [number, old] { number->setValue(old); };
    }
    if (auto* text = qobject_cast<QLineEdit*>(control)) {
        const QString old = text->text();
        // Appending a digit changes the text and keeps numeric fields numeric.
        text->setText(old + "7");
        return [text, old] { text->setText(old); };
    }
    // Any other widget type records a non-fatal failure and returns an empty closure, so the
    // caller can still call restore.
    ADD_FAILURE() << "no way to change " << control->objectName().toStdString();
    return [] {};
}
} // namespace

class GroupChange : public ChangeTracking, public ::testing::WithParamInterface<Edit> {};

// Restoring must disable the button again, which shows the page compares against the snapshot
// rather than keeping a flag that stays set after any edit.
TEST_P(GroupChange, EnablesTheWriteButtonUntilChangedBack) {
    const Edit& edit = GetParam();
    connectIn(edit.mode);
    form->PagerMain->setCurrentWidget(edit.page(*form));
    auto* write = control<QPushButton>(edit.writeButton);
    // Right after connecting, every control matches the snapshot, so the button must start
    // disabled.
    ASSERT_FALSE(write->isEnabled());

    const auto restore = changeControl(control(edit.control));
    EXPECT_TRUE(write->isEnabled());
    restore();
    EXPECT_FALSE(write->isEnabled());
}

// The Wiegand and QR groups share one page but have separate write buttons, so a change in one
// group must be tracked apart from the other.
INSTANTIATE_TEST_SUITE_P(
    EveryGroup, GroupChange,
    ::testing::Values(
        Edit{"SimpleWiegandFormat", modeSimple, "cmbWiegandFormat2", "btnWriteConfDev2", simplePage},
        Edit{"SimplePulseWidth", modeSimple, "sePulseWidth2", "btnWriteConfDev2", simplePage},
        Edit{"SimpleKeyLight", modeSimple, "cmbKeyLght2", "btnWriteConfDev2", simplePage},
        Edit{"DeviceAddress", modeDeveloper, "edtRSAddress", "btnWriteConfDev", devicePage},
        Edit{"DeviceBaud", modeDeveloper, "cmbBaud", "btnWriteConfDev", devicePage},
        Edit{"DeviceKeyLight", modeDeveloper, "cmbKeyLght", "btnWriteConfDev", devicePage},
        Edit{"WiegandInterval", modeDeveloper, "sePulseInterval", "btnWriteWiegand", wiegandPage},
        Edit{"WiegandFormat", modeDeveloper, "cmbWiegandFormat", "btnWriteWiegand", wiegandPage},
        Edit{"QRMode", modeDeveloper, "cmbOperatingMode", "btnWriteQR", wiegandPage},
        Edit{"QRRepeat", modeDeveloper, "cmbRepeatSwipeTime", "btnWriteQR", wiegandPage},
        Edit{"CardStartBlock", modeDeveloper, "seStartBlock", "btnWriteCard", cardPage},
        Edit{"CardEightByteLength", modeDeveloper, "cmbEightByteCardLength", "btnWriteCard", cardPage},
        Edit{"CardPriority", modeDeveloper, "cmbPriorChoice", "btnWriteCard", cardPage}),
    [](const auto& info) { return std::string(info.param.name); });

// sePulseWidth belongs to the Wiegand group. Its change must not enable btnWriteQR, even though
// both buttons sit on the same page.
TEST_F(ChangeTracking, AChangeInOneGroupLeavesTheOtherGroupsWriteButton) {
    connectIn(modeDeveloper);
    pages().sePulseWidth->setValue(20);
    EXPECT_TRUE(pages().btnWriteWiegand->isEnabled());
    EXPECT_FALSE(pages().btnWriteQR->isEnabled());
}

// The firmware name is set and the last byte is cut from block 131, which leaves the key backlight
// list hidden.
TEST_F(ChangeTracking, AHiddenKeyBacklightListIsNotCompared) {
    reader().firmwareName = "Kavro-QR-VE-1.0.0";
    reader().blocks[131].chop(1);
    connectIn(modeSimple);
    ASSERT_TRUE(pages().cmbKeyLght2->isHidden());
    ASSERT_TRUE(pages().lbKeyLght2->isHidden());

    // 1 - index flips the list between items 0 and 1.
    pages().cmbKeyLght2->setCurrentIndex(1 - pages().cmbKeyLght2->currentIndex());
    // A hidden list takes no part in the comparison, so its change alone leaves the button
    // disabled. A visible control of the same group then enables it.
    EXPECT_FALSE(pages().btnWriteConfDev2->isEnabled());
    pages().sePulseWidth2->setValue(30);
    EXPECT_TRUE(pages().btnWriteConfDev2->isEnabled());
}

// Unchecking a card type both disables its list and counts as a change. Checking it again undoes
// both, and another card box then enables the write once more.
TEST_F(ChangeTracking, UncheckingACardTypeDisablesItsListAndOffersTheWrite) {
    connectIn(modeDeveloper);
    form->PagerMain->setCurrentWidget(form->tsReadCardSetting);
    ASSERT_TRUE(pages().cbCPUCard->isChecked());
    ASSERT_TRUE(pages().cmbCPUCard->isEnabled());

    pages().cbCPUCard->click();
    EXPECT_FALSE(pages().cmbCPUCard->isEnabled());
    EXPECT_TRUE(pages().btnWriteCard->isEnabled());

    pages().cbCPUCard->click();
    EXPECT_TRUE(pages().cmbCPUCard->isEnabled());
    EXPECT_FALSE(pages().btnWriteCard->isEnabled());

    pages().cbNFCSwitch->click();
    EXPECT_TRUE(pages().btnWriteCard->isEnabled());
}

// With all text selected, typing "+3-" must leave only "3", because plus and minus keys are
// dropped in every listed box.
TEST_F(ChangeTracking, PlusAndMinusAreDiscardedInTheNumberBoxes) {
    connectIn(modeDeveloper);
    for (QSpinBox* box :
         {pages().sePulseWidth, pages().sePulseInterval, pages().seStartBlock, pages().seStartByte}) {
        box->selectAll();
        QTest::keyClicks(box, "+3-");
        EXPECT_EQ(box->text(), "3") << box->objectName().toStdString();
    }
    // The static filter returns true for the plus key and false for a digit.
    EXPECT_TRUE(TParameterPages::sePulseWidth2KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, {}, "+")));
    EXPECT_FALSE(TParameterPages::sePulseWidth2KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_5, {}, "5")));
}

// Without a snapshot, the group compares as changed. SaveDeviceSnapshot makes it compare as
// unchanged, and SetDisconnectedState drops the snapshot again.
TEST_F(ChangeTracking, ControlsWithoutASnapshotCountAsChanged) {
    show();
    // Disconnected: the device snapshots are forgotten, so the device group is never unchanged.
    EXPECT_FALSE(pages().TaggedControlsUnchanged(BlockGroup::Device));
    pages().SaveDeviceSnapshot();
    EXPECT_TRUE(pages().TaggedControlsUnchanged(BlockGroup::Device));
    form->SetDisconnectedState();
    EXPECT_FALSE(pages().TaggedControlsUnchanged(BlockGroup::Device));
}

TEST_F(ChangeTracking, ListsWithCodesFollowTheModeAndKeepNoSelection) {
    // SetDisconnectedState rebuilds the lists for the mode just set: 3 Wiegand formats in the
    // simple mode and 7 in the developer mode.
    for (auto [mode, formats] : {std::pair{modeSimple, 3}, std::pair{modeDeveloper, 7}}) {
        form->context().SetDeveloperMode(mode);
        form->SetDisconnectedState();
        EXPECT_EQ(pages().cmbWiegandFormat->count(), formats);
        EXPECT_EQ(pages().cmbWiegandFormat2->count(), formats);
        // Both format lists carry the same item data at each index, so a code read into one list
        // selects the same format in the other.
        for (int i = 0; i < formats; ++i)
            EXPECT_EQ(pages().cmbWiegandFormat2->itemData(i), pages().cmbWiegandFormat->itemData(i));
        for (QComboBox* list : {pages().cmbWiegandFormat, pages().cmbWiegandFormat2, pages().cmbOperatingMode,
                                pages().cmbContentSartbyte, pages().cmbEightByteCardLength})
            EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    }
    // Item data holds the reader's code, not the index: index 2 of the operating mode list carries
    // 5, and index 15 of the length list carries 16.
    EXPECT_EQ(pages().cmbOperatingMode->itemData(2).toInt(), 5);
    EXPECT_EQ(pages().cmbContentLength->itemData(15).toInt(), 16);
}

// A code with no item in the simple list leaves the list with no selection. The page then still
// matches its snapshot, so the write button stays disabled.
TEST_F(ChangeTracking, AValueWithoutItsItemLeavesTheListWithoutSelection) {
    reader().blocks[129][0] = 42; // offered in the developer mode only
    connectIn(modeSimple);
    EXPECT_EQ(pages().cmbWiegandFormat2->currentIndex(), -1);
    EXPECT_FALSE(pages().btnWriteConfDev2->isEnabled());
}

// Without a reader a page coming to front refreshes nothing: the snapshots went with the reader,
// so a refresh would offer write buttons, which the page would show as soon as its tab is
// enabled again.
TEST_F(ChangeTracking, SwitchingPagesWhileDisconnectedChangesNothing) {
    // Frames are cleared after disconnecting, so any block read caused by the page switches would
    // show up in the check at the end.
    connectIn(modeDeveloper);
    form->SetDisconnectedState();
    reader().frames.clear();
    for (QWidget* page : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting}) {
        SCOPED_TRACE(page->objectName().toStdString());
        form->PagerMain->setCurrentWidget(page);
        ASSERT_EQ(form->PagerMain->currentWidget(), page);
        for (QPushButton* write :
             {pages().btnWriteConfDev, pages().btnWriteWiegand, pages().btnWriteQR, pages().btnWriteCard})
            EXPECT_FALSE(write->isEnabledTo(page)) << write->objectName().toStdString();
    }
    EXPECT_TRUE(reader().frames.empty());
    EXPECT_TRUE(boxes().empty());
}

// Screen readers name each field by the label beside it, whatever the frame around it is called.
TEST_F(ChangeTracking, FieldsAreNamedByTheirLabels) {
    // Each field is paired with the text of the label beside it. The last entry lives on the
    // firmware view rather than on the parameter pages.
    const std::pair<QWidget*, QString> fields[] = {
        {pages().edtRSAddress, "RS485 адрес:"},
        {pages().cmbBaud, "Cкорость передачи:"},
        {pages().sePulseWidth, "Ширина импульса:"},
        {pages().sePulseInterval2, "Интервал импульсов:"},
        {pages().cmbRepeatSwipeTime, "Повторное считывание:"},
        {pages().edtMFUserKey, "MF ключ:"},
        {pages().seStartBlock, "Начальный блок:"},
        {pages().cmbPriorChoice, "Выбор приоритета:"},
        {pages().cmbCPUCard, "CPU карта"},
        {pages().cmbContentLength, "Длина:"},
        {form->firmware().view().edUpdateFileName, "Имя файла:"},
    };
    for (const auto& [field, label] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        // The accessible name comes from Qt's accessibility layer, so the check covers what a
        // screen reader is given, not a property set on the widget.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), label);
    }
}
