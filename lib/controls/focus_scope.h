#pragma once

namespace cl {

class TControl;

// A top-level control that keeps which of its controls has the focus and
// moves it along the keyboard order. A control asks the nearest one among
// its parents, so controls need not know the window that implements it.
class FocusScope {
public:
    virtual TControl* ActiveControl() const = 0;
    virtual void SetActiveControl(TControl* control) = 0;
    // Moves the focus to the next (or previous) stop of keyboard navigation
    // after `current`.
    virtual void SelectNext(TControl& current, bool forward) = 0;

    // A control of the scope reports that the native side gave it the focus.
    virtual void FocusReported(TControl& control) = 0;
    // A control of the scope is going away.
    virtual void ControlRemoved(TControl& control) = 0;

protected:
    ~FocusScope() = default;
};

}  // namespace cl
