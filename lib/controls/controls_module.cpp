/*
 * Enters four control classes in a class registry, either one the caller passes or, through the
 * module's start-up function, the one RegisteredClasses() returns.
 */
#include "controls/controls_module.h"

#include "controls/button.h"
#include "controls/check_box.h"
#include "controls/label.h"
#include "controls/radio_group.h"

namespace cl {

void RegisterControlClasses(TClassRegistry& classes) {
    classes.Register({&TButton::StaticClass(), &TCheckBox::StaticClass(), &TLabel::StaticClass(),
                      &TRadioGroup::StaticClass()});
}

const Module ControlsModule{"Controls", {}, [] { RegisterControlClasses(RegisteredClasses()); }};

}  // namespace cl
