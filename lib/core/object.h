#pragma once

#include <string_view>

namespace cl {

class TClassInfo;

// Root of every class of the library. Objects are not copyable: they have
// identity, and components are owned by other components.
class TObject {
public:
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassInfo() const { return StaticClass(); }

    std::string_view ClassName() const;
    bool InheritsFrom(const TClassInfo& cls) const;

protected:
    TObject() = default;
};

// An object that can be filled from a stored description.
class TPersistent : public TObject {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassInfo() const override { return StaticClass(); }
};

}  // namespace cl
