#pragma once

#include <type_traits>

namespace cl {

// Optional facets: interfaces that only some classes of a family implement,
// such as a widget's check mark or a control's focus scope. The family's
// base derives from Faceted; a class names the facets it offers in one
// override of FindFacet, and callers ask for one by its interface:
//
//     class Box final : public SomeWidget, public CheckableWidget {
//         void* FindFacet(FacetKey key) override { return OfferFacets<CheckableWidget>(key, this); }
//     };
//     if (auto* mark = widget.As<CheckableWidget>()) mark->SetChecked(true);
//
// Asking costs one virtual call, less than a cross cast, which the lookups
// of the focus scope on every change of focus would pay often; the base
// gains nothing per facet; and a class may offer an interface it does not
// inherit publicly.

// Names one facet interface.
class FacetKey {
public:
    template <class Facet>
    static constexpr FacetKey Of() {
        return FacetKey(&Tag<std::remove_cv_t<Facet>>);
    }
    friend constexpr bool operator==(FacetKey, FacetKey) = default;

private:
    // One variable per facet, whose address is the facet's name.
    template <class Facet>
    static constexpr char Tag = 0;

    explicit constexpr FacetKey(const void* id) : id_(id) {}
    const void* id_;
};

class Faceted {
public:
    // This object as `Facet`, or null if it does not offer it.
    template <class Facet>
    Facet* As() {
        return static_cast<Facet*>(FindFacet(FacetKey::Of<Facet>()));
    }
    template <class Facet>
    const Facet* As() const {
        return const_cast<Faceted*>(this)->As<Facet>();
    }

protected:
    ~Faceted() = default;

    // The facet `key` names, as a pointer to its interface; null by default,
    // for a class that offers none. A class that adds facets to its base's
    // asks the base for the others.
    virtual void* FindFacet(FacetKey /*key*/) { return nullptr; }
};

// For FindFacet: the one of `facets` (this object as each of the interfaces
// Facets...) that `key` names, or null. The conversions happen where it is
// called, so a class can offer an interface it inherits privately.
template <class... Facets>
void* OfferFacets(FacetKey key, Facets*... facets) {
    void* found = nullptr;
    // The fold stops at the first facet whose key matches.
    (void)((key == FacetKey::Of<Facets>() && (found = facets, true)) || ...);
    return found;
}

}  // namespace cl
