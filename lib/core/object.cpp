/*
 * Gives the root classes their class information and keeps the tree of components. An owner holds
 * its children in order of creation, with an index by name beside the list, and the two must
 * change together. The index's keys are views of the children's own names, so an entry has to go
 * before its name changes or its component is freed. Free notifications are kept as pairs, each
 * side listing the other, so whichever component goes first can tell the other.
 */
#include "core/object.h"

#include "core/class_info.h"
#include "core/component.h"

#include <algorithm>
#include <iterator>

#include "core/exceptions.h"

namespace cl {

// Made on first use, so a derived class's information can point at its base's whatever order the
// program initialises in.
const TClassInfo& TObject::StaticClass() {
    static const TClassInfo info({.Name = "TObject"}, nullptr);
    return info;
}

std::string_view TObject::ClassName() const { return ClassInfo().Name(); }

bool TObject::InheritsFrom(const TClassInfo& cls) const { return ClassInfo().InheritsFrom(cls); }

const TClassInfo& TPersistent::StaticClass() {
    static const TClassInfo info({.Name = "TPersistent"}, &TObject::StaticClass());
    return info;
}

const TClassInfo& TComponent::StaticClass() {
    static const TClassInfo info({.Name = "TComponent"}, &TPersistent::StaticClass());
    return info;
}

// The owned components go last: by then nobody's list names this one, so a child's destructor does
// not notify an owner already half destroyed.
TComponent::~TComponent() {
    // Each one told forgets this one first, so that none is told twice.
    while (!freeNotifies_.empty()) {
        TComponent& other = *freeNotifies_.back();
        freeNotifies_.pop_back();
        std::erase(other.freeNotifies_, this);
        other.FreeNotified(*this);
    }
    DestroyComponents();
}

// The lists mirror each other, so looking in this one is enough to find a pair already made.
void TComponent::FreeNotification(TComponent& component) {
    if (&component == this || std::ranges::find(freeNotifies_, &component) != freeNotifies_.end()) return;
    freeNotifies_.push_back(&component);
    component.freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent& component) {
    std::erase(freeNotifies_, &component);
    std::erase(component.freeNotifies_, this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Move the last one out first, so that it is no longer listed while
        // its destructor runs.
        auto last = std::move(components_.back());
        components_.pop_back();
        // Must come before `last` is freed at the end of the pass, as the index key points into
        // its name.
        Unindex(*last);
        last->owner_ = nullptr;
    }
}

void TComponent::SetName(std::string name) {
    // With no owner there are no siblings to clash with; InsertComponent checks the name later.
    if (!owner_) {
        name_ = std::move(name);
        return;
    }
    if (!name.empty()) {
        // Finding itself is allowed, so "button1" can become "Button1". A clash throws before
        // anything has changed.
        if (TComponent* other = owner_->FindComponent(name); other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    // The owner's index holds a view of the name: it goes before the name changes.
    owner_->Unindex(*this);
    name_ = std::move(name);
    owner_->Index(*this);
}

void TComponent::Index(TComponent& component) {
    if (component.name_.empty()) return;
    if (!componentsByName_) componentsByName_ = std::make_unique<NameIndex>();
    componentsByName_->emplace(component.name_, &component);
}

void TComponent::Unindex(const TComponent& component) {
    if (!component.name_.empty() && componentsByName_) componentsByName_->erase(component.name_);
}

void detail::FailReferenceClass(const TComponent& component, const TClassInfo& wanted) {
    throw EInvalidCast((component.Name().empty() ? std::string("a component") : component.Name()) + " is a " +
                       std::string(component.ClassName()) + ", not a " + std::string(wanted.Name()));
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty() || !componentsByName_) return nullptr;
    const auto found = componentsByName_->find(name);
    return found == componentsByName_->end() ? nullptr : found->second;
}

// `component` must not be null. A clash throws before the lists are touched, and the rejected
// component is freed with the argument.
void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    component->owner_ = this;
    // Owners mostly have a few components: room for four at once spares the regrowths.
    if (components_.empty()) components_.reserve(4);
    TComponent& inserted = *component;
    components_.push_back(std::move(component));
    Index(inserted);
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent& component) {
    // The last made is mostly the one that goes.
    auto it = std::find_if(components_.rbegin(), components_.rend(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it == components_.rend()) return nullptr;
    auto released = std::move(*it);
    // A reverse iterator's base lies one past its element, hence the step: for the last of three,
    // base is 3 and the next one's base is 2, the index to erase.
    components_.erase(std::next(it).base());
    Unindex(*released);
    released->owner_ = nullptr;
    return released;
}

}  // namespace cl
