/*
 * Reads textual form descriptions into live components and compares the fields, owned objects,
 * events and error messages that result. A text is parsed to a tree, which goes to ReadComponent
 * either directly or after being written out as a binary stream; CheckFormDescription takes the
 * same trees and judges them without making a component. Small published classes with recording
 * setters are the targets, and a test form with three component fields is the usual root. The
 * fixture owns the class registry and a log of Loaded calls, which the components reach through
 * the global gEvents, so the log is filled only while a fixture lives. Tests that run the check
 * must first register the form's class, which the check looks up by name, while a read is handed a
 * form that already exists.
 */
#include "streaming/form_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "core/published.h"
#include "streaming/binary_format.h"
#include "streaming/text_format.h"

namespace cl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---- Small classes to read into -----------------------------------------------

enum class TLayout { lyNone, lyRows, lyColumns };
// Names stand at the index of their enumerator: lyRows has the value 1 and is entry 1. A new
// enumerator needs its name at the same position. The order also shows in error messages, which
// list the values as (lyNone, lyRows, lyColumns).
constexpr std::array<std::string_view, 3> LayoutNames = {"lyNone", "lyRows", "lyColumns"};

// An event that passes more than its Sender.
using TChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
// One name for each parameter, in the order of the signature. They serve the messages about
// unfitting handlers, which print the event as (TObject* Sender, bool& AllowChange).
constexpr std::array<std::string_view, 2> ChangingParameters = {"Sender", "AllowChange"};

// The nested object behind dotted names such as Spacing.Gap. It is a TPersistent held by value
// inside a TWidget, not a component, so it has no object of its own in a description and is
// reached through its widget.
class TSpacing : public Published<TSpacing, TPersistent> {
public:
    static ClassTable Table();

    void SetGap(int value) { Gap = value; }
    void SetLayout(TLayout value) { Layout = value; }

    // The two defaults are asserted, not just convenient: a widget whose text gives only Layout
    // must still show Gap 0, and one that gives only Gap must still show lyNone. Otherwise a value
    // meant for one widget could land in another unnoticed.
    int Gap = 0;
    TLayout Layout = TLayout::lyNone;
};

// Layout takes LayoutNames as well as its setter, so the description can give an identifier,
// matched without regard to case: LYCOLUMNS sets lyColumns. An integer is refused for it, even one
// that is a valid enumerator value.
ClassTable TSpacing::Table() {
    return {.Name = "TSpacing",
            .Properties = {
                Property("Gap", &TSpacing::SetGap),
                Property("Layout", &TSpacing::SetLayout, LayoutNames),
            }};
}

// Every reader event, in order, across all components.
std::vector<std::string>* gEvents = nullptr;
// Drops the event when no fixture is alive, since gEvents is null then. Components may therefore
// run Loaded outside a ReaderTest without a log to write to.
void Log(std::string event) {
    if (gEvents) gEvents->push_back(std::move(event));
}

// The main target of the tests, with a property for each kind of value they feed in: integers,
// text, booleans, string lists, events, sets, a nested object and references to components. The
// parameter type of a setter decides what the description may give, so changing one changes which
// error cases apply.
class TWidget : public Published<TWidget, TComponent> {
public:
    static ClassTable Table();

    void SetLeft(int value) { Left = value; }
    void SetCaption(std::string value) { Caption = std::move(value); }
    void SetEnabled(bool value) { Enabled = value; }
    void SetItems(std::vector<std::string> value) { Items = std::move(value); }
    void SetOnClick(TNotifyEvent value) { OnClick = std::move(value); }
    void SetOnChanging(TChangingEvent value) { OnChanging = std::move(value); }
    // Keeps no value; it exists to refuse one. The error thrown here knows nothing of the
    // description, and the SetterError case expects it to arrive as an EPropertyError that names
    // Form1.Button1 and Strict. The check runs no setter and cannot find this fault.
    void SetStrict(int value) {
        if (value < 0) throw EInvalidOperation("Strict cannot be negative");
    }
    // Lets a description arm the failure: with FailInLoaded = True the read succeeds and the error
    // comes later, out of Loaded.
    void SetFailInLoaded(bool value) { FailInLoaded = value; }
    void SetSides(TSet<TLayout> value) { Sides = value; }
    // The pointer type limits what may be named: a TWidget or a class derived from it. Naming
    // Box1, a TBox, is an error here, while SetLink takes a TComponent and accepts Box1 and the
    // form itself.
    void SetBuddy(TWidget* value) { Buddy = value; }
    void SetLink(TComponent* value) { Link = value; }
    // Published by this accessor instead of a setter, so the members can be set in place but the
    // object cannot be replaced: Spacing = 1 is refused with a message about its members.
    TSpacing& Spacing() { return spacing_; }

    // Records the enclosing object of the description, which is not the owner: for a widget nested
    // in Box1 the parent is Box1 and the owner is the form.
    void SetParentComponent(TComponent* parent) override { Parent = parent; }
    // Logs and takes its snapshot before calling the base, so that both show the state in which
    // the reader calls Loaded: the component still counts as loading. When FailInLoaded is set the
    // throw skips TComponent::Loaded, and the tests still expect Loading() to be false after the
    // failed read.
    void Loaded() override {
        Log("Loaded " + Name() + (Loading() ? " while loading" : ""));
        // The copy tells a reference set before Loaded from one set afterwards. Buddy alone would
        // look the same in both cases once the read is over.
        BuddyWhenLoaded = Buddy;
        if (FailInLoaded) throw EInvalidOperation("not ready");
        TComponent::Loaded();
    }

    int Left = 0;
    std::string Caption;
    // Starts as true so that reading False leaves a visible change, and so that a widget whose
    // text does not mention it can be seen to be untouched.
    bool Enabled = true;
    std::vector<std::string> Items;
    TNotifyEvent OnClick;
    TChangingEvent OnChanging;
    TComponent* Parent = nullptr;
    bool FailInLoaded = false;
    TSet<TLayout> Sides;
    TWidget* Buddy = nullptr;
    // Written by Loaded alone, from Buddy as it stood at that moment.
    TWidget* BuddyWhenLoaded = nullptr;
    TComponent* Link = nullptr;

private:
    TSpacing spacing_;
};

// Three entries differ from a plain name and setter. OnChanging adds the names of its parameters
// for use in messages, Spacing passes the accessor of the nested object, and Sides shares
// LayoutNames with TSpacing's Layout, so the set's members are the names of that enum.
ClassTable TWidget::Table() {
    return {.Name = "TWidget",
            .Properties = {
                Property("Left", &TWidget::SetLeft),
                Property("Caption", &TWidget::SetCaption),
                Property("Enabled", &TWidget::SetEnabled),
                Property("Items", &TWidget::SetItems),
                Property("OnClick", &TWidget::SetOnClick),
                Property("OnChanging", &TWidget::SetOnChanging, ChangingParameters),
                Property("Strict", &TWidget::SetStrict),
                Property("FailInLoaded", &TWidget::SetFailInLoaded),
                Property("Spacing", &TWidget::Spacing),
                Property("Sides", &TWidget::SetSides, LayoutNames),
                Property("Buddy", &TWidget::SetBuddy),
                Property("Link", &TWidget::SetLink),
            }};
}

// Stands for a derived class wherever a TWidget is expected: it can fill a TWidget field, and it
// takes the properties of its base, as Left shows in the misspelling cases.
class TFancyWidget : public Published<TFancyWidget, TWidget> {
public:
    static ClassTable Table();
};

// Publishes Caption again, as a class does that redeclares a base's property.
ClassTable TFancyWidget::Table() {
    // With this entry Caption is published twice along the class chain. The misspelling Captoin
    // must still bring the suggestion Caption: counted as two candidates the name would tie with
    // itself, and a tie gives no suggestion.
    return {.Name = "TFancyWidget", .Properties = {Property("Caption", &TWidget::SetCaption)}};
}

// Its Loaded judges one property's value against another's, which a
// description may give in either order.
class TGauge : public Published<TGauge, TComponent> {
public:
    static ClassTable Table();

    // Stores without comparing, because Maximum may not have been read yet. For Position = 150
    // followed by Maximum = 200, a test made here would refuse 150 against the default of 100,
    // although the finished pair is valid.
    void SetPosition(int value) { Position = value; }
    void SetMaximum(int value) { Maximum = value; }
    void Loaded() override {
        TComponent::Loaded();
        // A position equal to the maximum passes, so with the default of 100 the first one refused
        // is 101. Defaults are judged too: Maximum = -1 alone fails, since 0 > -1. The exception
        // names the property Position, which is what lets a reader that holds the tree point at
        // the value instead of at the component.
        if (Position > Maximum)
            throw EInvalidPropertyValue("Position", "position " + std::to_string(Position) +
                                                        " is past the maximum " + std::to_string(Maximum));
    }

    int Position = 0;
    int Maximum = 100;
};

ClassTable TGauge::Table() {
    return {
        .Name = "TGauge",
        .Properties = {Property("Position", &TGauge::SetPosition), Property("Maximum", &TGauge::SetMaximum)}};
}

// A component that is not a TWidget and publishes nothing. It serves as a container for nested
// objects and as the wrong class in the tests of fields and references.
class TBox : public Published<TBox, TComponent> {
public:
    static ClassTable Table();
    void SetParentComponent(TComponent* parent) override { Parent = parent; }
    TComponent* Parent = nullptr;
};

