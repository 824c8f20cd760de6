#include "workbench/QtInternalSettings.h"

#include <QSettings>

namespace bytebench {

void keepQtDialogStateInMemory()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Here the native format is an INI file under the given folder. /dev/null is no
    // folder: no file, no lock file and no folder can ever be made below it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
#endif
}

} // namespace bytebench
