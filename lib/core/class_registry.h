#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "core/class_info.h"

namespace cl {

// The classes a description may name, found by name. A module registers
// its classes from its start-up, never from static initialisers.
class TClassRegistry {
public:
    void Register(const TClassInfo& cls);
    void Register(std::initializer_list<const TClassInfo*> classes);
    const TClassInfo* Find(std::string_view name) const;
    // In order of registration.
    std::span<const TClassInfo* const> Classes() const { return classes_; }

    friend bool operator==(const TClassRegistry&, const TClassRegistry&) = default;

private:
    std::vector<const TClassInfo*> classes_;
};

}  // namespace cl

namespace cl {
// The process's registry, filled by the modules' start-up.
TClassRegistry& RegisteredClasses();
}  // namespace cl
