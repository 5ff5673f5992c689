// The contract's driver for the headless widget set: input goes through its
// event queue, as a real system's input does.

#include <stdexcept>

#include "widget_set_driver.h"
#include "ws/headless/headless_label.h"
#include "ws/headless/headless_widget_set.h"

namespace contract {
namespace {

using cl::headless::HeadlessWidget;

const HeadlessWidget& Of(const cl::NativeWidget& widget) {
    return static_cast<const HeadlessWidget&>(widget);
}
HeadlessWidget& Of(cl::NativeWidget& widget) { return static_cast<HeadlessWidget&>(widget); }

class HeadlessDriver final : public WidgetSetDriver {
public:
    cl::WidgetSet& Widgets() override { return widgets_; }
    std::string Name() const override { return "headless"; }
    // It reads all there is in memory, but has no keys beyond navigation to press.
    cl::WidgetSetCapabilities CanCheck() const override {
        return {.ApplicationIcon = true, .NativeWindows = true, .UserInput = false, .NativeErrorBox = true};
    }

    // A headless widget has no children at a point: a click is on its own area.
    void Click(cl::NativeWidget& widget, std::optional<Point>) override {
        widgets_.Events.push_back([&widget] { Of(widget).Click(); });
    }
    void PressKey(cl::NativeWidget& widget, cl::NavigationKey key) override {
        widgets_.Events.push_back([&widget, key] { Of(widget).PressKey(key); });
    }
    // The headless widget set has navigation keys only; a check that needs
    // another is skipped before it gets here.
    void PressOtherKey(cl::NativeWidget&) override {
        throw std::logic_error("the headless widget set takes navigation keys only");
    }
    void PressSpace(cl::NativeWidget& widget) override { PressOtherKey(widget); }
    void RequestClose(cl::NativeWidget& form) override {
        widgets_.Events.push_back([&form] { Of(form).RequestClose(); });
    }
    void ResizeByUser(cl::NativeWidget& form, cl::Size size) override {
        widgets_.Events.push_back([&form, size] { Of(form).Resize(size.Width, size.Height); });
    }

    void AnswerNextErrorBox(cl::ErrorBoxAnswer answer) override {
        widgets_.ErrorBoxAnswers.push_back(answer);
    }
    std::optional<SeenErrorBox> LastErrorBox() override {
        if (widgets_.ErrorBoxes.empty()) return std::nullopt;
        const auto& box = widgets_.ErrorBoxes.back();
        // Only recorded: no icon, no buttons.
        return SeenErrorBox{.Title = box.Title, .Text = box.Text};
    }

    std::string NativeClass(const cl::NativeWidget& widget) const override {
        return std::string(Of(widget).Class());
    }
    std::string Caption(const cl::NativeWidget& widget) const override { return Of(widget).Text(); }
    bool TakesInput(const cl::NativeWidget& widget) const override { return Of(widget).TakesInput(); }
    bool Focused(const cl::NativeWidget& widget) const override { return Of(widget).Focused(); }
    cl::Rect Placement(const cl::NativeWidget& widget) const override { return Of(widget).Bounds(); }
    bool Checked(const cl::NativeWidget& widget) const override { return Of(widget).Checked(); }
    std::string Text(const cl::NativeWidget& widget) const override { return Of(widget).EditedText(); }
    std::vector<std::string> Items(const cl::NativeWidget& widget) const override {
        return Of(widget).Items();
    }
    int Selection(const cl::NativeWidget& widget) const override { return Of(widget).Selection(); }
    cl::TextAlignment Alignment(const cl::NativeWidget& label) const override {
        return dynamic_cast<const cl::headless::HeadlessLabel&>(label).Alignment();
    }
    bool IsChildOf(const cl::NativeWidget& child, const cl::NativeWidget& parent) const override {
        return Of(child).Parent() == &Of(parent);
    }
    std::vector<std::string> ChildCaptions(const cl::NativeWidget& parent) const override {
        std::vector<std::string> captions;
        for (const HeadlessWidget* child : Of(parent).Children())
            captions.push_back(child->Text());
        return captions;
    }
    bool ShowsIcon(const cl::NativeWidget&) const override { return false; }
    // In memory, a widget is there until its owner destroys it.
    bool Exists(const cl::NativeWidget&) const override { return true; }

private:
    cl::headless::HeadlessWidgetSet widgets_;
};

}  // namespace

std::unique_ptr<WidgetSetDriver> MakeDriver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace contract
