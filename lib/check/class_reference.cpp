#include <ostream>

#include "check/form_checker.h"

namespace cl {

void PrintClassReference(const TClassRegistry& classes, std::ostream& out) {
    for (const TClassInfo* cls : classes.Classes())
        out << "## " << cls->Name() << "\n";
}

}  // namespace cl
