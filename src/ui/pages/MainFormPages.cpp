// The window's side of the parameter pages: building them, the disconnected-state reset, the
// fill from the main record and the page switch.
#include "shell/MainForm.h"

#include "pages/ParameterPages.h"
#include "shell/Guarded.h"
#include "widgets/HorizontalTabStyle.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
constexpr int PanelWidth = 150;
}

void TMainForm::buildParameterPages() {
    InstallHorizontalTabs(PagerMain);
    // The side panels give the pages' fields the room they need.
    for (QWidget* page : {tsConfig, tsDeviceMain, tsWiegandAndQR, tsReadCardSetting, tsService})
        if (auto* panel = page->findChild<QWidget*>(page->objectName() + "Panel"))
            panel->setFixedWidth(PanelWidth);
    Pages = new TParameterPages(*this);
    const std::pair<QPushButton*, void (TMainForm::*)()> commands[] = {
        {Pages->btnReadConfDev2, &TMainForm::btnReadConfDev2Click},
        {Pages->btnWriteConfDev2, &TMainForm::btnWriteConfDev2Click},
        {Pages->btnReadConfDev, &TMainForm::btnReadConfDevClick},
        {Pages->btnWriteConfDev, &TMainForm::btnWriteConfDevClick},
        {Pages->btnReadWiegand, &TMainForm::btnReadWiegandClick},
        {Pages->btnWriteWiegand, &TMainForm::btnWriteWiegandClick},
        {Pages->btnReadQR, &TMainForm::btnReadQRClick},
        {Pages->btnWriteQR, &TMainForm::btnWriteQRClick},
        {Pages->btnReadCard, &TMainForm::btnReadCardClick},
        {Pages->btnWriteCard, &TMainForm::btnWriteCardClick},
    };
    for (const auto& [button, handler] : commands)
        connect(button, &QPushButton::clicked, this, Guarded([this, handler] { (this->*handler)(); }));
}

void TMainForm::resetParameterPages() {
    Pages->rebuildCodedLists(FDeveloperMode);
    Pages->forgetDeviceSnapshots();
    Pages->showPictures(ReaderPicture::Variant::Blank);
}

void TMainForm::FillControlsFromReader(TPageGroup Group, bool TakeSnapshot) {
    if (!QRReader)
        return;
    const std::pair<TPageGroup, PageDescription*> groups[] = {
        {pgDevice, &Pages->Device}, {pgWiegand, &Pages->Wiegand}, {pgQR, &Pages->QR},
        {pgCard, &Pages->Card},     {pgSimple, &Pages->Simple},
    };
    for (const auto& [group, page] : groups) {
        const bool ofMode = (group == pgSimple) == (FDeveloperMode == modeSimple);
        if (!ofMode || (Group != pgAll && Group != group))
            continue;
        Pages->fill(*page, *QRReader);
        if (TakeSnapshot)
            Pages->saveSnapshot(*page);
        // Filling fires the change events against the old snapshot; the write button follows
        // what the group shows now, on the pages not in front as well.
        Pages->trackChanges(*page);
    }
}

void TMainForm::edtRSAddressChange() {
    Pages->edtRSAddressChange();
}

void TMainForm::PagerMainChange() {
    QWidget* page = PagerMain->currentWidget();
    const bool linked = Connected() && QRReader;
    if (!linked && (page == tsDeviceMain || page == tsWiegandAndQR || page == tsReadCardSetting))
        return;
    if (page == tsDeviceMain) {
        Pages->edtRSAddressChange();
    } else if (page == tsWiegandAndQR) {
        Pages->sePulseWidthChange();
        Pages->cmbRepeatSwipeTimeChange();
    } else if (page == tsReadCardSetting) {
        Pages->edtCPUCardDFIDChange();
    } else if (page == tsConfig) {
        // Shown before the comparison, so that a list the reader lacks is never compared.
        const bool keypad = linked && QRReader->FHIDKeyboard == 1;
        Pages->lbKeyLght2->setVisible(keypad);
        Pages->cmbKeyLght2->setVisible(keypad);
        Pages->cmbWiegandFormat2Change();
    } else {
        // The service page runs its own activation; the start page has nothing to refresh.
        return;
    }
    if (auto* picture = page->findChild<ReaderPicture*>(page->objectName() + "Picture"))
        picture->setVariant(linked ? ReaderPicture::variantOf(QRReader->FBodyType, QRReader->FHIDKeyboard)
                                   : ReaderPicture::Variant::Blank);
}
