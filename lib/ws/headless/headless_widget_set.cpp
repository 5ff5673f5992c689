#include "ws/headless/headless_widget_set.h"

#include <algorithm>
#include <utility>

#include "ws/headless/headless_label.h"
#include "ws/headless/headless_marked_button.h"
#include "ws/widget_kinds.h"
#include "ws/widget_table.h"

namespace cl::headless {

HeadlessWidget::HeadlessWidget(HeadlessWidgetSet& set, const WidgetSpec& spec)
    : set_(set),
      parent_(static_cast<HeadlessWidget*>(spec.Parent)),
      listener_(spec.Listener),
      bounds_(spec.Bounds),
      text_(spec.Text),
      enabled_(spec.Enabled) {
    // A new widget comes last among its siblings.
    LinkAfter(LastSibling());
}

HeadlessWidget::~HeadlessWidget() {
    if (set_.focused_ == this) set_.focused_ = nullptr;
    // Children that outlive this widget belong to no list.
    for (HeadlessWidget* child = firstChild_; child;) {
        child->parent_ = nullptr;
        child->previous_ = nullptr;
        child = std::exchange(child->next_, nullptr);
    }
    Unlink();
}

HeadlessWidget*& HeadlessWidget::FirstSibling() {
    return parent_ ? parent_->firstChild_ : set_.firstTopLevel_;
}

HeadlessWidget*& HeadlessWidget::LastSibling() { return parent_ ? parent_->lastChild_ : set_.lastTopLevel_; }

void HeadlessWidget::LinkAfter(HeadlessWidget* previous) {
    previous_ = previous;
    HeadlessWidget*& next = previous ? previous->next_ : FirstSibling();
    next_ = std::exchange(next, this);
    (next_ ? next_->previous_ : LastSibling()) = this;
}

void HeadlessWidget::Unlink() {
    // One whose parent went first belongs to no list.
    if (!previous_ && FirstSibling() != this) return;
    (previous_ ? previous_->next_ : FirstSibling()) = next_;
    (next_ ? next_->previous_ : LastSibling()) = previous_;
    next_ = previous_ = nullptr;
}

std::vector<HeadlessWidget*> HeadlessWidget::ListFrom(HeadlessWidget* first) {
    std::vector<HeadlessWidget*> list;
    for (HeadlessWidget* widget = first; widget; widget = widget->next_)
        list.push_back(widget);
    return list;
}

std::vector<HeadlessWidget*> HeadlessWidget::Children() const { return ListFrom(firstChild_); }

void HeadlessWidget::SetEnabled(bool enabled) {
    enabled_ = enabled;
    DropFocusIfNoInput();
}

void HeadlessWidget::SetVisible(bool visible) {
    visible_ = visible;
    DropFocusIfNoInput();
}

void HeadlessWidget::DropFocusIfNoInput() {
    // As native windows do, a window that stops taking input, itself or
    // through a parent, loses the focus.
    if (set_.focused_ && !set_.focused_->TakesInput()) set_.focused_ = nullptr;
}

bool HeadlessWidget::TakesInput() const {
    for (const HeadlessWidget* w = this; w; w = w->parent_)
        if (!w->enabled_ || !w->visible_) return false;
    return true;
}

bool HeadlessWidget::Focused() const { return set_.focused_ == this; }

void HeadlessWidget::SetFocus() {
    if (!TakesInput()) return;
    HeadlessWidget* previous = set_.focused_;
    set_.focused_ = this;
    if (previous && previous != this && previous->listener_) previous->listener_->NativeFocusChanged(false);
    if (listener_) listener_->NativeFocusChanged(true);
}

void HeadlessWidget::PlaceAfter(NativeWidget* previous) {
    // Where this widget goes: after `previous` if that is a sibling, else first.
    auto* after = static_cast<HeadlessWidget*>(previous);
    if (after &&
        (after == this || after->parent_ != parent_ || (!after->previous_ && FirstSibling() != after)))
        after = nullptr;
    if (previous_ == after && (after || FirstSibling() == this)) return;  // already in place
    Unlink();
    LinkAfter(after);
}

void HeadlessWidget::Click() {
    // As in a native window system, the click goes to the innermost window
    // under the pointer that takes input: a disabled or hidden one is passed
    // over for the window it lies in.
    std::vector<HeadlessWidget*> outward;
    for (HeadlessWidget* w = this; w; w = w->parent_)
        outward.push_back(w);
    HeadlessWidget* target = nullptr;
    for (auto w = outward.rbegin(); w != outward.rend() && (*w)->enabled_ && (*w)->visible_; ++w)
        target = *w;
    if (target) target->Clicked();
}

void HeadlessWidget::PressKey(NavigationKey key) {
    if (Focused() && listener_) listener_->NativeNavigationKey(key);
}

void HeadlessWidget::Resize(int width, int height) {
    bounds_.Width = width;
    bounds_.Height = height;
    if (listener_) listener_->NativeResized(bounds_);
}

void HeadlessWidget::RequestClose() {
    if (listener_) listener_->NativeCloseRequested();
}

namespace {

// A form and a group box pass a click on their own area on to the library.
class HeadlessForm final : public HeadlessWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    std::string_view Class() const override { return "HeadlessForm"; }
    // A form needs what it has.
    Size PreferredSize() const override { return {Bounds().Width, Bounds().Height}; }

protected:
    void Clicked() override { ReportClick(); }
};

class HeadlessGroupBox final : public HeadlessWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    std::string_view Class() const override { return "HeadlessGroupBox"; }
    // The frame and the caption take a border of 2 and a top of 23.
    Rect ClientRect() const override {
        return {2, 23, std::max(0, Bounds().Width - 4), std::max(0, Bounds().Height - 25)};
    }

protected:
    void Clicked() override { ReportClick(); }
};

