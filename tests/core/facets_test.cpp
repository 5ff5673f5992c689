#include <gtest/gtest.h>

#include "core/facets.h"

namespace {

using namespace cl;

// Two facets, each of which says whose it is, so that a pointer adjusted to
// the wrong part of an object shows.
struct Named {
    virtual const char* Name() const = 0;

protected:
    ~Named() = default;
};
struct Counted {
    virtual int Count() const = 0;

protected:
    ~Counted() = default;
};

class Plain : public Faceted {
public:
    virtual ~Plain() = default;
    int Padding = 0;  // puts the facets at other offsets than the base
};

class Both : public Plain, public Named, public Counted {
public:
    const char* Name() const override { return "both"; }
    int Count() const override { return 2; }

protected:
    void* FindFacet(FacetKey key) override { return OfferFacets<Named, Counted>(key, this, this); }
};

// Adds a facet, which it inherits privately, to those of its base.
struct Sized {
    virtual int Size() const = 0;

protected:
    ~Sized() = default;
};
class More : public Both, private Sized {
    int Size() const override { return 3; }

protected:
    void* FindFacet(FacetKey key) override {
        if (void* facet = OfferFacets<Sized>(key, this)) return facet;
        return Both::FindFacet(key);
    }
};

TEST(Facets, AnObjectIsTheFacetsItOffersAndNoOthers) {
    Plain plain;
    EXPECT_EQ(plain.As<Named>(), nullptr);
    EXPECT_EQ(plain.As<Counted>(), nullptr);

    Both both;
    Plain& asBase = both;
    ASSERT_NE(asBase.As<Named>(), nullptr);
    EXPECT_STREQ(asBase.As<Named>()->Name(), "both");
    ASSERT_NE(asBase.As<Counted>(), nullptr);
    EXPECT_EQ(asBase.As<Counted>()->Count(), 2);
    EXPECT_EQ(asBase.As<Named>(), static_cast<Named*>(&both));
    EXPECT_EQ(asBase.As<Counted>(), static_cast<Counted*>(&both));

    const Plain& constant = both;
    const Counted* counted = constant.As<const Counted>();
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->Count(), 2);
}

TEST(Facets, ADerivedClassAddsToItsBasesFacets) {
    More more;
    Plain& asBase = more;
    ASSERT_NE(asBase.As<Sized>(), nullptr);
    EXPECT_EQ(asBase.As<Sized>()->Size(), 3);
    ASSERT_NE(asBase.As<Named>(), nullptr);
    EXPECT_STREQ(asBase.As<Named>()->Name(), "both");
    ASSERT_NE(asBase.As<Counted>(), nullptr);
    EXPECT_EQ(asBase.As<Counted>()->Count(), 2);
    EXPECT_EQ(Both().As<Sized>(), nullptr);
}

}  // namespace
