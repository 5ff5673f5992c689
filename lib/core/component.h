#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/class_info.h"
#include "core/object.h"

namespace cl {

// A named object in an ownership tree: an owner frees what it owns, in
// reverse order of creation, and nothing else frees a component.
class TComponent : public TPersistent {
public:
    ~TComponent() override;

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassInfo() const override { return StaticClass(); }

    // Makes a component of type T owned by `owner`.
    template <class T, class... Args>
    static T& Create(TComponent& owner, Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        owner.InsertComponent(std::move(component));
        return result;
    }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    std::size_t ComponentCount() const { return components_.size(); }
    TComponent& Components(std::size_t index) const { return *components_.at(index); }
    // By name, without regard to ASCII case; in constant time, however many it owns.
    TComponent* FindComponent(std::string_view name) const;

    void InsertComponent(std::unique_ptr<TComponent> component);
    // Gives up ownership of `component`, for a caller that frees it early.
    std::unique_ptr<TComponent> RemoveComponent(TComponent& component);

    // Where a description places a child; controls take it as their parent.
    virtual void SetParentComponent(TComponent* /*parent*/) {}

    // True while a description is being read into this component.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    // Called once every property and child of the description is in place.
    virtual void Loaded() { loading_ = false; }
    // Ends loading without Loaded, when reading the description failed.
    void AbandonLoading() { loading_ = false; }

    // Asks that `component` be told through FreeNotified when this one
    // goes, and this one when `component` goes: what keeps a pointer to a
    // component that it does not own, as a property naming it, forgets it
    // then. Asking twice is asking once.
    void FreeNotification(TComponent& component);
    // Ends what FreeNotification asked, both ways.
    void RemoveFreeNotification(TComponent& component);

protected:
    TComponent() = default;
    // Frees the owned components now; derived destructors call this while
    // their own members are still alive for the children to reach.
    void DestroyComponents();

    // `component`, which asked FreeNotification of this one or was asked
    // it, is going: it is still there, but for its derived parts.
    virtual void FreeNotified(TComponent& /*component*/) {}

private:
    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
    // The named ones among them, keyed by their own names: a name is checked
    // for uniqueness with one lookup. Made with the first, as most components
    // own none.
    using NameIndex = std::unordered_map<std::string_view, TComponent*, SameTextHash, SameTextEqual>;
    std::unique_ptr<NameIndex> componentsByName_;
    void Index(TComponent& component);
    void Unindex(const TComponent& component);
    // Those to tell when this one goes, who also tell it when they go.
    std::vector<TComponent*> freeNotifies_;
    bool loading_ = false;
};

namespace detail {
[[noreturn]] void FailReferenceClass(const TComponent& component, const TClassInfo& wanted);

template <class T>
T* ReferenceTo(TComponent* component) {
    if (!component) return nullptr;
    if (auto* object = dynamic_cast<T*>(component)) return object;
    FailReferenceClass(*component, T::StaticClass());
}
}  // namespace detail

}  // namespace cl
