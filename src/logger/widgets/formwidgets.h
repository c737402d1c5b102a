#pragma once
// A window's controls as per-form settings components and back: group boxes, plain frames
// (panels), splitters, spin boxes, combo boxes, line edits, date edits, radio buttons, check
// boxes, tab widgets, labels and list widgets of checkable items, each by its object name.

#include "logger/formsettings.h"

#include <vector>

class QWidget;

namespace fots {

std::vector<FormComponent> formComponents(const QWidget& form);
// Applies the values of the components that name a control of the form.
void applyFormComponents(QWidget& form, const std::vector<FormComponent>& components);

} // namespace fots
