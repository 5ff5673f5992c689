// The program's window read from its stored description with no widget set
// in place: the description is this executable's own resource (RCDATA on
// Windows, embedded data elsewhere), found through the platform's process
// services. Only showing the window would need native widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/class_registry.h"
#include "forms/forms_module.h"
#include "unit1.h"
#include "ws/widget_set_global.h"

namespace {

using namespace cl;

TEST(FormWithoutWidgetSet, IsReadFromTheExecutablesDescriptionAndBoundByName) {
    ASSERT_FALSE(HasWidgetSet());
    const TClassRegistry classes = RegisteredClasses();
    RegisterLibraryClasses(RegisteredClasses());
    RequireDerivedFormResource = true;
    {
        struct TOwner : TComponent {
        } owner;
        TForm1& form = TForm::Create<TForm1>(owner);
        EXPECT_EQ(form.Caption(), "Form1");
        EXPECT_EQ(form.BoundsRect(), (Rect{350, 216, 320, 240}));
        ASSERT_TRUE(form.Button1 && form.Button2 && form.Radiogroup1);
        EXPECT_EQ(form.Button1->Caption(), "Enabled=false");
        EXPECT_EQ(form.Radiogroup1->Items().Strings(), (std::vector<std::string>{"Blue", "Red"}));
        // The handlers are bound too: Button1Click switches the group off.
        form.Button1->Click();
        EXPECT_FALSE(form.Radiogroup1->Enabled());
        form.Button2->Click();
        EXPECT_TRUE(form.Radiogroup1->Enabled());
        EXPECT_EQ(form.Widget(), nullptr);
        EXPECT_EQ(form.Radiogroup1->Widget(), nullptr);
    }
    RequireDerivedFormResource = false;
    RegisteredClasses() = classes;
}

}  // namespace
