/*
 * Pins down how components own and find each other, how one is told that another is going, and how
 * fields, methods and classes are found by name. The ownership and notification tests let
 * components write to a shared log as they are destroyed and then compare its order; the log is
 * held by reference, so it is declared before the components. The class tests use a base and a
 * derived class that publish a table each and look names up through both.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/class_info.h"
#include "core/class_registry.h"
#include "core/component.h"
#include "core/exceptions.h"
#include "core/published.h"

namespace {

using namespace cl;

// Records its name in a shared log when it is destroyed.
class TLogged : public TComponent {
public:
    TLogged(std::vector<std::string>& log, std::string name) : log_(log) { SetName(std::move(name)); }
    // Runs before the base destructor frees the owned components, so an owner's name comes before
    // those of what it owns.
    ~TLogged() override { log_.push_back(Name()); }

private:
    std::vector<std::string>& log_;
};

TEST(Ownership, OwnerFreesWhatItOwnsOnceInReverseOrder) {
    std::vector<std::string> log;
    {
        TLogged root(log, "root");
        auto& a = TComponent::Create<TLogged>(root, log, "a");
        TComponent::Create<TLogged>(a, log, "a1");
        TComponent::Create<TLogged>(root, log, "b");
        EXPECT_EQ(root.ComponentCount(), 2u);
        EXPECT_EQ(a.Owner(), &root);
        EXPECT_EQ(root.FindComponent("B"), &root.Components(1));
    }
    // root logs itself, then frees b, the later one, then a, which logs itself before it frees a1.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a1"}));
}

TEST(Ownership, RemoveComponentHandsOwnershipToTheCaller) {
    std::vector<std::string> log;
    TLogged root(log, "root");
    auto& child = TComponent::Create<TLogged>(root, log, "child");
    auto released = root.RemoveComponent(child);
    ASSERT_EQ(released.get(), &child);
    EXPECT_EQ(child.Owner(), nullptr);
    EXPECT_EQ(root.ComponentCount(), 0u);
    // Removal alone destroys nothing; the child goes only here, with root still alive, so the log
    // holds one name.
    released.reset();
    EXPECT_EQ(log, std::vector<std::string>{"child"});
}

TEST(Ownership, NamesAreUniqueAmongAnOwnersComponents) {
    std::vector<std::string> log;
    TLogged root(log, "root");
    auto& first = TComponent::Create<TLogged>(root, log, "Button1");
    auto& second = TComponent::Create<TLogged>(root, log, "Button2");
    // Compared without regard to case, so this clashes with Button1. The refused name leaves the
    // old one in place, and a component does not clash with itself.
    EXPECT_THROW(second.SetName("button1"), EComponentError);
    EXPECT_NO_THROW(first.SetName("Button1"));
    EXPECT_EQ(second.Name(), "Button2");
}

// Points at a component it does not own, and logs each one it is told is going.
class TPointer : public TLogged {
public:
    TPointer(std::vector<std::string>& log, std::string name) : TLogged(log, std::move(name)), log_(log) {}
    void Point(TComponent* target) {
        // The old target must forget this object first, or it would still tell it when it goes.
        if (target_) target_->RemoveFreeNotification(*this);
        target_ = target;
        if (target) target->FreeNotification(*this);
    }
    TComponent* Target() const { return target_; }
    std::vector<std::string> Told;

protected:
    // The component is already partly destroyed: its own destructor has logged its name before
    // this runs, so only its TComponent part can be used.
    void FreeNotified(TComponent& component) override {
        Told.push_back(component.Name());
        log_.push_back(Name() + " told of " + component.Name());
        // Without this a later Point would call into a freed object.
        if (&component == target_) target_ = nullptr;
    }

private:
    std::vector<std::string>& log_;
    TComponent* target_ = nullptr;
};

TEST(FreeNotification, EachOfTheTwoIsToldOnceWhenTheOtherGoes) {
    std::vector<std::string> log;
    TLogged root(log, "root");
    auto& a = TComponent::Create<TPointer>(root, log, "a");
    auto& b = TComponent::Create<TPointer>(root, log, "b");
    auto& c = TComponent::Create<TPointer>(root, log, "c");
    a.Point(&c);
    a.Point(&c);  // asked again: still told once
    c.FreeNotification(a);
    b.Point(&c);
    root.RemoveComponent(c).reset();
    EXPECT_EQ(a.Target(), nullptr);
    EXPECT_EQ(b.Target(), nullptr);
    EXPECT_EQ(a.Told, std::vector<std::string>{"c"});

    // The one that asked going first tells the other, which holds nothing of it then.
    auto& d = TComponent::Create<TPointer>(root, log, "d");
    a.Point(&d);
    // a is gone from here on. d must have dropped it too, or removing d below would tell a freed
    // object.
    root.RemoveComponent(a).reset();
    EXPECT_EQ(d.Told, std::vector<std::string>{"a"});

    // Ended both ways: neither is told.
    b.Point(&d);
    b.Point(nullptr);
    d.FreeNotification(d);  // itself: nothing to tell
    root.RemoveComponent(d).reset();
    EXPECT_EQ(b.Told, std::vector<std::string>{"c"});
}

// An owner going frees its components in reverse order: the one left is
// told, while it is still there.
TEST(FreeNotification, HoldsAsAnOwnerFreesWhatItOwns) {
    std::vector<std::string> log;
    {
        TLogged root(log, "root");
        auto& first = TComponent::Create<TPointer>(root, log, "first");
        auto& second = TComponent::Create<TPointer>(root, log, "second");
        first.Point(&second);
        second.Point(&first);
    }
    // second is created last and goes first, which clears first's pointer; when first goes there
    // is no one left to tell.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "second", "first told of second", "first"}));
}

class TBase : public Published<TBase, TComponent> {
public:
    TComponent* Shared = nullptr;
    void Handler(TObject*) { ++Calls; }
    int Calls = 0;
    // Lists what this class adds; the lookups find the entries of a base in that base's own table.
    static ClassTable Table() {
        return {.Name = "TBase",
                .Fields = {Field("Shared", &TBase::Shared)},
                .Methods = {Method("Handler", &TBase::Handler)}};
    }
};

class TDerived : public Published<TDerived, TBase> {
public:
    TBase* Own = nullptr;
    static ClassTable Table() { return {.Name = "TDerived", .Fields = {Field("Own", &TDerived::Own)}}; }
};

TEST(ClassInfo, LookupsSearchTheBasesWithoutRegardToCase) {
    TDerived object;
    const TClassInfo& cls = object.ClassInfo();
    EXPECT_EQ(object.ClassName(), "TDerived");
    EXPECT_TRUE(object.InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TBase::StaticClass().InheritsFrom(TDerived::StaticClass()));

    ASSERT_NE(cls.FindField("own"), nullptr);
    const FieldInfo* shared = cls.FindField("SHARED");
    ASSERT_NE(shared, nullptr);
    // The declared class of the pointer, not that of the object stored in it: a TBase goes in
    // below.
    EXPECT_EQ(&shared->FieldClass(), &TComponent::StaticClass());
    EXPECT_EQ(cls.FindField("Missing"), nullptr);

    TBase target;
    shared->Store(object, &target);
    EXPECT_EQ(object.Shared, &target);

    const MethodInfo* handler = cls.FindMethod("handler");
    ASSERT_NE(handler, nullptr);
    // As checks the parameter list: one TObject* fits TNotifyEvent, while an additional bool& does
    // not and throws.
    handler->Bind(object).As<TNotifyEvent>()(nullptr);
    EXPECT_EQ(object.Calls, 1);
    EXPECT_THROW((handler->Bind(object).As<std::function<void(TObject*, bool&)>>()), EInvalidCast);
}

enum class TMouseButton { mbLeft, mbRight };
}  // namespace

// Has to stand outside the unnamed namespace, as a specialization belongs in a namespace that
// encloses its template, and before the first signature that uses the enum.
template <>
inline constexpr std::string_view cl::ParameterTypeName<TMouseButton> = "TMouseButton";

namespace {

// A signature is one per C++ type of handler, and says its parameters as
// a method declares them.
TEST(EventSignature, IsOnePerHandlerTypeAndNamesItsParameters) {
    const EventSignature& notify = EventSignature::Of<TObject*>();
    EXPECT_EQ(&notify, &EventSignature::Of<TObject*>());
    // The inner parentheses keep the comma in the template arguments from splitting the macro's.
    EXPECT_NE(&notify, (&EventSignature::Of<TObject*, bool&>()));
    EXPECT_EQ(SignatureText(notify), "(TObject*)");
    constexpr std::array<std::string_view, 4> names = {"Sender", "Button", "Text", "Count"};
    const EventSignature& mouse = EventSignature::Of<TComponent*, TMouseButton, const std::string&, int&>();
    EXPECT_EQ(SignatureText(mouse, names),
              "(TComponent* Sender, TMouseButton Button, const std::string& Text, int& Count)");
}

TEST(ClassRegistry, FindsRegisteredClassesByName) {
    TClassRegistry registry;
    registry.Register({&TBase::StaticClass(), &TDerived::StaticClass()});
    registry.Register(TBase::StaticClass());  // again: no change
    EXPECT_EQ(registry.Find("tderived"), &TDerived::StaticClass());
    EXPECT_EQ(registry.Find("TOther"), nullptr);

    // Same name and base as TBase but another class object, so this is a clash and not the
    // harmless repeat above.
    static const TClassInfo impostor({.Name = "TBase"}, &TComponent::StaticClass());
    EXPECT_THROW(registry.Register(impostor), EComponentError);
}

}  // namespace
