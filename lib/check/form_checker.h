#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>

#include "core/class_info.h"
#include "core/class_registry.h"

namespace cl {

// A program's form checker: the program's own form classes, against which
// its descriptions are checked at build time as the program reads them.
//
//   NAME-formcheck check IN.form...
//       Checks each description as the program would read it: every name,
//       type and value (CheckFormDescription), then builds the form for real
//       from it, so that a value a property rejects at run time fails here.
//       Errors go to stderr as "file:line:col: error: ..."; status 1.
//   NAME-formcheck classes
//       Prints the class reference in Markdown: every registered class.
//
// The build writes each program's main, which registers the root class of
// every description of the program (formc checker-main).
int RunFormChecker(int argc, char** argv, std::initializer_list<const TClassInfo*> programClasses);

// What a program's descriptions are read against, as a checker sees them:
// the form class and `programClasses`. A child's class is found through the
// fields of its form, as in the program.
TClassRegistry CheckerClasses(std::initializer_list<const TClassInfo*> programClasses);

// Every class of the library and `programClasses`, for the class reference.
TClassRegistry ReferenceClasses(std::initializer_list<const TClassInfo*> programClasses);

// Checks the text of one description, named `fileName` in errors; raises
// the library's errors.
void CheckFormText(const std::string& text, const std::string& fileName, const TClassRegistry& classes);

// Writes the class reference of `classes` in Markdown.
void PrintClassReference(const TClassRegistry& classes, std::ostream& out);

}  // namespace cl
