#include "form_classes.h"

#include "forms/forms_module.h"
#include "unit1.h"

// The classes the descriptions of this tree may name: the library's, and
// the program's own root classes, whose tables are linked in from their
// sources.
cl::TClassRegistry FormClasses() {
    cl::TClassRegistry classes;
    cl::RegisterLibraryClasses(classes);
    classes.Register(TForm1::StaticClass());
    return classes;
}