// A button takes the click: it gets the focus first, as a native one does.
class HeadlessPushButton final : public HeadlessWidget {
public:
    using HeadlessWidget::HeadlessWidget;
    std::string_view Class() const override { return "HeadlessPushButton"; }

protected:
    void Clicked() override {
        SetFocus();
        ReportClick();
    }
};

constexpr WidgetClass<HeadlessWidgetSet> WidgetClasses[] = {
    WidgetClassOf<HeadlessWidgetSet, HeadlessForm>(kinds::Form),
    WidgetClassOf<HeadlessWidgetSet, HeadlessPushButton>(kinds::PushButton),
    WidgetClassOf<HeadlessWidgetSet, HeadlessGroupBox>(kinds::GroupBox),
    WidgetClassOf<HeadlessWidgetSet, HeadlessRadioButton>(kinds::RadioButton),
    WidgetClassOf<HeadlessWidgetSet, HeadlessCheckBox>(kinds::CheckBox),
    WidgetClassOf<HeadlessWidgetSet, HeadlessLabel>(kinds::Label),
};

}  // namespace

std::unique_ptr<NativeWidget> HeadlessWidgetSet::CreateWidget(const WidgetSpec& spec) {
    return CreateFromTable<HeadlessWidgetSet>(WidgetClasses, *this, "headless", spec);
}

std::vector<WidgetKind> HeadlessWidgetSet::Kinds() const { return KindsOf<HeadlessWidgetSet>(WidgetClasses); }

void HeadlessWidgetSet::PostTask(std::function<void()> task) {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void HeadlessWidgetSet::TakePosted() {
    const std::lock_guard lock(postedMutex_);
    for (auto& task : posted_)
        Events.push_back(std::move(task));
    posted_.clear();
}

void HeadlessWidgetSet::HandleMessage() {
    TakePosted();
    if (Events.empty()) {
        // With nothing left to do, the user closes the window, so that a
        // test's event loop always ends.
        for (HeadlessWidget* form = firstTopLevel_; form; form = form->next_)
            if (form->Visible()) return form->RequestClose();
        return;
    }
    auto event = std::move(Events.front());
    Events.pop_front();
    event();
}

void HeadlessWidgetSet::ProcessMessages() {
    TakePosted();
    while (!Events.empty())
        HandleMessage();
}

ErrorBoxAnswer HeadlessWidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
    ErrorBoxes.push_back({std::string(title), std::string(text)});
    if (ErrorBoxAnswers.empty()) return ErrorBoxAnswer::Ok;
    const ErrorBoxAnswer answer = ErrorBoxAnswers.front();
    ErrorBoxAnswers.pop_front();
    return answer;
}

// Nothing is drawn here: the sizes are what tests can see of an icon.
bool HeadlessWidgetSet::SetApplicationIcon(std::span<const IconImage> images) {
    if (images.empty()) return false;
    ApplicationIcon.clear();
    for (const IconImage& image : images)
        ApplicationIcon.push_back({image.Width, image.Height});
    return true;
}

std::vector<HeadlessWidget*> HeadlessWidgetSet::TopLevel() const {
    return HeadlessWidget::ListFrom(firstTopLevel_);
}

HeadlessWidget* HeadlessWidgetSet::FindByText(std::string_view text) const {
    std::vector<HeadlessWidget*> pending = TopLevel();
    while (!pending.empty()) {
        HeadlessWidget* widget = pending.back();
        pending.pop_back();
        if (widget->Text() == text) return widget;
        for (HeadlessWidget* child = widget->firstChild_; child; child = child->next_)
            pending.push_back(child);
    }
    return nullptr;
}

}  // namespace cl::headless
