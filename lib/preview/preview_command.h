#pragma once

#include <initializer_list>

#include "core/class_info.h"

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
// The build writes each program's main, which names the root class of
// every description of the program (formc preview-main).
int RunFormPreview(int argc, char** argv, std::initializer_list<const TClassInfo*> programClasses);

}  // namespace cl