ClassTable TBox::Table() { return {.Name = "TBox"}; }

// Registered but not creatable by name.
class TAbstract : public Published<TAbstract, TComponent> {
public:
    static ClassTable Table();
};

// The class can be found by name, but a read that asks for one is refused with "cannot be created
// by name". For the same reason a misspelling such as TAbstrat brings no suggestion of it.
ClassTable TAbstract::Table() { return {.Name = "TAbstract", .Abstract = true}; }

// Its fields are declared in another order than the description's children.
class TTestForm : public Published<TTestForm, TComponent> {
public:
    static ClassTable Table();

    // Records the sender, so a test can tell both that the handler ran and which object was passed
    // to it.
    void Button1Click(TObject* sender) { Clicks.push_back(sender); }
    // Clears the flag it is given by reference. A caller sees the change only if the bound event
    // passes its own variable through and not a copy. The signature fits OnChanging and not
    // OnClick, which the HandlerTakingMore case relies on.
    void Button1Changing(TObject* sender, bool& allowChange) {
        Clicks.push_back(sender);
        allowChange = false;
    }
    // Logs its name without the "while loading" suffix that TWidget adds, so the form's entry in
    // the log says nothing about its loading state.
    void Loaded() override {
        Log("Loaded " + Name());
        TComponent::Loaded();
    }
    void SetLeft(int value) { Left = value; }

    // The order Button2, Box1, Button1 matters. A reader that filled fields by position would put
    // the first object of most texts here, Button1, into Button2, and the binding tests would
    // fail.
    TWidget* Button2 = nullptr;
    TBox* Box1 = nullptr;
    TWidget* Button1 = nullptr;
    // Shared by both handlers, in the order of the calls.
    std::vector<TObject*> Clicks;
    int Left = 0;
};

// The order of Fields is visible outside: the message about unfilled fields lists Button2, Box1
// and Button1 as they stand here. The names in Methods are what a description gives for its
// events, matched in any case, so button1click finds Button1Click.
ClassTable TTestForm::Table() {
    return {.Name = "TTestForm",
            .Properties = {Property("Left", &TTestForm::SetLeft)},
            .Fields = {Field("Button2", &TTestForm::Button2), Field("Box1", &TTestForm::Box1),
                       Field("Button1", &TTestForm::Button1)},
            .Methods = {Method("Button1Click", &TTestForm::Button1Click),
                        Method("Button1Changing", &TTestForm::Button1Changing)}};
}

std::string InForm(std::string_view body) {
    return "object Form1: TTestForm\n" + std::string(body) + "end\n";
}

// The same, with an object after `body` for each field of TTestForm that it
// does not name: a read must fill every field.
std::string InFullForm(std::string_view body) {
    // The search is plain text and minds the case, so a body must spell these names as the fields
    // do for its own object to be noticed; it may stand at any depth. The missing objects are
    // appended, in the order Button2, Box1, Button1, so the components of the body keep the first
    // indexes. A body with Button1, Button2 and Loose has them at 0, 1 and 2, and Box1 follows at
    // 3.
    std::string children(body);
    for (const auto& [name, className] :
         {std::pair{"Button2", "TWidget"}, {"Box1", "TBox"}, {"Button1", "TWidget"}})
        if (children.find(std::string("object ") + name + ":") == std::string::npos)
            children += std::string("  object ") + name + ": " + className + "\n  end\n";
    return InForm(children);
}

// Holds what the tests share: a registry of the child classes and the event log. TTestForm is left
// out of the registry on purpose, as a read gets a finished form; a test that calls
// CheckFormDescription on it registers it first.
class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() {
        // Class descriptions are registered by address. TFancyWidget and TGauge are here because
        // no field of TTestForm names them, so a read could not find them through the form.
        classes.Register({&TWidget::StaticClass(), &TFancyWidget::StaticClass(), &TBox::StaticClass(),
                          &TAbstract::StaticClass(), &TGauge::StaticClass()});
        // Log writes into this fixture's vector from here on. The pointer is global, so two
        // fixtures alive at once would share the later one's log.
        gEvents = &events_;
    }
    // The vector dies with the fixture, so the pointer must not outlive it. Forms are locals of
    // the test bodies and are gone by then.
    ~ReaderTest() override { gEvents = nullptr; }

    // Turns text into the binary form by way of the tree. Lines and columns do not survive this,
    // so errors of a read from the result can give byte offsets at most. The text has to parse,
    // even when the test is about a faulty value.
    std::vector<std::byte> Stream(std::string_view text) {
        return WriteFormStream(ParseFormText(text, "test.form"));
    }

    // Reads `text` into a form as a program does, compiled to a stream, and
    // as the checker and the preview do, as a parsed tree.
    std::array<std::function<void(TTestForm&)>, 2> EachWayOfReading(const std::string& text) {
        // The functions hold copies of the text but point to the fixture, so they may outlive the
        // argument and not the test. Both use the registry as it is when they are called, so
        // classes registered in between count. The tree is parsed without a file name.
        return {[this, text](TTestForm& form) { ReadComponent(Stream(text), form, classes); },
                [this, text](TTestForm& form) { ReadComponent(ParseFormText(text), form, classes); }};
    }

    // What an error said, and where it said it lies.
    struct Rejection {
        // The full message, with the place written out in parentheses at its end. Empty when the
        // read did not fail in the expected way.
        std::string Message;
        // The same place in separate parts, left at its defaults when the error carried none.
        ErrorPlace Place;
    };

    // Reads `text` into a fresh form, expecting an error of type E.
    template <class E>
    Rejection ReadRejection(std::string_view text) {
        // Fresh for each call, so nothing from an earlier failed read can affect the result.
        TTestForm form;
        // Handlers are tried in order, so E has to come before Exception, which would otherwise
        // take the expected error as well. Classes derived from E are accepted too. The failures
        // use ADD_FAILURE because FAIL returns without a value and cannot stand in a function that
        // returns a Rejection.
        try {
            ReadComponent(Stream(text), form, classes);
        } catch (const E& error) {
            // Having a place is part of what is tested, but a missing one does not stop the test;
            // value_or then supplies an empty place so that the comparisons on the message still
            // run.
            EXPECT_TRUE(error.Place()) << "no place given: " << error.Message();
            return {error.Message(), error.Place().value_or(ErrorPlace{})};
        } catch (const Exception& error) {
            ADD_FAILURE() << "wrong kind of error: " << error.Message();
            return {};
        }
        ADD_FAILURE() << "accepted";
        return {};
    }
    // For tests that look at the message alone. The demands of ReadRejection still hold: the error
    // must be of type E and carry a place.
    template <class E>
    std::string ReadError(std::string_view text) {
        return ReadRejection<E>(text).Message;
    }

    // Each test gets its own registry, so a class registered in one test is not seen by the next.
    TClassRegistry classes;
    // Filled by Log through gEvents, in the order of the calls.
    std::vector<std::string> events_;
};

// One description that covers the ordinary cases. Names of a handler, an enum value and a boolean
// appear in unusual case; two captions hold text that looks like a property setting; the children
// come in another order than the fields; Button2 is of a derived class; Inner sits a level deeper;
// and Inner and Loose match no field of the form. The tests that use it rely on its component
// indexes 0 to 4.
constexpr const char* Form =
    "object Form1: TTestForm\n"
    "  Left = 7\n"
    "  object Button1: TWidget\n"
    "    Left = 16\n"
    "    Caption = 'Enabled=false'\n"
    "    Enabled = False\n"
    "    OnClick = button1click\n"
    "    Spacing.Gap = 6\n"
    "    Spacing.Layout = LYCOLUMNS\n"
    "  end\n"
    "  object Box1: TBox\n"
    "    object Inner: TWidget\n"
    "      Items = ('Blue' 'Red')\n"
    "    end\n"
    "  end\n"
    "  object Button2: TFancyWidget\n"
    "    Caption = 'Enabled=true'\n"
    "  end\n"
    "  object Loose: TWidget\n"
    "  end\n"
    "end\n";

// Ownership and nesting are checked apart from each other. The component list is flat and follows
// the text from top to bottom, so Inner comes right after its container Box1 and before Button2.
// The owner is the form for all five, while Parent is the object each one is written in.
TEST_F(ReaderTest, BindsChildrenToFieldsByName) {
    TTestForm form;
    ReadComponent(Stream(Form), form, classes);

    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Left, 7);
    // Created in stream order, all owned by the root.
    ASSERT_EQ(form.ComponentCount(), 5u);
    // The indexes spell out creation order: a container is made before its contents, and the
    // contents before the container's next sibling.
    EXPECT_EQ(form.Components(0).Name(), "Button1");
    EXPECT_EQ(form.Components(1).Name(), "Box1");
    EXPECT_EQ(form.Components(2).Name(), "Inner");
    EXPECT_EQ(form.Components(3).Name(), "Button2");
    EXPECT_EQ(form.Components(4).Name(), "Loose");
    // Bound by name, whatever the order of the fields.
    EXPECT_EQ(form.Button1, &form.Components(0));
    EXPECT_EQ(form.Box1, &form.Components(1));
    EXPECT_EQ(form.Button2, &form.Components(3));
    // The object gets the class that the description names, not the class that the field declares.
    EXPECT_EQ(form.Button2->ClassName(), "TFancyWidget");
    for (std::size_t i = 0; i < form.ComponentCount(); ++i)
        EXPECT_EQ(form.Components(i).Owner(), &form);
    // Parents follow the nesting.
    EXPECT_EQ(form.Button1->Parent, &form);
    EXPECT_EQ(form.Box1->Parent, &form);
    // Inner has no field, so it is reached by its index. The cast is valid because entry 2 of the
    // form is known to be a TWidget; a change to the order in Form has to be followed here.
    auto& inner = static_cast<TWidget&>(form.Components(2));
    EXPECT_EQ(inner.Parent, form.Box1);
}

