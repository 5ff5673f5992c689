#include "controls/controls_module.h"
#include "forms/forms_module.h"

namespace cl {

// Apart from the forms module, so that a program that registers no control
// links none it does not hold.
void RegisterLibraryClasses(TClassRegistry& classes) {
    RegisterControlClasses(classes);
    RegisterFormClasses(classes);
}

}  // namespace cl
