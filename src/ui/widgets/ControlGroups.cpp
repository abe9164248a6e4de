#include "widgets/ControlGroups.h"

#include <QCoreApplication>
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
                if (pages->isTabVisible(index) != value)
                    pages->setTabVisible(index, value);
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
