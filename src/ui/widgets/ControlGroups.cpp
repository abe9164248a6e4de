#include "widgets/ControlGroups.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {
QTabWidget* pageSetOf(QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}
} // namespace

void SetControlProperty(QWidget* control, const QString& name, bool value) {
    if (!control)
        return;
    if (name == QLatin1String("TabVisible") || name == QLatin1String("TabEnabled")) {
        if (QTabWidget* pages = pageSetOf(control)) {
            // A set that changes nothing is left out: the page set would bring that tab to front
            // while the current page's own tab is hidden (the start page's).
            const int index = pages->indexOf(control);
            if (name == QLatin1String("TabVisible")) {
                if (pages->isTabVisible(index) != value) {
                    // Showing a tab changes nothing else: the page set would also bring the
                    // shown tab to front while the current page's own tab is hidden.
                    QWidget* current = pages->currentWidget();
                    QSignalBlocker quiet(pages);
                    if (!value)
                        quiet.unblock(); // a hidden current page hands over as usual
                    pages->setTabVisible(index, value);
                    if (value && pages->currentWidget() != current)
                        pages->setCurrentWidget(current);
                }
            } else if (pages->isTabEnabled(index) != value) {
                pages->setTabEnabled(index, value);
            }
        }
        return;
    }
    if (name == QLatin1String("Enabled"))
        control->setEnabled(value);
    else if (name == QLatin1String("Visible"))
        control->setVisible(value);
}

void SetControlsFlag(std::initializer_list<QWidget*> controls, bool value, const QString& name) {
    for (QWidget* c : controls)
        SetControlProperty(c, name, value);
    QCoreApplication::processEvents();
}

void ClearControlsFlag(std::initializer_list<QWidget*> controls, const QString& name) {
    SetControlsFlag(controls, false, name);
}
