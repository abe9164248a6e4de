// The window's side of the service page.
#include "shell/MainForm.h"

#include "service/ServicePage.h"
#include "shell/Guarded.h"

#include <QTabWidget>

void TMainForm::buildServicePage() {
    // The service tab's content and panel are looked up by object name under tsService.
    Service = new TServicePage(*this, tsService->findChild<QWidget*>("tsServiceContent"),
                               tsService->findChild<QWidget*>("tsServicePanel"));
    // Service is the connection's context, so the slot stops with it. The page is activated only
    // when the service tab comes to front.
    connect(PagerMain, &QTabWidget::currentChanged, Service, Guarded([this] {
                if (PagerMain->currentWidget() == tsService)
                    Service->Activate();
            }));
}

void TMainForm::resetServiceInstruction() {
    Service->ResetInstruction();
}

void TMainForm::resetServiceFile() {
    Service->ResetFile();
}
