/*
 * Lets a Qt widget class supply its own accessible object through Reporter.
 */
#include "ws/qt/qt_accessible.h"

#include <QtGui/QAccessible>

#include "ws/qt/qt_native.h"

namespace cl::qt {

namespace {

// Null, for a foreign object too, lets Qt ask its other factories.
QAccessibleInterface* AccessibleOf(const QString&, QObject* object) {
    auto* reporter = dynamic_cast<Reporter*>(object);
    return reporter ? reporter->Accessible() : nullptr;
}

}  // namespace

void InstallAccessibleFactory() { QAccessible::installFactory(AccessibleOf); }
void RemoveAccessibleFactory() { QAccessible::removeFactory(AccessibleOf); }

}  // namespace cl::qt