// Follows values from text to setter for the property types used in Form. The captions guard
// against mix-ups: Button1's text reads Enabled=false while Enabled is set on its own, and
// Button2's text reads Enabled=true although that object gives no Enabled at all.
TEST_F(ReaderTest, SetsPropertiesOfEachType) {
    TTestForm form;
    ReadComponent(Stream(Form), form, classes);
    TWidget& button = *form.Button1;
    EXPECT_EQ(button.Left, 16);
    EXPECT_EQ(button.Caption, "Enabled=false");
    EXPECT_FALSE(button.Enabled);
    EXPECT_EQ(button.Spacing().Gap, 6);
    EXPECT_EQ(button.Spacing().Layout, TLayout::lyColumns);
    EXPECT_THAT(static_cast<TWidget&>(form.Components(2)).Items, ElementsAre("Blue", "Red"));
    EXPECT_EQ(form.Button2->Caption, "Enabled=true");
    EXPECT_TRUE(form.Button2->Enabled);
    // Button2 gives no handler, so its event must stay empty even though Button1 before it had one
    // bound.
    EXPECT_FALSE(form.Button2->OnClick);
}

// Each object's dotted names reach its own nested object, also when the
// object before it gave the same path last.
TEST_F(ReaderTest, NestedMembersGoToTheObjectBeingRead) {
    // Button1 and Button2 follow each other directly and both begin with Spacing.Gap, which is the
    // case where a remembered path could lead back to the previous object. Loose then gives only
    // Layout, through a derived class, which leaves its Gap free to show a stray write.
    const std::string text = InFullForm(
        "  object Button1: TWidget\n    Spacing.Gap = 1\n    Spacing.Layout = lyRows\n  end\n"
        "  object Button2: TWidget\n    Spacing.Gap = 2\n  end\n"
        "  object Loose: TFancyWidget\n    Spacing.Layout = lyColumns\n  end\n");
    for (const auto& read : EachWayOfReading(text)) {
        TTestForm form;
        read(form);
        // Loose is third in the text. The Box1 that InFullForm adds comes after it and does not
        // shift the index.
        auto& loose = static_cast<TWidget&>(form.Components(2));
        EXPECT_EQ(form.Button1->Spacing().Gap, 1);
        EXPECT_EQ(form.Button1->Spacing().Layout, TLayout::lyRows);
        EXPECT_EQ(form.Button2->Spacing().Gap, 2);
        // Still the default: lyRows here would mean that the widget before it had passed on its
        // value.
        EXPECT_EQ(form.Button2->Spacing().Layout, TLayout::lyNone);
        EXPECT_EQ(loose.Spacing().Gap, 0);
        EXPECT_EQ(loose.Spacing().Layout, TLayout::lyColumns);
    }
}

// A character given by its code becomes UTF-8: 1055 is 0x41F, which is encoded as the two bytes D0
// 9F. Joined to 'x' it forms a single string. The same holds inside a list, where the items stay
// separate.
TEST_F(ReaderTest, SetsSetsWideTextAndNilHandlers) {
    TTestForm form;
    ReadComponent(Stream(InFullForm("  object Button1: TWidget\n"
                                    "    Caption = #1055'x'\n"
                                    "    Sides = [lyRows, LYCOLUMNS]\n"
                                    "    OnClick = nil\n"
                                    "    Items = (#1055 'b')\n"
                                    "  end\n")),
                  form, classes);
    // The escape \x9F ends here because x is not a hexadecimal digit. A letter from a to f
    // directly after it would be taken into the escape, so such a literal would have to be split.
    EXPECT_EQ(form.Button1->Caption, "\xD0\x9Fx");
    // Both spellings of case name members, and lyNone, which is not listed, must be absent.
    EXPECT_EQ(form.Button1->Sides, (TSet<TLayout>{TLayout::lyRows, TLayout::lyColumns}));
    // The value nil is accepted for an event and leaves it without a handler.
    EXPECT_FALSE(form.Button1->OnClick);
    EXPECT_THAT(form.Button1->Items, ElementsAre("\xD0\x9F", "b"));
}

// A property that names a component is set once the whole description is
// read: it may name one given after it, or the root, in any case, and the
// last value given stands; Loaded sees them all.
TEST_F(ReaderTest, ReferencesToComponentsAreSetOnceAllIsReadAndBeforeLoaded) {
    // Needed only for the check at the end; the two reads are given their form.
    classes.Register(TTestForm::StaticClass());
    // Each reference tests another direction: Loose is named before it exists, FORM1 is the root
    // in another case, button1 lies behind, and Inner links to the Box1 that contains it. Button2
    // gives Buddy twice, with nil last, so a reader that kept the first reference and set it late
    // would leave Button1 there. The check refuses repeated properties, which is why it gets a
    // text of its own below.
    const std::string text = InFullForm(
        "  object Button1: TWidget\n    Buddy = Loose\n    Link = FORM1\n  end\n"
        "  object Box1: TBox\n    object Inner: TWidget\n      Buddy = button1\n      Link = Box1\n"
        "    end\n  end\n"
        "  object Button2: TWidget\n    Buddy = Button1\n    Buddy = nil\n  end\n"
        "  object Loose: TWidget\n    Link = nil\n  end\n");
    for (const auto& read : EachWayOfReading(text)) {
        TTestForm form;
        read(form);
        // The list is Button1, Box1, Inner, Button2, Loose, so Inner has index 2 and Loose index
        // 4.
        auto& inner = static_cast<TWidget&>(form.Components(2));
        auto& loose = static_cast<TWidget&>(form.Components(4));
        EXPECT_EQ(form.Button1->Buddy, &loose);
        // Taken inside Loaded, so this fails if references are set only after the Loaded calls,
        // even though Buddy itself would be right.
        EXPECT_EQ(form.Button1->BuddyWhenLoaded, &loose);
        EXPECT_EQ(form.Button1->Link, &form);
        EXPECT_EQ(inner.Buddy, form.Button1);
        EXPECT_EQ(inner.Link, form.Box1);
        EXPECT_EQ(form.Button2->Buddy, nullptr);
        EXPECT_EQ(loose.Link, nullptr);
    }
    // The check finds them as well, making nothing.
    EXPECT_NO_THROW(CheckFormDescription(
        ParseFormText(InForm("  object Button1: TWidget\n    Buddy = Button2\n    Link = form1\n  end\n"
                             "  object Box1: TBox\n  end\n"
                             "  object Button2: TWidget\n    Buddy = BUTTON1\n    Link = Box1\n  end\n")),
        classes));
}

// The text says button1click, and the method found is that of the form being read, not of the
// button. Calling the event puts the sender into this form's Clicks.
TEST_F(ReaderTest, BindsHandlersToTheRootsMethods) {
    TTestForm form;
    ReadComponent(Stream(Form), form, classes);
    // Stops the test here when nothing was bound, as calling an empty std::function throws.
    ASSERT_TRUE(form.Button1->OnClick);
    form.Button1->OnClick(form.Button1);
    EXPECT_THAT(form.Clicks, ElementsAre(form.Button1));
}

// The handler takes what the event passes: here a flag it may clear.
TEST_F(ReaderTest, BindsAHandlerThroughItsEventsSignature) {
    TTestForm form;
    ReadComponent(Stream(InFullForm("  object Button1: TWidget\n    OnChanging = Button1Changing\n  end\n")),
                  form, classes);
    ASSERT_TRUE(form.Button1->OnChanging);
    // Starts as true, so a false afterwards can only come from the handler writing through the
    // reference.
    bool allowChange = true;
    form.Button1->OnChanging(form.Button1, allowChange);
    EXPECT_FALSE(allowChange);
    EXPECT_THAT(form.Clicks, ElementsAre(form.Button1));
}

// The components come in the order they were created and the form comes last. Box1 is missing from
// the list because TBox has no Loaded of its own to log. All calls come after the reading, so
// Button1 is not finished before Loose is made.
TEST_F(ReaderTest, CallsLoadedOnceEachAfterEverythingIsRead) {
    TTestForm form;
    ReadComponent(Stream(Form), form, classes);
    EXPECT_THAT(events_,
                ElementsAre("Loaded Button1 while loading", "Loaded Inner while loading",
                            "Loaded Button2 while loading", "Loaded Loose while loading", "Loaded Form1"));
    // The widgets logged that they were loading during their call; afterwards neither they nor the
    // form may be.
    EXPECT_FALSE(form.Loading());
    EXPECT_FALSE(form.Button1->Loading());
}

