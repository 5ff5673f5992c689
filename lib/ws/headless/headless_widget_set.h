#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ws/widget_set.h"

namespace cl::headless {

class HeadlessWidgetSet;

// A widget that lives only in memory: the base of the class of each kind,
// which is what tests inspect. Tests read its state and act on it as a user
// would: a click or a key reaches the library only where a native widget
// would pass it on.
class HeadlessWidget : public NativeWidget {
public:
    HeadlessWidget(HeadlessWidgetSet& set, const WidgetSpec& spec);
    ~HeadlessWidget() override;

    void SetBounds(Rect bounds) override { bounds_ = bounds; }
    Rect ClientRect() const override { return {0, 0, bounds_.Width, bounds_.Height}; }
    // Room for the text; a form says otherwise.
    Size PreferredSize() const override { return {static_cast<int>(text_.size()) * 7 + 20, 17}; }
    void SetText(std::string_view text) override { text_ = text; }
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetFocus() override;
    void PlaceAfter(NativeWidget* previous) override;

    // The class of this widget, which tests read as a native widget's class.
    virtual std::string_view Class() const = 0;
    HeadlessWidget* Parent() const { return parent_; }
    // In sibling order, first to last.
    std::vector<HeadlessWidget*> Children() const;
    Rect Bounds() const { return bounds_; }
    const std::string& Text() const { return text_; }
    bool Enabled() const { return enabled_; }
    // Enabled here and in every parent, as a native window system decides input.
    bool TakesInput() const;
    bool Visible() const { return visible_; }
    // What only some kinds show: a check mark, a text the user edits, a
    // list of items and the one selected. The others show none.
    virtual bool Checked() const { return false; }
    virtual std::string EditedText() const { return {}; }
    virtual std::vector<std::string> Items() const { return {}; }
    virtual int Selection() const { return -1; }
    bool Focused() const;

    // A user's mouse click on this widget. A widget that takes no input
    // passes it to the nearest parent that does, as native windows do.
    void Click();
    // A user's key press while this widget has the focus.
    void PressKey(NavigationKey key);
    // The user resizes a form.
    void Resize(int width, int height);
    void RequestClose();

protected:
    // A click that reached this widget, the innermost under the pointer that
    // takes input: what the native widget does with it is its kind's.
    virtual void Clicked() = 0;
    void ReportClick() {
        if (listener_) listener_->NativeClicked();
    }
    // Null for a widget that reports to no one.
    WidgetListener* Listener() const { return listener_; }

private:
    friend class HeadlessWidgetSet;
    void DropFocusIfNoInput();
    // The first of this widget's siblings: its parent's children, or the top-level widgets.
    HeadlessWidget*& FirstSibling();
    HeadlessWidget*& LastSibling();
    // Puts this widget among its siblings after `previous`, or first for null.
    void LinkAfter(HeadlessWidget* previous);
    // Takes this widget out of its siblings, if it is among them.
    void Unlink();
    static std::vector<HeadlessWidget*> ListFrom(HeadlessWidget* first);

    HeadlessWidgetSet& set_;
    HeadlessWidget* parent_;
    // Siblings are linked in order both ways, so that a widget costs no list
    // of its own and one is added or moved without a walk through the others.
    HeadlessWidget* firstChild_ = nullptr;
    HeadlessWidget* lastChild_ = nullptr;
    HeadlessWidget* next_ = nullptr;
    HeadlessWidget* previous_ = nullptr;
    WidgetListener* listener_;
    Rect bounds_;
    std::string text_;
    bool enabled_, visible_ = true;
};

// A widget set without a screen, for tests of the library. It claims no
// capability: it shows no icon, its widgets live as long as their owners,
// its input is what tests queue and its error boxes are only recorded.
class HeadlessWidgetSet : public WidgetSet {
public:
    void Initialize() override { initialized_ = true; }
    std::unique_ptr<NativeWidget> CreateWidget(const WidgetSpec& spec) override;
    std::vector<WidgetKind> Kinds() const override;
    void HandleMessage() override;
    void ProcessMessages() override;
    // Queued behind the events that tests queue.
    void PostTask(std::function<void()> task) override;
    ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;
    bool SetApplicationIcon(std::span<const IconImage> images) override;
    Rect ScreenBounds() override { return {0, 0, 1024, 768}; }

    bool Initialized() const { return initialized_; }
    HeadlessWidget* FocusedWidget() const { return focused_; }
    std::vector<HeadlessWidget*> TopLevel() const;
    HeadlessWidget* FindByText(std::string_view text) const;

    // What the tests prepare and observe (the executable's resources are
    // the process services', runtime/process_services.h). The application
    // icon it was given, as the sizes of its images.
    std::vector<Size> ApplicationIcon;
    struct ShownBox {
        std::string Title, Text;
    };
    std::vector<ShownBox> ErrorBoxes;
    std::deque<ErrorBoxAnswer> ErrorBoxAnswers;  // default answer: Ok
    // Events queued for the event loop, run by HandleMessage one at a time.
    std::deque<std::function<void()>> Events;

private:
    friend class HeadlessWidget;
    // Moves what other threads posted behind Events.
    void TakePosted();

    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    bool initialized_ = false;
    HeadlessWidget* focused_ = nullptr;
    HeadlessWidget* firstTopLevel_ = nullptr;
    HeadlessWidget* lastTopLevel_ = nullptr;
};

}  // namespace cl::headless
