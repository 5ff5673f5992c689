#include "forms/form.h"

#include <algorithm>
#include <vector>

#include "core/class_registry.h"
#include "core/exceptions.h"
#include "forms/application.h"
#include "runtime/process_services.h"
#include "streaming/form_reader.h"

namespace cl {

bool RequireDerivedFormResource = false;

TForm::TForm() {
    SetVisible(false);
    SetBounds({0, 0, 320, 240});
}

TForm::~TForm() {
    // The controls call back into the form while they go.
    DestroyComponents();
}

ClassTable TForm::Table() {
    return {.Name = "TForm",
            .Properties = {Property("LCLVersion", &TForm::LCLVersion, &TForm::SetLCLVersion),
                           Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl),
                           Property("OnClick", &TForm::OnClick, &TForm::SetOnClick)}};
}

void TForm::ReadDescription() {
    if (&ClassInfo() == &TForm::StaticClass()) return;
    const auto stream = CurrentProcessServices().FindDataResource(FormResourceName(ClassName()));
    if (!stream) {
        if (!RequireDerivedFormResource) return;
        throw EResNotFound("Form resource " + std::string(ClassName()) +
                           " not found. For resourceless forms CreateNew constructor must be used. See the "
                           "global variable RequireDerivedFormResource.");
    }
    ReadComponent(*stream, *this, RegisteredClasses());
}

namespace {
// Every control under `parent` in keyboard order, not descending into a
// container that is a single stop.
void CollectStops(const TControl& parent, std::vector<TControl*>& out) {
    for (TControl* child : parent.TabList()) {
        out.push_back(child);
        if (child->ChildrenAreTabStops()) CollectStops(*child, out);
    }
}
}  // namespace

void TForm::Loaded() {
    TControl::Loaded();
    const TControl* control = activeControl_;
    while (control && control != this)
        control = control->Parent();
    if (activeControl_ && (activeControl_ == this || !control))
        throw EInvalidPropertyValue(
            "ActiveControl",
            "form " + Name() + " cannot focus " + activeControl_->Name() + ": it is not a control on it");
}

void TForm::Show() {
    HandleNeeded();
    SetVisible(true);
    if (activeControl_)
        if (TControl* target = activeControl_->FocusTarget()) return SetActiveControl(target);
    // The first stop of keyboard navigation takes the focus.
    std::vector<TControl*> stops;
    CollectStops(*this, stops);
    for (TControl* stop : stops)
        if (TControl* target = stop->FocusTarget()) return SetActiveControl(target);
}

void TForm::Close() {
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        SetVisible(false);
}

void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    if (control && control->Widget()) control->Widget()->SetFocus();
}

void TForm::SelectNext(TControl& current, bool forward) {
    std::vector<TControl*> stops;
    CollectStops(*this, stops);
    // A choice inside a group stands for its group.
    auto position = stops.end();
    for (TControl* c = &current; c && position == stops.end(); c = c->Parent())
        position = std::find(stops.begin(), stops.end(), c);
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t start = position == stops.end() ? (forward ? -1 : count) : position - stops.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t index = ((start + (forward ? step : -step)) % count + count) % count;
        if (stops[index] == &current && step < count) continue;
        if (TControl* target = stops[index]->FocusTarget()) {
            SetActiveControl(target);
            return;
        }
    }
    // Nothing else can take the focus.
    if (activeControl_ && !activeControl_->CanFocus()) activeControl_ = nullptr;
}

void TForm::ControlRemoved(TControl& control) {
    if (activeControl_ == &control) activeControl_ = nullptr;
}

}  // namespace cl