TEST_F(ReaderTest, ReadsTheCompiledMainWindowShape) {
    // The main window's order: fields Button1, Button2, Radiogroup1; stream order
    // Button1, Radiogroup1, Button2.
    TTestForm form;
    ReadComponent(Stream("object Form1: TTestForm\n"
                         "  object Button1: TWidget\n  end\n"
                         "  object Box1: TBox\n  end\n"
                         "  object Button2: TWidget\n  end\n"
                         "end\n"),
                  form, classes);
    // Matching by position would fail here: the first object is Button1, while the first field in
    // the form's table is Button2.
    EXPECT_EQ(form.Button1->Name(), "Button1");
    EXPECT_EQ(form.Box1->Name(), "Box1");
    EXPECT_EQ(form.Button2->Name(), "Button2");
}

TEST_F(ReaderTest, ErrorsNameTheByteOffset) {
    std::vector<std::byte> stream =
        Stream("object Form1: TTestForm\n  object Button1: TWidget\n    Left = 'x'\n  end\nend\n");
    // The expected offset is taken from the stream itself by reading it as a tree, so the test
    // does not depend on the details of the encoding. It is the offset of the property, not of its
    // value.
    std::size_t offset = ReadFormStream(stream).Children[0].Properties[0].Offset;
    TTestForm form;
    try {
        ReadComponent(stream, form, classes);
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        EXPECT_EQ(error.Message(),
                  "the property needs an integer, not a string (in Form1.Button1, property Left, "
                  "at byte offset " +
                      std::to_string(offset) + ")");
    }
}

TEST_F(ReaderTest, ErrorsOfATreeFromTextNameTheLineAndColumn) {
    TTestForm form;
    try {
        ReadComponent(
            ParseFormText("object Form1: TTestForm\n  object Button1: TWidget\n    Left = 'x'\n  end\nend\n"),
            form, classes);
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        EXPECT_EQ(error.Message(),
                  "the property needs an integer, not a string (in Form1.Button1, property Left, at line 3, "
                  "column 5)");
    }
}

// One faulty property for both tests of the suite. It must be the first property of the first
// child, or of the root when the body has no children, because the tests look there for the
// expected position.
struct ReadErrorCase {
    const char* Name;
    std::string Body;      // the children of Form1: TTestForm, or its properties
    const char* What;      // part of the message
    const char* Path;      // where the error lies: the object
    const char* Property;  // and its property
};

// The place of the one property line in a case's body: below the root's
// line, at its first non-blank character.
std::pair<std::uint32_t, std::uint32_t> PropertyLine(std::string_view body) {
    const std::size_t equals = body.find('=');
    const std::size_t lineStart = body.rfind('\n', equals) + 1;  // npos + 1 is 0
    const auto line =
        std::uint32_t(2 + std::count(body.begin(), body.begin() + std::ptrdiff_t(lineStart), '\n'));
    return {line, std::uint32_t(body.find_first_not_of(' ', lineStart) - lineStart + 1)};
}

// GoogleTest finds this by the type of its argument and prints the case by name. Without it the
// parameter would be shown as raw bytes. It has to stay in the namespace of ReadErrorCase to be
// found.
void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.Name; }

// Adds a case as parameter to the common fixture. The suite has two tests, so each case in the
// table runs through a read and through the check.
class PropertyErrorTest : public ReaderTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(PropertyErrorTest, IsRejected) {
    const ReadErrorCase& c = GetParam();
    // The body is used without the missing objects, so the form also has unfilled fields. The
    // fault of the property has to be the one reported all the same.
    const auto [message, place] = ReadRejection<EPropertyError>(InForm(c.Body));
    EXPECT_THAT(message, HasSubstr(c.What));
    EXPECT_EQ(place.Path, c.Path);
    EXPECT_EQ(place.Property, c.Property);
    // A stream knows offsets only: the property's own.
    const FormObject tree = ReadFormStream(Stream(InForm(c.Body)));
    // UnknownRootProperty puts its property on the form itself and has no children, so the root is
    // the object to look at then.
    const FormObject& owner = tree.Children.empty() ? tree : tree.Children[0];
    // Zero means that the line is not known.
    EXPECT_EQ(place.Line, 0u);
    EXPECT_EQ(place.Offset, owner.Properties.at(0).Offset);
}

// The check that the form compiler makes finds the same, but for what
// only a setter can tell, and says where in the text.
TEST_P(PropertyErrorTest, IsFoundByTheCheck) {
    const ReadErrorCase& c = GetParam();
    if (std::string_view(c.Name) == "SetterError") GTEST_SKIP() << "only the setter knows";
    // The check makes no form and finds the root's class by its name, so the class must be in the
    // registry.
    classes.Register(TTestForm::StaticClass());
    try {
        CheckFormDescription(ParseFormText(InForm(c.Body), "test.form"), classes, "test.form");
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        EXPECT_THAT(error.Message(), HasSubstr(c.What));
        // An assertion and not an expectation, because the place is dereferenced next.
        ASSERT_TRUE(error.Place());
        const auto [line, column] = PropertyLine(c.Body);
        // Compares the whole place at once, except for the offset: that is copied from the error
        // itself and so always agrees.
        EXPECT_EQ(*error.Place(), (ErrorPlace{.File = "test.form",
                                              .Path = c.Path,
                                              .Property = c.Property,
                                              .Line = line,
                                              .Column = column,
                                              .Offset = error.Place()->Offset}));
    }
}

// A child Button1 of class TWidget with these property lines.
std::string Widget(const char* properties) {
    return std::string("  object Button1: TWidget\n") + properties + "\n  end\n";
}

