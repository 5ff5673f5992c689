#pragma once

namespace cl::qt {

// What assistive tools are told of our widgets beyond Qt's own answers, as
// each kind's Qt widget says; while a QApplication exists.
void InstallAccessibleFactory();
void RemoveAccessibleFactory();

}  // namespace cl::qt
