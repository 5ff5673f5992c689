/*
 * Checks labels that are read from a form description, comparing the control with its native
 * headless label. Read turns the text into a tree, writes the tree as a stream, reads that into a
 * fresh form and shows it. The tests then change the label by code and look at its bounds,
 * alignment, focus and enabled state. The last test reads the parsed tree directly, because it is
 * about the error and the place it names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/button.h"
#include "controls/label.h"
#include "core/class_registry.h"
#include "core/exceptions.h"
#include "forms/form.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_label.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

// A form with a button and one label, whose property lines are given.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        ws_ = widgets.get();
        SetWidgetSet(std::move(widgets));
    }
    void TearDown() override {
        form_.reset();
        FreeWidgetSet();
    }

    // The properties must be whole lines ending in a line break, since they are pasted in just
    // before the label's closing "end". They may also close the label and open another object. A
    // second call replaces the form, so a label returned earlier is gone.
    TLabel& Read(const std::string& properties) {
        TClassRegistry classes;
        classes.Register({&TLabel::StaticClass(), &TButton::StaticClass()});
        const std::string text =
            "object Form1: TForm\n  Width = 300\n  Height = 200\n"
            "  object Button1: TButton\n    Top = 100\n    TabOrder = 0\n  end\n"
            "  object Label1: TLabel\n    Left = 20\n    Top = 10\n" +
            properties + "  end\nend\n";
        form_ = std::make_unique<TForm>();
        ReadComponent(WriteFormStream(ParseFormText(text, "label.form")), *form_, classes);
        form_->Show();
        // The cast relies on the fixed text above, which declares Label1 as a TLabel.
        return *static_cast<TLabel*>(form_->FindComponent("Label1"));
    }
    static headless::HeadlessLabel& Native(const TLabel& label) {
        return *static_cast<headless::HeadlessLabel*>(label.Widget());
    }

    headless::HeadlessWidgetSet* ws_ = nullptr;
    std::unique_ptr<TForm> form_;
};

// The headless widget set measures 7 per character and 20 more, 17 high.
TEST_F(LabelTest, AutoSizeFitsTheTextFromWhereTheLabelStands) {
    TLabel& label = Read("    Width = 200\n    Caption = 'Blue'\n");
    EXPECT_TRUE(label.AutoSize());
    // Four characters make 4 * 7 + 20 = 48, which replaces the Width of 200 from the description.
    // The left and top edges stay.
    EXPECT_EQ(label.BoundsRect(), (Rect{20, 10, 48, 17}));
    EXPECT_EQ(Native(label).Bounds(), label.BoundsRect());
    label.SetCaption("Chosen: Green");
    // Thirteen characters: 13 * 7 + 20 = 111.
    EXPECT_EQ(label.BoundsRect(), (Rect{20, 10, 111, 17}));
    EXPECT_EQ(Native(label).Text(), "Chosen: Green");
}

TEST_F(LabelTest, WithoutAutoSizeItKeepsItsBoundsAndAlignsItsText) {
    const struct {
        const char* Value;
        TAlignment Alignment;
        TextAlignment Shown;
    } cases[] = {
        {"taLeftJustify", TAlignment::taLeftJustify, TextAlignment::Left},
        {"taRightJustify", TAlignment::taRightJustify, TextAlignment::Right},
        {"taCenter", TAlignment::taCenter, TextAlignment::Center},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TLabel& label = Read("    Width = 200\n    AutoSize = False\n    Caption = 'Blue'\n    Alignment = " +
                             std::string(c.Value) + "\n");
        EXPECT_EQ(label.Alignment(), c.Alignment);
        EXPECT_EQ(Native(label).Alignment(), c.Shown);
        label.SetCaption("Chosen: Green");
        // The longer caption would need 111, but the width stays at the 200 that was read.
        EXPECT_EQ(label.BoundsRect(), (Rect{20, 10, 200, 17}));
    }
    // Set on a label that has its widget.
    TLabel& label = Read("    AutoSize = False\n");
    label.SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(Native(label).Alignment(), TextAlignment::Center);
}

// The description asks for a tab stop with an order of its own, and the label must still refuse
// the focus.
TEST_F(LabelTest, NeverTakesTheFocusAndShowsDisabled) {
    TLabel& label = Read("    Caption = 'Blue'\n    TabStop = True\n    TabOrder = 1\n");
    EXPECT_FALSE(label.CanFocus());
    EXPECT_EQ(label.FocusTarget(), nullptr);
    auto& button = *static_cast<TButton*>(form_->FindComponent("Button1"));
    // The button has to hold the focus first, or the checks after it would prove nothing. As the
    // one stop in the form it also gets the focus back after Tab.
    ASSERT_TRUE(button.Focused());
    static_cast<headless::HeadlessWidget*>(button.Widget())->PressKey(NavigationKey::Tab);
    EXPECT_TRUE(button.Focused()) << "Tab stopped on the label";
    EXPECT_THROW(label.SetFocus(), EInvalidOperation);
    Native(label).Click();
    EXPECT_TRUE(button.Focused());

    label.SetEnabled(false);
    EXPECT_FALSE(Native(label).Enabled());
    form_->SetEnabled(true);
    // The label's own flag is on again, so in the next check the form alone is what disables it.
    label.SetEnabled(true);
    form_->SetEnabled(false);
    EXPECT_FALSE(Native(label).TakesInput()) << "a label in a disabled form shows enabled";
}

// Label1 comes before Button2, which it names; the check knows the names.
TEST_F(LabelTest, FocusControlNamesAControlOfTheDescriptionUntilItIsGone) {
    // These lines end Label1 and open Button2, which Read's own closing "end" then finishes. So
    // the label names a control that comes later in the text.
    TLabel& label = Read("    FocusControl = Button2\n  end\n  object Button2: TButton\n");
    auto* target = static_cast<TButton*>(form_->FindComponent("Button2"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(label.FocusControl(), target);

    // Gone: forgotten; the label going first leaves the button nothing to tell.
    form_->RemoveComponent(*target).reset();
    // RemoveComponent hands over ownership and the reset frees the button at once. The label must
    // have dropped its pointer by then.
    EXPECT_EQ(label.FocusControl(), nullptr);
    auto* button1 = static_cast<TButton*>(form_->FindComponent("Button1"));
    label.SetFocusControl(button1);
    // The other way round: the label is freed first, and freeing the button afterwards must not
    // reach for it.
    form_->RemoveComponent(label).reset();
    form_->RemoveComponent(*button1).reset();
}

TEST_F(LabelTest, AFocusControlThatIsNotThereIsAnErrorAtItsPlace) {
    TClassRegistry classes;
    classes.Register({&TLabel::StaticClass(), &TButton::StaticClass()});
    form_ = std::make_unique<TForm>();
    try {
        ReadComponent(ParseFormText("object Form1: TForm\n"
                                    "  object Label1: TLabel\n    FocusControl = Buton1\n  end\n"
                                    "  object Button1: TButton\n  end\n"
                                    "end\n",
                                    "label.form"),
                      *form_, classes, "label.form");
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        // 3:5 is the third line of the description, where FocusControl starts after four spaces.
        // Buton1 is one letter short of Button1, close enough to be offered as a suggestion.
        EXPECT_EQ(error.Message(),
                  "label.form:3:5: error: the description has no component named Buton1; did you mean "
                  "Button1? (in Form1.Label1, property FocusControl)");
    }
}

}  // namespace
