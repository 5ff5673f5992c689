/*
 * Checks which widget has the focus once a form read from text is shown, and that a form naming
 * itself as its ActiveControl is refused while it is read. Text builds the description around the
 * lines a case adds, and ReadAndShow parses it, reads it into a new form and shows that form. All
 * this runs on a headless widget set, which SetUp installs before any form is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/button.h"
#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "core/exceptions.h"
#include "forms/form.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"
#include "ws/headless/headless_widget_set.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

// A form of two buttons and a group of two choices, in that tab order,
// whose own property lines come first, as a description writes them.
class ActiveControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto widgets = std::make_unique<headless::HeadlessWidgetSet>();
        // A plain pointer kept for Focused, since ownership moves to SetWidgetSet on the next
        // line; it must not be used after FreeWidgetSet.
        ws = widgets.get();
        SetWidgetSet(std::move(widgets));
        classes.Register({&TButton::StaticClass(), &TRadioGroup::StaticClass()});
    }
    void TearDown() override {
        // The form goes first, while the widget set that its widgets came from is still there.
        form.reset();
        FreeWidgetSet();
    }

    static std::string Text(const std::string& formProperties, const std::string& button2Properties = "") {
        // The form's lines come before the buttons, so ActiveControl names a control that has not
        // been read yet. Both arguments must be whole lines, indented and ending in a line break.
        return "object Form1: TForm\n" + formProperties +
               "  object Button1: TButton\n    TabOrder = 0\n  end\n"
               "  object Button2: TButton\n    TabOrder = 1\n" +
               button2Properties +
               "  end\n"
               "  object Group1: TRadioGroup\n    TabOrder = 2\n    Items.Strings = ('Blue' 'Red')\n"
               "    ItemIndex = 1\n  end\n"
               "end\n";
    }
    void ReadAndShow(const std::string& text) {
        form = std::make_unique<TForm>();
        ReadComponent(ParseFormText(text, "form.form"), *form, classes, "form.form");
        form->Show();
    }
    // The result is used unchecked, so the name must be that of a control in the text.
    TControl& Control(const char* name) { return *static_cast<TControl*>(form->FindComponent(name)); }
    headless::HeadlessWidget* Focused() { return ws->FocusedWidget(); }

    headless::HeadlessWidgetSet* ws = nullptr;
    TClassRegistry classes;
    std::unique_ptr<TForm> form;
};

TEST_F(ActiveControlTest, TheNamedControlTakesTheFocusWhenTheFormShows) {
    const struct {
        const char* Name;
        const char* ActiveControl;
        const char* Button2Properties;
        const char* Focused;  // the control, or the group's choice "Red"
    } cases[] = {
        {"NamedLater", "Button2", "", "Button2"},
        {"AGroupByItsChoice", "Group1", "", "Red"},
        {"NoneNamed", nullptr, "", "Button1"},
        {"OneThatCannotTakeIt", "Button2", "    Enabled = False\n", "Button1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ReadAndShow(Text(c.ActiveControl ? std::string("  ActiveControl = ") + c.ActiveControl + "\n" : "",
                         c.Button2Properties));
        auto& group = static_cast<TRadioGroup&>(Control("Group1"));
        // Buttons(1) is the second choice, the one ItemIndex = 1 selects: a group hands the focus
        // to its chosen button, and ActiveControl then reports that button.
        TControl& expected = std::string(c.Focused) == "Red" ? group.Buttons(1) : Control(c.Focused);
        EXPECT_EQ(Focused(), expected.Widget());
        EXPECT_EQ(form->ActiveControl(), &expected);
    }
}

// The root is a control too, but not one on itself: the check builds the
// form and says so at the property.
TEST_F(ActiveControlTest, TheFormItselfIsRefusedAtTheProperty) {
    form = std::make_unique<TForm>();
    try {
        ReadComponent(ParseFormText(Text("  Caption = 'x'\n  ActiveControl = Form1\n"), "form.form"), *form,
                      classes, "form.form");
        FAIL() << "accepted";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(),
                  "form.form:3:3: error: form Form1 cannot focus Form1: it is not a control on it (in Form1, "
                  "property ActiveControl)");
    }
}

}  // namespace
