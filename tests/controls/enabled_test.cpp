/*
 * Puts a radio group between two buttons on a headless form and checks how enabling, hiding, tab
 * stops, clicks and keys affect selection and focus. Tests act from two sides: through the
 * controls' setters, as program code would, and through the widgets that Native, Choice and
 * Focused return, as a user would. Results are then read back from the control, the widget or
 * both. The fixture installs the widget set before it builds the form and destroys the form before
 * it frees the set, and the tests rely on that order.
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
    // Counts calls since construction. SetUp leaves it at 0, so a test can compare it with plain
    // totals.
    int changes = 0;

protected:
    // Counts, then passes the call on, so the group still reacts to the change as a plain
    // TRadioGroup does.
    void EnabledChanged() override {
        ++changes;
        TRadioGroup::EnabledChanged();
    }
};

// A window like the program's, built by code: Button1, a group with
// "Blue" and "Red", and Button2, in that tab order.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<HeadlessWidgetSet>();
        // The pointer is taken before the move, because SetWidgetSet then owns the object. It
        // doesn't own anything and is good until FreeWidgetSet.
        ws = widgets.get();
        SetWidgetSet(std::move(widgets));
        form = std::make_unique<TForm>();
        button1 = &Add<TButton>("Enabled=false", 0);
        group = &Add<TCountingGroup>("Radiogroup1", 1);
        button2 = &Add<TButton>("Enabled=true", 2);
        // Left, top, width, height. The width of 185 and height of 105 leave room for both
        // choices, one below the other.
        group->SetBounds({50, 28, 185, 105});
        group->SetAutoFill(true);
        // Filling rows from left to right with one control per line puts each choice on a row of
        // its own, in item order.
        group->ChildSizing().Rules.Layout = TControlChildrenLayout::cclLeftToRightThenTopToBottom;
        group->ChildSizing().Rules.ControlsPerLine = 1;
        group->ChildSizing().Rules.LeftRightSpacing = 6;
        group->ChildSizing().Rules.EnlargeHorizontal = TChildControlResizeStyle::crsHomogenousChildResize;
        // Two strings make two choices, reached as Buttons(0) and Buttons(1).
        group->Items().SetStrings({"Blue", "Red"});
        form->Show();
    }

    // The form goes first, as its controls still refer to widgets of the set. After this ws and
    // the three control pointers dangle; gtest builds a new fixture for the next test.
    void TearDown() override {
        form.reset();
        FreeWidgetSet();
    }

    // The form becomes both owner and parent: as owner it frees the control, as parent it shows it
    // and gives it a place in the tab order. The reference is therefore good until form is reset,
    // and the caller must not delete it.
    template <class T>
    T& Add(const char* caption, int tabOrder) {
        T& control = TComponent::Create<T>(*form);
        control.SetCaption(caption);
        control.SetTabOrder(tabOrder);
        control.SetParent(form.get());
        return control;
    }

    // The cast is unchecked and the result is dereferenced, so the control must already have its
    // widget, and that widget must come from the headless set.
    HeadlessWidget& Native(const TControl& control) {
        return *static_cast<HeadlessWidget*>(control.Widget());
    }
    HeadlessWidget& Choice(int index) { return Native(group->Buttons(index)); }
    // Asks the widget set afresh on each call, so repeated Focused()->PressKey(...) lines send
    // each key to wherever the last one moved the focus.
    HeadlessWidget* Focused() { return ws->FocusedWidget(); }

    HeadlessWidgetSet* ws = nullptr;
    std::unique_ptr<TForm> form;
    TButton* button1 = nullptr;
    TCountingGroup* group = nullptr;
    TButton* button2 = nullptr;
};

TEST_F(WindowTest, ChoicesAreNativeChildrenOfTheGroupAndNothingIsSelected) {
    ASSERT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(Choice(0).Parent(), &Native(*group));
    EXPECT_EQ(Choice(0).Text(), "Blue");
    EXPECT_EQ(Choice(1).Text(), "Red");
    EXPECT_LT(Choice(0).Bounds().Top, Choice(1).Bounds().Top);
    // An item index of -1 means that no choice is selected.
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(Choice(0).Checked() || Choice(1).Checked());
    EXPECT_TRUE(group->Enabled() && Choice(0).TakesInput() && Choice(1).TakesInput());
}

TEST_F(WindowTest, ClickingAChoiceSelectsItExclusively) {
    // The second choice goes first, so that the later click on the first has a selection to take
    // away.
    Choice(1).Click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(Choice(1).Checked());
    Choice(0).Click();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(Choice(0).Checked());
    EXPECT_FALSE(Choice(1).Checked());
    Choice(0).Click();  // a selected choice stays selected
    EXPECT_EQ(group->ItemIndex(), 0);
}

TEST_F(WindowTest, DisablingKeepsTheSelectionAndIgnoresClicks) {
    // Selecting the second choice first gives an index of 1, which can be told apart from the
    // initial -1 if disabling were to reset it.
    Choice(1).Click();
    group->SetEnabled(false);
    EXPECT_FALSE(Native(*group).Enabled());
    // Only the group was disabled, yet the widgets of its choices must show it too, while the
    // buttons beside the group stay enabled.
    EXPECT_FALSE(Choice(0).Enabled());
    EXPECT_FALSE(Choice(1).Enabled());
    EXPECT_TRUE(Native(*button1).Enabled() && Native(*button2).Enabled());
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(Choice(1).Checked());
    EXPECT_EQ(Native(*group).Text(), "Radiogroup1");

    Choice(0).Click();
    EXPECT_EQ(group->ItemIndex(), 1);

    group->SetEnabled(true);
    EXPECT_TRUE(Choice(0).Enabled() && Choice(1).Enabled());
    EXPECT_EQ(group->ItemIndex(), 1);
    // The same click that was ignored above now selects, so it was the disabled state that held it
    // back.
    Choice(0).Click();
    EXPECT_EQ(group->ItemIndex(), 0);
}

// EnabledChanged follows a change of value, not a call of the setter: true to true leaves the
// count at 0, true to false makes it 1, and false to false leaves it at 1.
TEST_F(WindowTest, WritingTheCurrentValueDoesNothing) {
    group->SetEnabled(true);
    EXPECT_EQ(group->changes, 0);
    group->SetEnabled(false);
    group->SetEnabled(false);
    EXPECT_EQ(group->changes, 1);
}

TEST_F(WindowTest, ReenablingTheGroupLeavesAChoiceSwitchedOffOnPurposeOff) {
    // The choice's own setting is kept apart from the group's. While the group is off both choices
    // are off; once it is on again, the first is still held off by its own setting.
    group->Buttons(0).SetEnabled(false);
    group->SetEnabled(false);
    group->SetEnabled(true);
    EXPECT_FALSE(Choice(0).Enabled());
    EXPECT_TRUE(Choice(1).Enabled());
}

// The group counts as one stop however many choices it has: button1, first choice, button2, then
// round to button1. With the group disabled, Tab and BackTab go straight between the buttons.
TEST_F(WindowTest, TabOrderSkipsTheGroupWhileItIsDisabled) {
    EXPECT_EQ(Focused(), &Native(*button1));  // the first stop takes the focus
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(0));  // nothing selected: the first choice
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button1));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button2));

    group->SetEnabled(false);
    // The focus is on button2 at this point, so a click moves it back to the start of the round.
    Native(*button1).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1));
}

TEST_F(WindowTest, TabEntersTheGroupAtTheSelectedChoiceAndArrowsMoveTheSelection) {
    // The click selects the second choice, and the click on button1 then takes the focus away
    // without changing the selection. Tab has to come back to index 1, not to the first choice.
    Choice(1).Click();
    Native(*button1).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(1));
    Focused()->PressKey(NavigationKey::Down);  // wraps round to the first
    EXPECT_EQ(Focused(), &Choice(0));
    EXPECT_EQ(group->ItemIndex(), 0);
    Focused()->PressKey(NavigationKey::Up);
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(WindowTest, DisablingOrHidingTheGroupTakesTheFocusOutOfIt) {
    // The lambdas capture nothing, so they convert to plain function pointers and both changes can
    // run through one loop.
    const std::pair<const char*, void (*)(TControl&)> changes[] = {
        {"disabled", [](TControl& c) { c.SetEnabled(false); }},
        {"hidden", [](TControl& c) { c.SetVisible(false); }},
    };
    for (const auto& [name, change] : changes) {
        // The round before left the group disabled or hidden, so both settings are restored before
        // the click puts the focus back inside.
        group->SetEnabled(true);
        group->SetVisible(true);
        Choice(0).Click();
        ASSERT_EQ(Focused(), &Choice(0));
        change(*group);
        // button2 follows the group in the tab order, so it is next in line for the focus.
        EXPECT_EQ(form->ActiveControl(), button2) << name;
        EXPECT_EQ(Focused(), &Native(*button2)) << name;
    }
    // A focused control hidden itself hands the focus on too.
    button2->SetVisible(false);
    // The group is still hidden from the last round, which leaves button1 as the one control that
    // can take the focus.
    EXPECT_EQ(form->ActiveControl(), button1);
    EXPECT_EQ(Focused(), &Native(*button1));
}

TEST_F(WindowTest, TabbingFollowsTheTabOrderNotTheCreationOrder) {
    button1->SetTabOrder(2);
    button2->SetTabOrder(0);
    // The form's native children must stand in tab order: button2 at 0, the group at 1, button1 at
    // 2, although button1 was created first.
    EXPECT_THAT(Native(*form).Children(), ElementsAre(&Native(*button2), &Native(*group), &Native(*button1)));
    Native(*button2).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Choice(0));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button1));
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1));
}

TEST_F(WindowTest, AGroupThatIsNoTabStopIsLeftOutOfTheTabOrderButStillTakesClicks) {
    // Without a tab stop the group offers no focus target and Tab passes it by, but a mouse click
    // still selects a choice and focuses it.
    group->SetTabStop(false);
    EXPECT_FALSE(group->CanFocus());
    EXPECT_EQ(group->FocusTarget(), nullptr);
    Native(*button1).Click();
    Focused()->PressKey(NavigationKey::Tab);
    EXPECT_EQ(Focused(), &Native(*button2));
    Focused()->PressKey(NavigationKey::BackTab);
    EXPECT_EQ(Focused(), &Native(*button1));

    Choice(1).Click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(Focused(), &Choice(1));

    // Any control: no tab stop, no focus by the keyboard.
    button2->SetTabStop(false);
    EXPECT_FALSE(button2->CanFocus());
    EXPECT_THROW(button2->SetFocus(), EInvalidOperation);
}

TEST_F(WindowTest, ArrowKeysSkipAChoiceThatCannotTakeTheFocus) {
    group->Items().SetStrings({"Blue", "Red", "Green"});
    // With index 1 disabled, Down goes from 0 to 2 and Up from 2 back to 0.
    group->Buttons(1).SetEnabled(false);
    Choice(0).Click();
    Focused()->PressKey(NavigationKey::Down);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(Focused(), &Choice(2));
    Focused()->PressKey(NavigationKey::Up);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(Focused(), &Choice(0));

    group->Buttons(1).SetEnabled(true);
    group->Buttons(2).SetVisible(false);
    // Up from 0 wraps to 2, which is hidden, and so goes on to 1, which was enabled again above.
    Focused()->PressKey(NavigationKey::Up);  // wraps round past the hidden one
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(Focused(), &Choice(1));
}

// From the middle of three, so that neither way wraps round to the other.
TEST_F(WindowTest, RightAndDownChooseTheNextChoiceLeftAndUpThePrevious) {
    group->Items().SetStrings({"Blue", "Red", "Green"});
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
        // Every round starts from index 1 again, because the key before moved the selection to 0
        // or 2.
        Choice(1).Click();
        Focused()->PressKey(key);
        EXPECT_EQ(group->ItemIndex(), next) << name;
        EXPECT_EQ(Focused(), &Choice(next)) << name;
    }
}

TEST_F(WindowTest, ChoosingAChoiceRaisesTheGroupsOnClick) {
    std::vector<TObject*> senders;
    group->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    Choice(1).Click();
    // The sender is the group, not the choice that was clicked; a handler reads ItemIndex to learn
    // which one it was.
    EXPECT_THAT(senders, ElementsAre(group));
    Focused()->PressKey(NavigationKey::Up);  // the arrow keys choose too
    EXPECT_THAT(senders, ElementsAre(group, group));
    EXPECT_EQ(group->ItemIndex(), 0);
    // A click on the chosen choice is a click all the same.
    Choice(0).Click();
    EXPECT_THAT(senders, ElementsAre(group, group, group));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(Choice(0).Checked());
    EXPECT_FALSE(Choice(1).Checked());
    // A selection made by code is no click.
    group->SetItemIndex(1);
    EXPECT_EQ(senders.size(), 3u);
}

TEST_F(WindowTest, ClicksOnTheFormAndOnTheGroupsFrameRaiseTheirOnClick) {
    std::vector<TObject*> senders;
    form->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    group->SetOnClick([&](TObject* sender) { senders.push_back(sender); });
    Native(*form).Click();
    Native(*group).Click();
    EXPECT_THAT(senders, ElementsAre(form.get(), group));
    // A disabled group, and a choice in it, pass the click to the form.
    group->SetEnabled(false);
    Native(*group).Click();
    // The two clicks add the form twice to the senders, and the index stays at -1.
    Choice(0).Click();
    EXPECT_THAT(senders, ElementsAre(form.get(), group, form.get(), form.get()));
    EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(WindowTest, ResizingTheWindowKeepsStateAndSelection) {
    Choice(1).Click();
    group->SetEnabled(false);
    Native(*form).Resize(640, 480);
    group->SetBounds({50, 28, 300, 200});
    EXPECT_FALSE(Native(*group).Enabled());
    for (int i : {0, 1}) {
        EXPECT_FALSE(Choice(i).Enabled()) << i;
        EXPECT_FALSE(Choice(i).TakesInput()) << i;
    }
    EXPECT_FALSE(Choice(0).Checked());
    EXPECT_TRUE(Choice(1).Checked());
    EXPECT_EQ(group->ItemIndex(), 1);
    // The frame takes 2 pixels on each side and LeftRightSpacing 6 on each side, so 300 - 4 - 12 =
    // 284 are left for a choice.
    EXPECT_EQ(Choice(0).Bounds().Width, 300 - 4 - 12);
}

TEST_F(WindowTest, AnItemIndexOutOfRangeIsRejected) {
    // With two items the valid indexes run from -1 to 1, so 2 and -2 are the nearest values
    // outside. A rejected value leaves the index as it was.
    EXPECT_THROW(group->SetItemIndex(2), EInvalidOperation);
    EXPECT_THROW(group->SetItemIndex(-2), EInvalidOperation);
    EXPECT_EQ(group->ItemIndex(), -1);
}

}  // namespace
