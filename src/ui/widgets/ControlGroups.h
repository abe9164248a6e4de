#pragma once

#include <QString>
#include <initializer_list>

class QWidget;

// Sets several controls at once. Property names: "Enabled", "Visible", and for a page of a
// page set "TabVisible" and "TabEnabled".
void SetControlProperty(QWidget* control, const QString& name, bool value);
// Sets the property on each control, then lets the window repaint once.
void SetControlsFlag(std::initializer_list<QWidget*> controls, bool value, const QString& name);
void ClearControlsFlag(std::initializer_list<QWidget*> controls, const QString& name);
