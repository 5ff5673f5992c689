/*
 * Loads a radio group from form text without showing it, and checks how a stored item index is
 * matched with the items. No widget set is installed, so the results come from the controls alone.
 * ReadGroup fills the form that the test passes in and lets read errors through to the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/radio_group.h"
#include "core/class_registry.h"
#include "core/exceptions.h"
#include "forms/form.h"
#include "streaming/binary_format.h"
#include "streaming/form_reader.h"
#include "streaming/text_format.h"

namespace {

using namespace cl;

// Reads a form holding one radio group with these property lines.
void ReadGroup(TForm& form, const std::string& properties) {
    TClassRegistry classes;
    // The group's class is all the reader has to look up, since the form already exists.
    classes.Register(TRadioGroup::StaticClass());
    const std::string text =
        "object Form1: TForm\n  object Radiogroup1: TRadioGroup\n" + properties + "  end\nend\n";
    ReadComponent(WriteFormStream(ParseFormText(text)), form, classes);
}

TEST(RadioGroupLoading, ItemIndexMayComeBeforeTheItems) {
    TForm form;
    // When the index of 1 is read there are no items yet, so it can't be judged at that moment. It
    // has to take effect once both strings are there.
    ReadGroup(form, "    ItemIndex = 1\n    Items.Strings = (\n      'Blue'\n      'Red'\n    )\n");
    auto* group = dynamic_cast<TRadioGroup*>(form.FindComponent("Radiogroup1"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ItemIndex(), 1);
    ASSERT_EQ(group->ButtonCount(), 2);
    EXPECT_FALSE(group->Buttons(0).Checked());
    EXPECT_TRUE(group->Buttons(1).Checked());
    EXPECT_EQ(group->Buttons(1).Caption(), "Red");
}

TEST(RadioGroupLoading, AnItemIndexPastTheItemsIsAnErrorNamingTheGroup) {
    TForm form;
    try {
        // Two items allow indexes up to 1, so 2 is the first one past the end.
        ReadGroup(form, "    ItemIndex = 2\n    Items.Strings = (\n      'Blue'\n      'Red'\n    )\n");
        FAIL() << "an item index past the items was accepted";
    } catch (const EReadError& error) {
        EXPECT_NE(error.Message().find("out of range"), std::string::npos) << error.Message();
        // The message must give the path of the component as well as the reason. The search text
        // stops before the offset, so the test doesn't depend on its number.
        EXPECT_NE(error.Message().find("(in Form1.Radiogroup1, at byte offset"), std::string::npos)
            << error.Message();
    }
}

}  // namespace
