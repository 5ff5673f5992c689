/*
 * Keeps the registered classes as a plain list of pointers, in order, and finds one by scanning it
 * for a matching name. The list owns nothing, so a registered class must outlive the registry.
 */
#include "core/class_registry.h"

#include "core/exceptions.h"

namespace cl {

void TClassRegistry::Register(const TClassInfo& cls) {
    // Registering the same object again does nothing; a different object under a matching name is
    // refused before the list changes.
    if (const TClassInfo* known = Find(cls.Name())) {
        if (known == &cls) return;
        throw EComponentError("A class named " + std::string(cls.Name()) + " is already registered");
    }
    classes_.push_back(&cls);
}

void TClassRegistry::Register(std::initializer_list<const TClassInfo*> classes) {
    for (const TClassInfo* cls : classes)
        Register(*cls);
}

const TClassInfo* TClassRegistry::Find(std::string_view name) const {
    for (const TClassInfo* cls : classes_)
        if (SameText(cls->Name(), name)) return cls;
    return nullptr;
}

}  // namespace cl

namespace cl {
TClassRegistry& RegisteredClasses() {
    static TClassRegistry registry;
    return registry;
}
}  // namespace cl
