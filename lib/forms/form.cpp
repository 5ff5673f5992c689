#include "forms/form.h"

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
    // The native windows first, as any control's go; then the controls,
    // which call back into the form while they go.
    DestroyHandle();
    DestroyComponents();
}

ClassTable TForm::Table() {
    return {.Name = "TForm",
            .Properties = {Property("LCLVersion", &TForm::LCLVersion, &TForm::SetLCLVersion),
                           Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl),
                           Property("OnClick", &TForm::OnClick, &TForm::SetOnClick)}};
}

void TForm::ReadDescription() {
    // Compares identity, not names: a derived class without class information of its own also
    // stops here.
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
// Keyboard order is the order of a walk down the tree, each control before
// its children in TabList order; a container that is a single stop is not
// entered. Each step looks only at the neighbours of where it is.
bool Entered(const TControl& control) { return control.ChildrenAreTabStops() && !control.TabList().empty(); }

// The stop after `stop` under `root`, the first one for null; null after the last.
TControl* NextStop(const TControl& root, const TControl* stop) {
    if (!stop) return root.TabList().empty() ? nullptr : root.TabList().front();
    if (Entered(*stop)) return stop->TabList().front();
    for (const TControl* control = stop; control != &root; control = control->Parent())
        if (TControl* next = control->NextInTabList(true)) return next;
    return nullptr;
}

// The stop before `stop` under `root`, the last one for null; null before the first.
TControl* PreviousStop(const TControl& root, const TControl* stop) {
    TControl* last = nullptr;
    if (stop) {
        last = stop->NextInTabList(false);
        // A container is before its children.
        if (!last) return stop->Parent() == &root ? nullptr : stop->Parent();
    } else {
        if (root.TabList().empty()) return nullptr;
        last = root.TabList().back();
    }
    while (Entered(*last))
        last = last->TabList().back();
    return last;
}

// The stop that stands for `control`: itself, or the outermost container
// around it that is a single stop; null when it is not inside `root`.
TControl* StopOf(const TControl& root, TControl& control) {
    if (&control == &root) return nullptr;
    TControl* stop = &control;
    for (TControl* parent = control.Parent(); parent != &root; parent = parent->Parent()) {
        if (!parent) return nullptr;
        if (!parent->ChildrenAreTabStops()) stop = parent;
    }
    return stop;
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
    for (TControl* stop = NextStop(*this, nullptr); stop; stop = NextStop(*this, stop))
        if (TControl* target = stop->FocusTarget()) return SetActiveControl(target);
}

void TForm::Close() {
    // Closing the main form only asks the event loop to end, and closing another form only hides
    // it; neither frees the form.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        SetVisible(false);
}

void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    // A control without a widget yet is still recorded as active.
    if (control && control->Widget()) control->Widget()->SetFocus();
}

void TForm::SelectNext(TControl& current, bool forward) {
    const auto step = [&](const TControl* stop) {
        return forward ? NextStop(*this, stop) : PreviousStop(*this, stop);
    };
    // Every stop once: from the one after the current control's, round to
    // that one itself; for a control not on this form, from end to end.
    TControl* const start = StopOf(*this, current);
    const auto after = [&](const TControl* stop) {
        TControl* next = step(stop);
        return next || !start ? next : step(nullptr);
    };
    for (TControl* stop = after(start); stop; stop = stop == start ? nullptr : after(stop))
        if (TControl* target = stop->FocusTarget()) {
            SetActiveControl(target);
            return;
        }
    // Nothing else can take the focus.
    if (activeControl_ && !activeControl_->CanFocus()) activeControl_ = nullptr;
}

void TForm::ControlRemoved(TControl& control) {
    if (activeControl_ == &control) activeControl_ = nullptr;
}

}  // namespace cl
