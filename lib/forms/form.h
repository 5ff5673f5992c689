#pragma once

#include <string>

#include "controls/control.h"
#include "ws/widget_kinds.h"

namespace cl {

// When true, a form whose class derives from TForm must find its stored
// description, named after its class in upper case, or its creation fails.
extern bool RequireDerivedFormResource;

// A top-level window. Its position is in screen coordinates and its size is
// the size of its client area.
class TForm : public Published<TForm, TControl>, public FocusScope {
public:
    // Makes a form without reading a description; CreateForm reads it once
    // the whole object exists.
    TForm();
    ~TForm() override;

    static ClassTable Table();

    // Makes a form of class T owned by `owner` and reads its description;
    // if that fails, nothing of the form is left.
    template <class T>
    static T& Create(TComponent& owner) {
        T& form = TComponent::Create<T>(owner);
        try {
            form.ReadDescription();
        } catch (...) {
            owner.RemoveComponent(form);
            throw;
        }
        return form;
    }
    // Makes a form of class T owned by `owner` without a description.
    template <class T = TForm>
    static T& CreateNew(TComponent& owner) {
        return TComponent::Create<T>(owner);
    }

    void SetClientWidth(int value) override { SetWidth(value); }
    void SetClientHeight(int value) override { SetHeight(value); }

    const std::string& LCLVersion() const { return lclVersion_; }
    void SetLCLVersion(std::string value) { lclVersion_ = std::move(value); }

    // Reads the stored description of this form's class into it. A plain
    // TForm has none to read.
    void ReadDescription();

    // Shows the form, with the focus on ActiveControl if it can take it,
    // else on the first stop of keyboard navigation.
    void Show();
    void Close();

    void Loaded() override;

    // FocusScope
    TControl* ActiveControl() const override { return activeControl_; }
    void SetActiveControl(TControl* control) override;
    void SelectNext(TControl& current, bool forward) override;
    void FocusReported(TControl& control) override { activeControl_ = &control; }
    void ControlRemoved(TControl& control) override;

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<FocusScope>(key, this); }
    WidgetKind Kind() const override { return kinds::Form; }
    void NativeCloseRequested() override { Close(); }

private:
    std::string lclVersion_;
    TControl* activeControl_ = nullptr;
};

}  // namespace cl