// The numbers lie just outside a 32-bit integer: 2147483648 is one above the largest and
// -2147483649 one below the smallest. Where an expected text ends in " (" it also proves what
// follows the message: directly after "Box9" there is no suggestion, and after "did you mean
// Caption?" nothing more than the place. Names in the table become test names, so they must be
// unique and made of letters and digits. A new case needs its fault in the first property.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyErrorTest,
    ::testing::Values(
        ReadErrorCase{"UnknownProperty", Widget("    Colour = 1"), "class TWidget has no property Colour",
                      "Form1.Button1", "Colour"},
        ReadErrorCase{"MisspeltProperty", Widget("    Captoin = 'x'"),
                      "class TWidget has no property Captoin; did you mean Caption? (", "Form1.Button1",
                      "Captoin"},
        ReadErrorCase{"UnknownRootProperty", "  Top = 1\n", "has no property Top", "Form1", "Top"},
        ReadErrorCase{"UnknownNestedHead", Widget("    Margins.Gap = 1"), "has no property Margins",
                      "Form1.Button1", "Margins.Gap"},
        ReadErrorCase{"UnknownNestedMember", Widget("    Spacing.Width = 1"),
                      "class TSpacing has no property Width", "Form1.Button1", "Spacing.Width"},
        ReadErrorCase{"DotsIntoNonObject", Widget("    Left.Gap = 1"), "has no members", "Form1.Button1",
                      "Left.Gap"},
        ReadErrorCase{"ObjectSetWhole", Widget("    Spacing = 1"), "only its members", "Form1.Button1",
                      "Spacing"},
        ReadErrorCase{"IntegerFromString", Widget("    Left = '1'"), "needs an integer, not a string",
                      "Form1.Button1", "Left"},
        ReadErrorCase{"IntegerOutOfRange", Widget("    Left = 2147483648"), "out of the 32-bit integer range",
                      "Form1.Button1", "Left"},
        ReadErrorCase{"IntegerBelowRange", Widget("    Left = -2147483649"),
                      "out of the 32-bit integer range", "Form1.Button1", "Left"},
        ReadErrorCase{"BooleanFromInteger", Widget("    Enabled = 1"), "needs a boolean, not an integer",
                      "Form1.Button1", "Enabled"},
        ReadErrorCase{"StringFromIdent", Widget("    Caption = Hello"), "needs a string, not an identifier",
                      "Form1.Button1", "Caption"},
        ReadErrorCase{"StringListFromString", Widget("    Items = 'Blue'"),
                      "needs a list of strings, not a string", "Form1.Button1", "Items"},
        ReadErrorCase{"StringListWithInteger", Widget("    Items = ('Blue' 2)"), "the list holds an integer",
                      "Form1.Button1", "Items"},
        ReadErrorCase{"EnumFromInteger", Widget("    Spacing.Layout = 1"),
                      "needs an identifier, not an integer", "Form1.Button1", "Spacing.Layout"},
        ReadErrorCase{"UnknownEnumName", Widget("    Spacing.Layout = lyDiagonal"),
                      "lyDiagonal is not one of the property's values (lyNone, lyRows, lyColumns)",
                      "Form1.Button1", "Spacing.Layout"},
        ReadErrorCase{"EventFromString", Widget("    OnClick = 'Button1Click'"),
                      "needs the identifier of a handler", "Form1.Button1", "OnClick"},
        ReadErrorCase{"HandlerTakingLess", Widget("    OnChanging = Button1Click"),
                      "handler \"Button1Click\" takes (TObject*), but the event passes (TObject* Sender, "
                      "bool& AllowChange) (",
                      "Form1.Button1", "OnChanging"},
        ReadErrorCase{"HandlerTakingMore", Widget("    OnClick = Button1Changing"),
                      "handler \"Button1Changing\" takes (TObject*, bool&), but the event passes (TObject* "
                      "Sender) (",
                      "Form1.Button1", "OnClick"},
        ReadErrorCase{"UnknownHandler", Widget("    OnClick = Button9Click"),
                      "class TTestForm has no published method \"Button9Click\"", "Form1.Button1", "OnClick"},
        ReadErrorCase{"IntegerFromFloat", Widget("    Left = 1.5"), "needs an integer, not an extended float",
                      "Form1.Button1", "Left"},
        ReadErrorCase{"StringFromDate", Widget("    Caption = 1.5d"), "needs a string, not a date",
                      "Form1.Button1", "Caption"},
        ReadErrorCase{"BooleanFromNil", Widget("    Enabled = nil"), "needs a boolean, not nil",
                      "Form1.Button1", "Enabled"},
        ReadErrorCase{"SetFromIdent", Widget("    Sides = lyRows"), "needs a set, not an identifier",
                      "Form1.Button1", "Sides"},
        ReadErrorCase{"UnknownSetMember", Widget("    Sides = [lyRows, lyUp]"),
                      "lyUp is not one of the set's members (lyNone, lyRows, lyColumns)", "Form1.Button1",
                      "Sides"},
        ReadErrorCase{"EventFromInteger", Widget("    OnClick = 1"), "the identifier of a handler or nil",
                      "Form1.Button1", "OnClick"},
        ReadErrorCase{"StringListFromCollection", Widget("    Items = <>"),
                      "needs a list of strings, not a collection", "Form1.Button1", "Items"},
        ReadErrorCase{"SetterError", Widget("    Strict = -1"), "Strict cannot be negative", "Form1.Button1",
                      "Strict"},
        ReadErrorCase{"UnknownComponent", Widget("    Buddy = Button9"),
                      "the description has no component named Button9; did you mean Button1? (",
                      "Form1.Button1", "Buddy"},
        // Box1 is closer to Box9, but the property cannot take it.
        ReadErrorCase{"MisspeltComponentOfTheClassTaken",
                      Widget("    Buddy = Box9") + "  object Box1: TBox\n  end\n",
                      "the description has no component named Box9 (", "Form1.Button1", "Buddy"},
        ReadErrorCase{"ComponentOfAnotherClass", Widget("    Buddy = Box1") + "  object Box1: TBox\n  end\n",
                      "Box1 is a TBox, and the property needs a TWidget", "Form1.Button1", "Buddy"},
        ReadErrorCase{"ComponentFromString", Widget("    Buddy = 'Button1'"),
                      "needs the name of a component or nil, not a string", "Form1.Button1", "Buddy"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Here the text is a complete description and the message is compared in full, unlike in
// ReadErrorCase, which holds a body and a part of the message.
struct CheckErrorCase {
    const char* Name;
    std::string Text;
    const char* Message;
};

void PrintTo(const CheckErrorCase& c, std::ostream* os) { *os << c.Name; }

// Every case goes through the check alone, so the form's class is registered once in the
// constructor, after the base has registered the child classes.
class CheckErrorTest : public ReaderTest, public ::testing::WithParamInterface<CheckErrorCase> {
protected:
    CheckErrorTest() { classes.Register(TTestForm::StaticClass()); }
};

TEST_P(CheckErrorTest, Message) {
    const CheckErrorCase& c = GetParam();
    // Catches the general Exception, because the cases of this suite fail in different ways:
    // unknown classes, properties, handlers and fields. The exact message decides whether it was
    // the right one.
    try {
        CheckFormDescription(ParseFormText(c.Text, "test.form"), classes, "test.form");
        FAIL() << "accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), c.Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Repeated, CheckErrorTest,
    ::testing::Values(
        // Not the first name given twice but the first repeat in the text.
        CheckErrorCase{"TheFirstRepeat",
                       InForm(Widget("    Left = 1\n    Caption = 'a'\n    Caption = 'b'\n    Left = 2")),
                       "test.form:5:5: error: property Caption is given twice; first at line 4, column 5 "
                       "(in Form1.Button1, property Caption)"},
        CheckErrorCase{"InOtherCase", InForm("  Left = 1\n  LEFT = 2\n"),
                       "test.form:3:3: error: property LEFT is given twice; first at line 2, column 3 "
                       "(in Form1, property LEFT)"},
        CheckErrorCase{
            "DottedName",
            InForm(Widget("    Spacing.Gap = 1\n    Spacing.Layout = lyRows\n    spacing.gap = 2")),
            "test.form:5:5: error: property spacing.gap is given twice; first at line 3, column 5 "
            "(in Form1.Button1, property spacing.gap)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A suggestion needs one candidate that is close enough, strictly closer than the others and
// usable in that place; a tie or an unfitting class or signature gives none. Swapping two
// neighbouring letters counts as one edit: Lfet has four letters, which allows 4 / 3 = 1 edit, and
// it still finds Left. Case does not count, so LYCOLUMN is one edit from lyColumns, and the
// suggestion uses the published spelling. Columns and lines follow from the indentation in InForm
// and Widget.
INSTANTIATE_TEST_SUITE_P(
    Misspelt, CheckErrorTest,
    ::testing::Values(
        CheckErrorCase{"BaseClassProperty",
                       "object Form1: TTestForm\n  object Button2: TFancyWidget\n    Lfet = 1\n  end\nend\n",
                       "test.form:3:5: error: class TFancyWidget has no property Lfet; did you mean Left? "
                       "(in Form1.Button2, property Lfet)"},
        CheckErrorCase{
            "RedeclaredPropertyIsOneName",
            "object Form1: TTestForm\n  object Button2: TFancyWidget\n    Captoin = 'x'\n  end\nend\n",
            "test.form:3:5: error: class TFancyWidget has no property Captoin; did you mean Caption? "
            "(in Form1.Button2, property Captoin)"},
        CheckErrorCase{
            "NothingClose", InForm(Widget("    Colour = 1")),
            "test.form:3:5: error: class TWidget has no property Colour (in Form1.Button1, property Colour)"},
        CheckErrorCase{"NestedMember", InForm(Widget("    Spacing.Layuot = lyRows")),
                       "test.form:3:5: error: class TSpacing has no property Layuot; did you mean Layout? "
                       "(in Form1.Button1, property Spacing.Layuot)"},
        CheckErrorCase{"NestedHead", InForm(Widget("    Spacnig.Gap = 1")),
                       "test.form:3:5: error: class TWidget has no property Spacnig; did you mean Spacing? "
                       "(in Form1.Button1, property Spacnig.Gap)"},
        // lyRows is one edit away, lyNone two.
        CheckErrorCase{"EnumValueClearlyClosest", InForm(Widget("    Spacing.Layout = lyNows")),
                       "test.form:3:5: error: lyNows is not one of the property's values (lyNone, lyRows, "
                       "lyColumns); did you mean lyRows? (in Form1.Button1, property Spacing.Layout)"},
        // lyNone and lyRows are both two edits away.
        CheckErrorCase{"EnumValueTie", InForm(Widget("    Spacing.Layout = lyNoes")),
                       "test.form:3:5: error: lyNoes is not one of the property's values (lyNone, lyRows, "
                       "lyColumns) (in Form1.Button1, property Spacing.Layout)"},
        CheckErrorCase{"SetMember", InForm(Widget("    Sides = [lyRows, LYCOLUMN]")),
                       "test.form:3:5: error: LYCOLUMN is not one of the set's members (lyNone, lyRows, "
                       "lyColumns); did you mean lyColumns? (in Form1.Button1, property Sides)"},
        CheckErrorCase{
            "Handler", InForm(Widget("    OnClick = button1clik")),
            "test.form:3:5: error: class TTestForm has no published method \"button1clik\"; did you "
            "mean \"Button1Click\"? (in Form1.Button1, property OnClick)"},
        CheckErrorCase{
            "HandlerOfTheEventsParameters", InForm(Widget("    OnChanging = button1changin")),
            "test.form:3:5: error: class TTestForm has no published method \"button1changin\"; did you "
            "mean \"Button1Changing\"? (in Form1.Button1, property OnChanging)"},
        // Button1Click is one edit away, but cannot handle the event.
        CheckErrorCase{"HandlerOfOtherParametersIsNotMeant", InForm(Widget("    OnChanging = Button1Clik")),
                       "test.form:3:5: error: class TTestForm has no published method \"Button1Clik\" "
                       "(in Form1.Button1, property OnChanging)"},
        CheckErrorCase{"ChildClass", InForm("  object Button1: TWidgte\n  end\n"),
                       "test.form:2:3: error: class TWidgte is not registered; did you mean TWidget? "
                       "(in Form1.Button1)"},
        // A child could not be made of it.
        CheckErrorCase{"ClassNotCreatableByName", InForm("  object A1: TAbstrat\n  end\n"),
                       "test.form:2:3: error: class TAbstrat is not registered (in Form1.A1)"},
        CheckErrorCase{"RootClass", "object Form1: TTestFrom\nend\n",
                       "test.form:1:1: error: class TTestFrom is not registered; did you mean TTestForm?"},
        // A name is close within a third of its length, at least one edit:
        // two edits in seven letters are close, three are not; in four
        // letters one is (Lfet above), two are not.
        CheckErrorCase{"TwoEditsInSevenLetters", InForm(Widget("    Captyxn = 'x'")),
                       "test.form:3:5: error: class TWidget has no property Captyxn; did you mean Caption? "
                       "(in Form1.Button1, property Captyxn)"},
        CheckErrorCase{"ThreeEditsInSevenLetters", InForm(Widget("    Captxyz = 'x'")),
                       "test.form:3:5: error: class TWidget has no property Captxyz (in Form1.Button1, "
                       "property Captxyz)"},
        CheckErrorCase{
            "TwoEditsInFourLetters", InForm(Widget("    Lxfx = 1")),
            "test.form:3:5: error: class TWidget has no property Lxfx (in Form1.Button1, property Lxfx)"},
        // Button1 is one edit away, Button2 two.
        CheckErrorCase{
            "FieldClearlyClosest", InForm("  object Buton1: TWidget\n  end\n"),
            "test.form:2:3: error: class TTestForm has no published field Buton1 for the TWidget of "
            "that name; did you mean Button1? (in Form1.Buton1)"},
        CheckErrorCase{
            "FieldTie", InForm("  object Button3: TWidget\n  end\n"),
            "test.form:2:3: error: class TTestForm has no published field Button3 for the TWidget of "
            "that name (in Form1.Button3)"},
        // Box1 holds a TBox, which a TWidget is not.
        CheckErrorCase{"FieldOfAnotherClass", InForm("  object Box2: TWidget\n  end\n"),
                       "test.form:2:3: error: class TTestForm has no published field Box2 for the TWidget of "
                       "that name (in Form1.Box2)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A program need register no class its form holds a field of: the form
// says which classes its children are. Any other class must be registered.
TEST_F(ReaderTest, AChildsClassIsFoundThroughTheFormsFieldsBeforeTheRegistry) {
    // An empty registry, used in place of the fixture's, so a class that is found must have come
    // from the fields of the form.
    const TClassRegistry none;
    TTestForm form;
    ReadComponent(Stream(InFullForm("  object Button1: TWIDGET\n  end\n  object Box1: TBox\n  end\n")), form,
                  none);
    ASSERT_NE(form.Button1, nullptr);
    // Compares addresses: a class has one description object, and the one behind the field must be
    // the same that StaticClass returns. The text wrote TWIDGET, so the class is matched in any
    // case.
    EXPECT_EQ(&form.Button1->ClassInfo(), &TWidget::StaticClass());
    EXPECT_NE(form.Box1, nullptr);

    // Children without a name, so that the fault is the class and not a missing field. TGauge is
    // known to no field of the form. TWidgte shows that the classes of the fields also supply
    // suggestions when the registry has none.
    for (const auto& [text, error] : {
             std::pair{InForm("  object TGauge\n  end\n"), "class TGauge is not registered"},
             std::pair{InForm("  object TWidgte\n  end\n"),
                       "class TWidgte is not registered; did you mean TWidget?"},
         }) {
        SCOPED_TRACE(text);
        TTestForm other;
        try {
            ReadComponent(Stream(text), other, none);
            // Does not leave the test, so the second text is tried even when the first one is
            // wrongly accepted.
            ADD_FAILURE() << "a class neither registered nor held by a field was made";
        } catch (const EClassNotFound& raised) {
            EXPECT_THAT(raised.Message(), HasSubstr(error));
        }
    }
    // The check finds the same classes the same way.
    const TClassRegistry formOnly = [] {
        // This local registry hides the fixture's member of the same name, so the child classes
        // registered there do not count. It holds the form's class alone, which the check needs in
        // order to start.
        TClassRegistry classes;
        classes.Register(TTestForm::StaticClass());
        return classes;
    }();
    EXPECT_NO_THROW(
        CheckFormDescription(ParseFormText(InFullForm("  object Box1: TBox\n  end\n")), formOnly));
    // TGauge is neither registered here nor the class of a field, so the check must refuse it as
    // the read does.
    EXPECT_THROW(CheckFormDescription(ParseFormText(InForm("  object TGauge\n  end\n")), formOnly),
                 EClassNotFound);
}

// Left appears three times in the text, in the form, in Button1 and in Button2, and is no repeat,
// since names are counted per object. Two members of Spacing in one object are fine as well, as
// their full dotted names differ.
TEST_F(ReaderTest, TheCheckAcceptsANameGivenOnceInEachObject) {
    classes.Register(TTestForm::StaticClass());
    EXPECT_NO_THROW(CheckFormDescription(ParseFormText(InFullForm("  Left = 1\n"
                                                                  "  object Button1: TWidget\n"
                                                                  "    Left = 1\n"
                                                                  "    Spacing.Gap = 1\n"
                                                                  "    Spacing.Layout = lyRows\n"
                                                                  "  end\n"
                                                                  "  object Button2: TWidget\n"
                                                                  "    Left = 1\n"
                                                                  "  end\n")),
                                         classes));
}

// A child needs no name, and then no field; one inside it neither.
TEST_F(ReaderTest, TheCheckAcceptsUnnamedChildren) {
    // Two objects without a name also must not count as the same name given twice.
    classes.Register(TTestForm::StaticClass());
    EXPECT_NO_THROW(CheckFormDescription(ParseFormText(InFullForm("  object TBox\n"
                                                                  "    object TWidget\n"
                                                                  "      Left = 1\n"
                                                                  "    end\n"
                                                                  "  end\n")),
                                         classes));
}

// A tree read from a stream knows offsets only.
TEST_F(ReaderTest, ARepeatInATreeFromAStreamNamesTheOffsets) {
    classes.Register(TTestForm::StaticClass());
    // Writing the tree out and reading it back removes the lines, which makes this differ from the
    // Repeated cases above.
    const FormObject tree = ReadFormStream(Stream(InForm(Widget("    Caption = 'a'\n    Caption = 'b'"))));
    const FormObject& button = tree.Children[0];
    try {
        CheckFormDescription(tree, classes);
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        // Two offsets appear: the first use inside the message and the repeat as the place of the
        // error.
        EXPECT_EQ(error.Message(), "property Caption is given twice; first at byte offset " +
                                       std::to_string(button.Properties[0].Offset) +
                                       " (in Form1.Button1, property Caption, at byte offset " +
                                       std::to_string(button.Properties[1].Offset) + ")");
    }
}

// Only the check looks for repeats; reading a stream at run time takes the last.
TEST_F(ReaderTest, ReadingTakesTheLastOfARepeatedProperty) {
    // The same child that the check refuses in the test before this one is read here without an
    // error.
    TTestForm form;
    ReadComponent(Stream(InFullForm(Widget("    Caption = 'a'\n    Caption = 'b'"))), form, classes);
    EXPECT_EQ(form.Button1->Caption, "b");
}

TEST_F(ReaderTest, ATreeFromAFileGivesItsErrorsAsTheCheckDoes) {
    TTestForm form;
    try {
        ReadComponent(ParseFormText(InForm(Widget("    Left = 'x'")), "test.form"), form, classes,
                      "test.form");
        FAIL() << "accepted";
    } catch (const EPropertyError& error) {
        EXPECT_EQ(error.Message(),
                  "test.form:3:5: error: the property needs an integer, not a string (in Form1.Button1, "
                  "property Left)");
    }
}

// An error of Loaded about one property's value points at that value when
// the tree tells where it is.
TEST_F(ReaderTest, AnErrorOfLoadedAboutAValuePointsAtIt) {
    // A block of property lines for one gauge, the file name handed to the read, and the full
    // message. An empty file name asks for the form with the place in parentheses.
    struct Case {
        const char* Properties;
        std::string_view FileName;
        const char* Message;
    };
    const Case cases[] = {
        {"    Maximum = 2\n    Position = 5\n", "test.form",
         "test.form:4:5: error: position 5 is past the maximum 2 (in Form1.Gauge1, property Position)"},
        {"    Maximum = 2\n    Position = 5\n",
         {},
         "position 5 is past the maximum 2 (in Form1.Gauge1, property Position, at line 4, column 5)"},
        // The last value given is the one set.
        {"    Position = 1\n    Maximum = 2\n    position = 5\n", "test.form",
         "test.form:5:5: error: position 5 is past the maximum 2 (in Form1.Gauge1, property position)"},
        // Not given: the component is the place.
        {"    Maximum = -1\n", "test.form",
         "test.form:2:3: error: position 0 is past the maximum -1 (in Form1.Gauge1, property Position)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Properties);
        // The property lines are placed directly before the end of the object, so each block must
        // finish with a newline. The fields are filled as well, since an unfilled one would stop
        // the read before any Loaded.
        const std::string text =
            InFullForm(std::string("  object Gauge1: TGauge\n") + c.Properties + "  end\n");
        TTestForm form;
        try {
            ReadComponent(ParseFormText(text, "test.form"), form, classes, c.FileName);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
        EXPECT_FALSE(form.Loading());
        // Gauge1 is the first object in the text and so component 0. Its own Loaded threw, and it
        // must not be left loading.
        EXPECT_FALSE(form.Components(0).Loading());
    }
}

// A stream is not kept to look back into: the component is the place.
TEST_F(ReaderTest, AnErrorOfLoadedAboutAValueReadFromAStreamNamesTheComponent) {
    const std::vector<std::byte> stream =
        Stream(InFullForm("  object Gauge1: TGauge\n    Position = 101\n  end\n"));
    // The offset of the child object and not of its property, unlike in the tests of property
    // errors.
    const std::size_t offset = ReadFormStream(stream).Children[0].Offset;
    TTestForm form;
    try {
        ReadComponent(stream, form, classes);
        FAIL() << "accepted";
    } catch (const EReadError& error) {
        // The value 101 is the first one past the default maximum of 100. The message does not
        // name the property, although the error from Loaded did.
        EXPECT_EQ(error.Message(), "position 101 is past the maximum 100 (in Form1.Gauge1, at byte offset " +
                                       std::to_string(offset) + ")");
    }
}

// The name has nothing close to it in the registry, so the message goes straight from the class to
// the place.
TEST_F(ReaderTest, UnknownClassIsRejected) {
    std::string message = ReadError<EClassNotFound>(InForm("  object Thing1: TThing\n  end\n"));
    EXPECT_THAT(message, HasSubstr("class TThing is not registered (in Form1.Thing1, at byte offset "));
}

// TAbstract is registered, so this is not the error for an unknown class, though it has the same
// type.
TEST_F(ReaderTest, ClassNotCreatableByNameIsRejected) {
    std::string message = ReadError<EClassNotFound>(InForm("  object A1: TAbstract\n  end\n"));
    EXPECT_THAT(message, HasSubstr("cannot be created by name"));
}

TEST_F(ReaderTest, FieldOfWrongClassIsRejected) {
    // Box1 is a TBox field; a TWidget must not be stored there.
    std::string message = ReadError<EReadError>(InForm("  object Box1: TWidget\n  end\n"));
    // The message gives both classes, the one the field holds and the one the description asked
    // for. Storing a TWidget through a TBox pointer would be undefined behaviour, so the read has
    // to stop before the binding.
    EXPECT_THAT(message, HasSubstr("field Box1 of class TTestForm holds a TBox, not a TWidget"));
    EXPECT_THAT(message, HasSubstr("in Form1.Box1, at byte offset "));
}

// The opposite of the test before it: a pointer to the base may hold a derived object, so this
// must be accepted.
TEST_F(ReaderTest, FieldOfBaseClassAcceptsDerived) {
    TTestForm form;
    ReadComponent(Stream(InFullForm("  object Button1: TFancyWidget\n  end\n")), form, classes);
    EXPECT_EQ(form.Button1->ClassName(), "TFancyWidget");
}

// ---- Every field filled ---------------------------------------------------------

// The test form's fields and one of its own; its Box1 takes the place of the
// base's, which no name reaches then.
class TDerivedForm : public Published<TDerivedForm, TTestForm> {
public:
    static ClassTable Table();

    TGauge* Gauge1 = nullptr;
    // Hides TTestForm::Box1 in C++ as its table entry does for the reader. The inherited pointer
    // still exists and can be read as form.TTestForm::Box1.
    TBox* Box1 = nullptr;
};

// Lists only what this class adds or replaces. Button1 and Button2 come from the table of
// TTestForm.
ClassTable TDerivedForm::Table() {
    return {.Name = "TDerivedForm",
            .Fields = {Field("Gauge1", &TDerivedForm::Gauge1), Field("Box1", &TDerivedForm::Box1)}};
}

// Owns the roots a test makes by class name.
class TOwner : public TComponent {};

// A root class by name, the objects its description has, and the sentence expected about the
// fields left over, without the place.
struct UnfilledFieldCase {
    const char* Name;
    const char* RootClass;
    const char* Children;
    const char* What;
};

void PrintTo(const UnfilledFieldCase& c, std::ostream* os) { *os << c.Name; }

// The root's class varies from case to case, so the form is made through the registry and not
// declared as a local.
class UnfilledFieldTest : public ReaderTest, public ::testing::WithParamInterface<UnfilledFieldCase> {
protected:
    UnfilledFieldTest() { classes.Register({&TTestForm::StaticClass(), &TDerivedForm::StaticClass()}); }

    std::string Text() const {
        return std::string("object Form1: ") + GetParam().RootClass + "\n" + GetParam().Children + "end\n";
    }
    // A fresh root of the case's class, owned by `owner`.
    TComponent& NewRoot(TComponent& owner) const {
        // Find cannot come back without a class here, because the constructor registers both names
        // used in the table. The new root belongs to the owner, which frees it when the test's
        // round ends, also after a failed read.
        return classes.Find(GetParam().RootClass)->Create()(owner);
    }
};

// Reading at run time, the build's check and a preview that runs the
// handlers all refuse it, at the root, before any Loaded could use a null
// field.
TEST_P(UnfilledFieldTest, IsRefusedAtTheRootByEveryRead) {
    const std::string what = GetParam().What;
    const std::vector<std::byte> stream = Stream(Text());
    const std::string atRoot = "test.form:1:1: error: " + what + " (in Form1)";
    // Three ways to meet the same fault: a stream, a tree with its file name, and the check. The
    // check makes no component, so it ignores the owner.
    const std::function<void(TComponent & owner)> reads[] = {
        [&](TComponent& owner) { ReadComponent(stream, NewRoot(owner), classes); },
        [&](TComponent& owner) {
            ReadComponent(ParseFormText(Text(), "test.form"), NewRoot(owner), classes, "test.form");
        },
        [&](TComponent&) { CheckFormDescription(ParseFormText(Text(), "test.form"), classes, "test.form"); },
    };
    const std::string expected[] = {
        what + " (in Form1, at byte offset " + std::to_string(ReadFormStream(stream).Offset) + ")", atRoot,
        atRoot};
    for (std::size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE(i);
        // A new owner for each round, so the loop below sees only the root made in that round.
        // After the check it has none, and the loop does nothing.
        TOwner owner;
        try {
            reads[i](owner);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Message(), expected[i]);
        }
        for (std::size_t j = 0; j < owner.ComponentCount(); ++j)
            EXPECT_FALSE(owner.Components(j).Loading());
    }
    // The log covers all three rounds. An entry would mean that some object had been told it was
    // complete while a field of its form was still null.
    EXPECT_THAT(events_, ::testing::IsEmpty()) << "Loaded was called";
}

// The message adapts to the number of fields: one is "a published field", two are joined by "and",
// and three get a comma as well. They follow the order of the table, not of the text. For
// TDerivedForm the message names the class of the root even when the field was declared in its
// base, and the hidden Box1 of the base is not reported.
INSTANTIATE_TEST_SUITE_P(
    Table, UnfilledFieldTest,
    ::testing::Values(
        UnfilledFieldCase{"OneField", "TTestForm",
                          "  object Button1: TWidget\n  end\n  object Button2: TWidget\n  end\n",
                          "class TTestForm has a published field Box1 (a TBox) that no object of the "
                          "description fills"},
        UnfilledFieldCase{"TwoFields", "TTestForm", "  object Box1: TBox\n  end\n",
                          "class TTestForm has published fields Button2 (a TWidget) and Button1 (a TWidget) "
                          "that no object of the description fills"},
        UnfilledFieldCase{"NoChildren", "TTestForm", "",
                          "class TTestForm has published fields Button2 (a TWidget), Box1 (a TBox) and "
                          "Button1 (a TWidget) that no object of the description fills"},
        UnfilledFieldCase{
            "ABaseClassesField", "TDerivedForm",
            "  object Button1: TWidget\n  end\n  object Box1: TBox\n  end\n"
            "  object Gauge1: TGauge\n  end\n",
            "class TDerivedForm has a published field Button2 (a TWidget) that no object of the "
            "description fills"},
        UnfilledFieldCase{"TheClassesOwnField", "TDerivedForm",
                          "  object Button1: TWidget\n  end\n  object Box1: TBox\n  end\n"
                          "  object Button2: TWidget\n  end\n",
                          "class TDerivedForm has a published field Gauge1 (a TGauge) that no object of the "
                          "description fills"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Button2 and Gauge1 lie inside Box1, one of them written in lower case, and still fill their
// fields. The check and the read must agree on this.
TEST_F(ReaderTest, AFieldIsFilledByTheObjectOfItsNameAtAnyDepthInAnyCase) {
    classes.Register(TDerivedForm::StaticClass());
    const std::string text =
        "object Form1: TDerivedForm\n"
        "  object BUTTON1: TWidget\n  end\n"
        "  object Box1: TBox\n    object button2: TFancyWidget\n    end\n"
        "    object Gauge1: TGauge\n    end\n  end\n"
        "end\n";
    EXPECT_NO_THROW(CheckFormDescription(ParseFormText(text), classes));
    TDerivedForm form;
    ReadComponent(Stream(text), form, classes);
    // The field is found without regard to case, but the component keeps the name as the
    // description spells it.
    EXPECT_EQ(form.Button1->Name(), "BUTTON1");
    EXPECT_EQ(form.Button2->Name(), "button2");
    ASSERT_NE(form.Box1, nullptr);
    EXPECT_EQ(form.Gauge1->Name(), "Gauge1");
    EXPECT_EQ(form.TTestForm::Box1, nullptr) << "the base's Box1 is out of reach";
}

// A preview binds stand-ins in place of the handlers, which are what use the
// fields: a description still being written shows without its objects.
TEST_F(ReaderTest, StandInHandlersLeaveFieldsUnfilled) {
    // Declared before the form, because the events bound to its button refer to this vector.
    std::vector<std::string> bound;
    // Called with the name of a handler, it returns an event that notes this name when it fires.
    // The name is copied into a string, as the view it comes from need not last as long as the
    // event.
    const HandlerBinder standIns = [&](std::string_view handler) -> TNotifyEvent {
        return [&bound, name = std::string(handler)](TObject*) { bound.push_back(name); };
    };
    TTestForm form;
    // Two things here would fail without a binder: NotWrittenYet is no method of the form, and the
    // objects for Button2 and Box1 are missing.
    ReadComponent(ParseFormText(InForm(Widget("    OnClick = Button1Click\n    OnChanging = NotWrittenYet")),
                                "test.form"),
                  form, classes, "test.form", standIns);
    EXPECT_EQ(form.Button2, nullptr);
    EXPECT_EQ(form.Box1, nullptr);
    form.Button1->OnClick(form.Button1);
    // A stand-in fits any event: it passes on the Sender alone.
    bool allowChange = true;
    // The binder returns a TNotifyEvent, yet OnChanging also passes a flag. The flag is not handed
    // on, so it keeps its value.
    form.Button1->OnChanging(form.Button1, allowChange);
    EXPECT_TRUE(allowChange);
    EXPECT_THAT(bound, ElementsAre("Button1Click", "NotWrittenYet"));
    EXPECT_THAT(form.Clicks, ::testing::IsEmpty());
}

// The root is not created by the read, so its class must agree with the form that was passed in.
// The class is unknown to the registry as well, but the message is about the mismatch.
TEST_F(ReaderTest, WrongRootClassIsRejected) {
    std::string message = ReadError<EReadError>("object Form1: TOtherForm\nend\n");
    EXPECT_THAT(message, HasSubstr("of class TOtherForm, the component is a TTestForm"));
}

// Both objects are of the right class for the field, so only the repeated name can be the fault.
TEST_F(ReaderTest, DuplicateNameIsRejected) {
    std::string message =
        ReadError<EReadError>(InForm("  object Button1: TWidget\n  end\n  object Button1: TWidget\n  end\n"));
    EXPECT_THAT(message, HasSubstr("Button1 already exists"));
}

// Names are unique among all the root owns, whatever their case: the check
// and the reading of a stream both refuse the second one before anything
// is made of it, and say that its name is what is wrong.
TEST_F(ReaderTest, ANameGivenAgainInAnotherCaseIsRejected) {
    classes.Register(TTestForm::StaticClass());
    struct Case {
        std::string Text;
        const char* Message;     // from the check, and from a stream up to its offset
        std::size_t MadeBefore;  // components made before the duplicate
    };
    // The third case puts the repeat inside Box1, to show that names are compared across the whole
    // form and not among siblings. Two components, Button1 and Box1, exist by then. The messages
    // stop before the closing parenthesis, so that the test can add the offset for the stream.
    const Case cases[] = {
        {InForm("  object Button1: TWidget\n  end\n  object BUTTON1: TWidget\n  end\n"),
         "A component named BUTTON1 already exists (in Form1.BUTTON1", 1},
        // Its field could not hold a TBox either, but the name is the fault.
        {InForm("  object Button1: TWidget\n  end\n  object button1: TBox\n  end\n"),
         "A component named button1 already exists (in Form1.button1", 1},
        {InForm("  object Button1: TWidget\n  end\n  object Box1: TBox\n"
                "    object BUTTON1: TWidget\n    end\n  end\n"),
         "A component named BUTTON1 already exists (in Form1.Box1.BUTTON1", 2},
    };
    // The duplicate is the last object of each text.
    auto last = [](const FormObject& tree) {
        // Follows the last child from level to level until an object has none. In the third case
        // this goes from Form1 to Box1 to BUTTON1. The object is returned as a copy, so it can be
        // taken from a temporary tree.
        const FormObject* object = &tree;
        while (!object->Children.empty())
            object = &object->Children.back();
        return *object;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const FormObject parsed = ParseFormText(c.Text, "test.form");
        const FormObject duplicate = last(parsed);
        try {
            CheckFormDescription(parsed, classes, "test.form");
            ADD_FAILURE() << "accepted by the check";
        } catch (const EReadError& error) {
            // With a file name the place stands in front, so after the stored message only the
            // parenthesis is left to close.
            EXPECT_EQ(error.Message(), "test.form:" + std::to_string(duplicate.Line) + ":" +
                                           std::to_string(duplicate.Column) + ": error: " + c.Message + ")");
        }

        const std::vector<std::byte> stream = Stream(c.Text);
        // Taken from the binary form, because the parsed tree knows lines and the stream knows
        // offsets.
        const std::size_t offset = last(ReadFormStream(stream)).Offset;
        TTestForm form;
        try {
            ReadComponent(stream, form, classes);
            ADD_FAILURE() << "accepted from a stream";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.Message(),
                      std::string(c.Message) + ", at byte offset " + std::to_string(offset) + ")");
        }
        EXPECT_EQ(form.ComponentCount(), c.MadeBefore);
        // The field still points to the first object; the refused one has not replaced it.
        EXPECT_EQ(form.Button1, &form.Components(0));
    }
}

// The stream is bound as it is read: what came before the damage stands,
// the damaged value is not applied, and nothing after it is made.
TEST_F(ReaderTest, DamagedBytesAreStreamErrors) {
    std::vector<std::byte> stream = Stream(Form);
    // Read while the stream is still whole, to find where the caption begins.
    const FormObject tree = ReadFormStream(stream);
    const FormProperty& caption = tree.Children[0].Properties[1];
    // Guards the choice of index 1 in the line above: if the order in Form changed, the cut would
    // fall somewhere else and the test would prove something different.
    ASSERT_EQ(caption.Name, "Caption");
    stream.resize(caption.Offset + 12);  // within the caption's text
    TTestForm form;
    EXPECT_THROW(ReadComponent(stream, form, classes), EStreamError);
    // Only Button1 exists; Box1 and what follows it lie behind the cut. Its Left of 16 came before
    // the damage and is kept, while Caption still has its default.
    ASSERT_EQ(form.ComponentCount(), 1u);
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->Left, 16);
    EXPECT_EQ(form.Button1->Caption, "");
    EXPECT_FALSE(form.Loading());
    EXPECT_FALSE(form.Button1->Loading());
}

TEST_F(ReaderTest, FailureMidwayKeepsWhatWasMadeOwned) {
    TTestForm form;
    // Fails inside the innermost object. By then Button1, Box1 and Inner have been created, which
    // makes the count 3: the object whose property failed is already owned too.
    EXPECT_THROW(
        ReadComponent(Stream(InForm("  object Button1: TWidget\n  end\n  object Box1: TBox\n"
                                    "    object Inner: TWidget\n      Left = 'x'\n    end\n  end\n")),
                      form, classes),
        EPropertyError);
    // Both are owned by the form, which frees them; the sanitizers check.
    EXPECT_EQ(form.ComponentCount(), 3u);
    EXPECT_EQ(form.Button1, &form.Components(0));
}

TEST_F(ReaderTest, AnErrorInLoadedNamesTheObjectAndLeavesNothingLoading) {
    TTestForm form;
    // Inner carries the failure and lies a level deep, so the path in the message has to include
    // Box1.
    const std::string text = InFullForm(
        "  object Button1: TWidget\n  end\n"
        "  object Box1: TBox\n    object Inner: TWidget\n      FailInLoaded = True\n    end\n  end\n");
    const std::vector<std::byte> stream = Stream(text);
    // Box1 is the second child of the root and Inner its first.
    const std::size_t offset = ReadFormStream(stream).Children[1].Children[0].Offset;
    try {
        ReadComponent(stream, form, classes);
        FAIL() << "accepted";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(),
                  "not ready (in Form1.Box1.Inner, at byte offset " + std::to_string(offset) + ")");
    }
    EXPECT_FALSE(form.Loading());
    // Button1, Box1 and Inner from the text, and the Button2 that InFullForm adds.
    ASSERT_EQ(form.ComponentCount(), 4u);
    // Looks at all of them, because the failure in Inner falls among the Loaded calls: components
    // after it may not have had theirs, and still must not be left loading.
    for (std::size_t i = 0; i < form.ComponentCount(); ++i)
        EXPECT_FALSE(form.Components(i).Loading()) << form.Components(i).Name();
}

// Here the read fails earlier than in the test above, at a property and before any Loaded call.
// The loading state has to be cleared on this way out as well.
TEST_F(ReaderTest, AFailedReadLeavesNothingLoading) {
    TTestForm form;
    EXPECT_THROW(
        ReadComponent(Stream(InForm("  object Button1: TWidget\n    Left = 'x'\n  end\n")), form, classes),
        EPropertyError);
    EXPECT_FALSE(form.Loading());
    // The button was bound to its field before its property failed, so the pointer is set and can
    // be examined.
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_FALSE(form.Button1->Loading());
}

// The shortest way in: the parsed tree goes to the reader without becoming a stream first.
TEST_F(ReaderTest, ReadsATreeDirectly) {
    TTestForm form;
    ReadComponent(ParseFormText(Form), form, classes);
    EXPECT_EQ(form.Button1->Left, 16);
}

}  // namespace
}  // namespace cl
