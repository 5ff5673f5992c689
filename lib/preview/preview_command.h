#pragma once

#include <initializer_list>

#include "core/class_info.h"
#include "runtime/module.h"

namespace cl {

// A program's preview command: shows a description in a real window,
// against the library's classes and the program's own form classes, and
// follows its file as it is saved.
//
//   NAME-preview [--run-handlers] FILE
//       FILE is a text description (.form) or a binary form stream. A
//       click on a control bound to a handler writes the handler's name on
//       stderr, unless --run-handlers binds the program's methods. An error
//       in the file goes to stderr as "file:line:col: error: ..." and into
//       the window's caption, which keeps the last good form. Status 0 when
//       the window is closed, 2 for a wrong command line, 1 when the file's
//       folder cannot be watched.
//
// `widgetSet` is the module that puts the program's widget set in place, as
// the program's own main passes it to RunProgram: the preview shows the
// window on the same one. The build writes each program's main, which names
// it and the root class of every description of the program (formc
// preview-main).
int RunFormPreview(int argc, char** argv, const Module& widgetSet,
                   std::initializer_list<const TClassInfo*> programClasses);

}  // namespace cl
