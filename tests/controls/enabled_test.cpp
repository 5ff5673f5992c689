/*
 * Drives a small window on the headless widget set and checks that a radio group, its choices and
 * their native widgets agree on enabled state, selection, focus and clicks. WindowTest builds the
 * window afresh for each test. The tests then act from two sides, through the controls' setters or
 * through Click and PressKey on the native widgets, and look at the result on the controls, the
 * widgets or both. Keys go to whichever widget has the focus, so a test often clicks a control
 * first to fix the starting point.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "controls/button.h"
#include "controls/radio_group.h"
#include "core/exceptions.h"
#include "forms/form.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;
using ::testing::ElementsAre;

// Counts how often the enabled state really changes.
class TCountingGroup : public TRadioGroup {
public:
    int Changes = 0;

protected:
    // Calls the base as well, so that the counted group still passes its state on as a plain
    // TRadioGroup does.
    void EnabledChanged() override {
        ++Changes;
        TRadioGroup::EnabledChanged();
    }
};

// A window like the program's, built by code: Button1, a group with
// "Blue" and "Red", and Button2, in that tab order.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        // Taken before the move, which leaves the local pointer empty. The fixture borrows this
        // pointer and must not use it after FreeWidgetSet.
        ws_ = widgets.get();
        SetWidgetSet(std::move(widgets));
        form_ = std::make_unique<TForm>();
        button1_ = &Add<TButton>("Enabled=false", 0);
        group_ = &Add<TCountingGroup>("Radiogroup1", 1);
        button2_ = &Add<TButton>("Enabled=true", 2);
        group_->SetBounds({50, 28, 185, 105});
        group_->SetAutoFill(true);
        group_->ChildSizing().Rules.Layout = TControlChildrenLayout::cclLeftToRightThenTopToBottom;
        group_->ChildSizing().Rules.ControlsPerLine = 1;
        group_->ChildSizing().Rules.LeftRightSpacing = 6;
        group_->ChildSizing().Rules.EnlargeHorizontal = TChildControlResizeStyle::crsHomogenousChildResize;
        group_->Items().SetStrings({"Blue", "Red"});
        // Showing the form puts the focus on the first stop, button1_, where the tab order test
        // begins.
        form_->Show();
    }

    // The form goes first because its controls still hold widgets made by the widget set.
    void TearDown() override {
        form_.reset();
        FreeWidgetSet();
    }

    // The control is created with the form as its owner, so the fixture keeps plain pointers and
    // deletes nothing itself. They stay good until form_ is reset.
    template <class T>
    T& Add(const char* caption, int tabOrder) {
        T& control = TComponent::Create<T>(*form_);
        control.SetCaption(caption);
        control.SetTabOrder(tabOrder);
        control.SetParent(form_.get());
        return control;
    }

    // The cast is unchecked. It holds because SetUp installs the headless widget set, and it needs
    // a control that already has its widget.
    headless::HeadlessWidget& Native(const TControl& control) {
        return *static_cast<headless::HeadlessWidget*>(control.Widget());
    }
    // Looks the button up anew on each call, so it stays right after a test has replaced the
    // items.
    headless::HeadlessWidget& Choice(int index) { return Native(group_->Buttons(index)); }
    headless::HeadlessWidget* Focused() { return ws_->FocusedWidget(); }

    headless::HeadlessWidgetSet* ws_ = nullptr;
    std::unique_ptr<TForm> form_;
    TButton* button1_ = nullptr;
    TCountingGroup* group_ = nullptr;
    TButton* button2_ = nullptr;
};

TEST_F(WindowTest, ChoicesAreNativeChildrenOfTheGroupAndNothingIsSelected) {
    ASSERT_EQ(group_->ButtonCount(), 2);
    EXPECT_EQ(Choice(0).Parent(), &Native(*group_));
    EXPECT_EQ(Choice(0).Text(), "Blue");
    EXPECT_EQ(Choice(1).Text(), "Red");
    // One control per line, so the first choice must lie above the second.
    EXPECT_LT(Choice(0).Bounds().Top, Choice(1).Bounds().Top);
    // -1 stands for no selection.
    EXPECT_EQ(group_->ItemIndex(), -1);
    EXPECT_FALSE(Choice(0).Checked() || Choice(1).Checked());
    EXPECT_TRUE(group_->Enabled() && Choice(0).TakesInput() && Choice(1).TakesInput());
}

TEST_F(WindowTest, ClickingAChoiceSelectsItExclusively) {
    Choice(1).Click();
    EXPECT_EQ(group_->ItemIndex(), 1);
    EXPECT_TRUE(Choice(1).Checked());
    Choice(0).Click();
    EXPECT_EQ(group_->ItemIndex(), 0);
    EXPECT_TRUE(Choice(0).Checked());
    EXPECT_FALSE(Choice(1).Checked());
    Choice(0).Click();  // a selected choice stays selected
    EXPECT_EQ(group_->ItemIndex(), 0);
}

TEST_F(WindowTest, DisablingKeepsTheSelectionAndIgnoresClicks) {
    Choice(1).Click();
    group_->SetEnabled(false);
    EXPECT_FALSE(Native(*group_).Enabled());
    EXPECT_FALSE(Choice(0).Enabled());
    EXPECT_FALSE(Choice(1).Enabled());
    // The buttons are siblings of the group, not children, and must not be touched by its state.
    EXPECT_TRUE(Native(*button1_).Enabled() && Native(*button2_).Enabled());
    EXPECT_EQ(group_->ItemIndex(), 1);
    EXPECT_TRUE(Choice(1).Checked());
    EXPECT_EQ(Native(*group_).Text(), "Radiogroup1");

    // The click lands on the choice that is not selected; if it got through, the index would
    // change from 1 to 0.
    Choice(0).Click();
    EXPECT_EQ(group_->ItemIndex(), 1);

    group_->SetEnabled(true);
    EXPECT_TRUE(Choice(0).Enabled() && Choice(1).Enabled());
    EXPECT_EQ(group_->ItemIndex(), 1);
    Choice(0).Click();
    EXPECT_EQ(group_->ItemIndex(), 0);
}

// The group starts enabled, so the first write changes nothing and the count stays 0. Of the two
// writes of false, the first counts and the second does not.
TEST_F(WindowTest, WritingTheCurrentValueDoesNothing) {
    group_->SetEnabled(true);
    EXPECT_EQ(group_->Changes, 0);
    group_->SetEnabled(false);
    group_->SetEnabled(false);
    EXPECT_EQ(group_->Changes, 1);
}

// A choice keeps its own enabled flag apart from the group's, and its widget is enabled when both
// are. Copying the group's state into the choices would switch the first one back on here.
TEST_F(WindowTest, ReenablingTheGroupLeavesAChoiceSwitchedOffOnPurposeOff) {
    group_->Buttons(0).SetEnabled(false);
    group_->SetEnabled(false);
    group_->SetEnabled(true);
    EXPECT_FALSE(Choice(0).Enabled());
    EXPECT_TRUE(Choice(1).Enabled());
}

// The group counts as one stop, however many choices it has: Tab goes from button1_ to a choice,
// then straight on to button2_.
TEST_F(WindowTest, TabOrderSkipsTheGroupWhileItIsDisabled) {
    EXPECT_EQ(Focused(), &Native(*button1_));  // the first stop takes the focus
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(0));  // nothing selected: the first choice
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2_));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button1_));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button2_));

    group_->SetEnabled(false);
    // The focus was left on button2_, so it is put back before the walk past the disabled group.
    Native(*button1_).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2_));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1_));
}

TEST_F(WindowTest, TabEntersTheGroupAtTheSelectedChoiceAndArrowsMoveTheSelection) {
    Choice(1).Click();
    // Moves the focus out while the second choice stays selected, so that Tab has to find its way
    // back to that choice.
    Native(*button1_).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(1));
    Focused()->PressKey(NavigationKey::Down);  // wraps round to the first
    EXPECT_EQ(Focused(), &Choice(0));
    EXPECT_EQ(group_->ItemIndex(), 0);
    // Up from the first choice wraps round to the last, index 1.
    Focused()->PressKey(NavigationKey::Up);
    EXPECT_EQ(group_->ItemIndex(), 1);
}

TEST_F(WindowTest, DisablingOrHidingTheGroupTakesTheFocusOutOfIt) {
    const std::pair<const char*, void (*)(TControl&)> changes[] = {
        {"disabled", [](TControl& c) { c.SetEnabled(false); }},
        {"hidden", [](TControl& c) { c.SetVisible(false); }},
    };
    // The round before leaves the group disabled or hidden. Both states are restored first, or the
    // click could not put the focus into the group.
    for (const auto& [name, change] : changes) {
        group_->SetEnabled(true);
        group_->SetVisible(true);
        Choice(0).Click();
        ASSERT_EQ(Focused(), &Choice(0));
        change(*group_);
        // The focus moves on to the next stop, button2_, and not back to button1_. The form's
        // ActiveControl and the native focus must agree.
        EXPECT_EQ(form_->ActiveControl(), button2_) << name;
        EXPECT_EQ(Focused(), &Native(*button2_)) << name;
    }
    // A focused control hidden itself hands the focus on too.
    button2_->SetVisible(false);
    // The group is still hidden from the last round, so button1_ is the one stop left.
    EXPECT_EQ(form_->ActiveControl(), button1_);
    EXPECT_EQ(Focused(), &Native(*button1_));
}

// The new orders are button2_ 0, group 1, button1_ 2. The form's native children must be
// rearranged to match, not just the path of the Tab key.
TEST_F(WindowTest, TabbingFollowsTheTabOrderNotTheCreationOrder) {
    button1_->SetTabOrder(2);
    button2_->SetTabOrder(0);
    EXPECT_THAT(Native(*form_).Children(),
                ElementsAre(&Native(*button2_), &Native(*group_), &Native(*button1_)));
    Native(*button2_).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(0));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button1_));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2_));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1_));
}

// TabStop governs the keyboard and SetFocus; a mouse click on a choice still selects it and gives
// it the focus.
TEST_F(WindowTest, AGroupThatIsNoTabStopIsLeftOutOfTheTabOrderButStillTakesClicks) {
    group_->SetTabStop(false);
    EXPECT_FALSE(group_->CanFocus());
    EXPECT_EQ(group_->FocusTarget(), nullptr);
    Native(*button1_).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2_));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1_));

    Choice(1).Click();
    EXPECT_EQ(group_->ItemIndex(), 1);
    EXPECT_EQ(Focused(), &Choice(1));

    // Any control: no tab stop, no focus by the keyboard.
    button2_->SetTabStop(false);
    EXPECT_FALSE(button2_->CanFocus());
    EXPECT_THROW(button2_->SetFocus(), EInvalidOperation);
}

TEST_F(WindowTest, ArrowKeysSkipAChoiceThatCannotTakeTheFocus) {
    group_->Items().SetStrings({"Blue", "Red", "Green"});
    group_->Buttons(1).SetEnabled(false);
    Choice(0).Click();
    // From index 0, Down passes the disabled 1 and lands on 2; Up then passes it again on the way
    // back to 0.
    Focused()->PressKey(NavigationKey::Down);
    EXPECT_EQ(group_->ItemIndex(), 2);
    EXPECT_EQ(Focused(), &Choice(2));
    Focused()->PressKey(NavigationKey::Up);
    EXPECT_EQ(group_->ItemIndex(), 0);
    EXPECT_EQ(Focused(), &Choice(0));

    // Now 0 and 1 can take the focus and 2 is hidden, so Up from 0 wraps past 2 to 1.
    group_->Buttons(1).SetEnabled(true);
    group_->Buttons(2).SetVisible(false);
    Focused()->PressKey(NavigationKey::Up);  // wraps round past the hidden one
    EXPECT_EQ(group_->ItemIndex(), 1);
    EXPECT_EQ(Focused(), &Choice(1));
}

// From the middle of three, so that neither way wraps round to the other.
TEST_F(WindowTest, RightAndDownChooseTheNextChoiceLeftAndUpThePrevious) {
    group_->Items().SetStrings({"Blue", "Red", "Green"});
    const struct {
        const char* Name;
        NavigationKey Key;
        int Next;
    } keys[] = {
        {"Right", NavigationKey::Right, 2},
        {"Down", NavigationKey::Down, 2},
        {"Left", NavigationKey::Left, 0},
        {"Up", NavigationKey::Up, 0},
    };
    for (const auto& [name, key, next] : keys) {
        // Each round starts again from the middle, since the key before moved the selection to one
        // end.
        Choice(1).Click();
        Focused()->PressKey(key);
        EXPECT_EQ(group_->ItemIndex(), next) << name;
        EXPECT_EQ(Focused(), &Choice(next)) << name;
    }
}

// The sender is the group, not the button inside it that was clicked.
TEST_F(WindowTest, ChoosingAChoiceRaisesTheGroupsOnClick) {
    std::vector<TObject*> senders;
    group_->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    Choice(1).Click();
    EXPECT_THAT(senders, ElementsAre(group_));
    Focused()->PressKey(NavigationKey::Up);  // the arrow keys choose too
    EXPECT_THAT(senders, ElementsAre(group_, group_));
    EXPECT_EQ(group_->ItemIndex(), 0);
    // A click on the chosen choice is a click all the same.
    Choice(0).Click();
    EXPECT_THAT(senders, ElementsAre(group_, group_, group_));
    EXPECT_EQ(group_->ItemIndex(), 0);
    EXPECT_TRUE(Choice(0).Checked());
    EXPECT_FALSE(Choice(1).Checked());
    // A selection made by code is no click.
    group_->SetItemIndex(1);
    // Still the three from before, although the selection did change.
    EXPECT_EQ(senders.size(), 3u);
}

TEST_F(WindowTest, ClicksOnTheFormAndOnTheGroupsFrameRaiseTheirOnClick) {
    std::vector<TObject*> senders;
    form_->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    group_->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    Native(*form_).Click();
    Native(*group_).Click();
    EXPECT_THAT(senders, ElementsAre(form_.get(), group_));
    // A disabled group, and a choice in it, pass the click to the form.
    group_->SetEnabled(false);
    // Neither click reaches the group's handler. Both arrive with the form as sender, which adds
    // the last two entries to the list.
    Native(*group_).Click();
    Choice(0).Click();
    EXPECT_THAT(senders, ElementsAre(form_.get(), group_, form_.get(), form_.get()));
    // The click on the disabled choice reached the form but selected nothing.
    EXPECT_EQ(group_->ItemIndex(), -1);
}

// Laying the choices out again must not enable them or lose the selection, so the group is
// disabled before both size changes.
TEST_F(WindowTest, ResizingTheWindowKeepsStateAndSelection) {
    Choice(1).Click();
    group_->SetEnabled(false);
    Native(*form_).Resize(640, 480);
    group_->SetBounds({50, 28, 300, 200});
    EXPECT_FALSE(Native(*group_).Enabled());
    for (int i : {0, 1}) {
        EXPECT_FALSE(Choice(i).Enabled()) << i;
        EXPECT_FALSE(Choice(i).TakesInput()) << i;
    }
    EXPECT_FALSE(Choice(0).Checked());
    EXPECT_TRUE(Choice(1).Checked());
    EXPECT_EQ(group_->ItemIndex(), 1);
    // This comes to 284. The 12 is the fixture's LeftRightSpacing of 6, taken off on both sides.
    EXPECT_EQ(Choice(0).Bounds().Width, 300 - 4 - 12);
}

// With two items, 2 is the first index past the end and -2 the first below the "none" value. A
// rejected write leaves the index as it was.
TEST_F(WindowTest, AnItemIndexOutOfRangeIsRejected) {
    EXPECT_THROW(group_->SetItemIndex(2), EInvalidOperation);
    EXPECT_THROW(group_->SetItemIndex(-2), EInvalidOperation);
    EXPECT_EQ(group_->ItemIndex(), -1);
}

}  // namespace
