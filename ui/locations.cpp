#include "ui/locations.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace corsavia {

QString QtFolderName(const QByteArray& folder) {
    const QString name = QFile::decodeName(folder);
    if (QFile::encodeName(name) == folder) return name;
    // Left open on purpose: the name below is valid only while the handle is.
    const int handle = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return name;
    return QStringLiteral("/proc/self/fd/%1").arg(handle);
}

Locations SpelledForQt(const Locations& places) {
    // A folder Qt cannot spell and that cannot be opened (not made yet) keeps its bytes.
    const auto spelled = [](const std::string& folder) {
        const QByteArray bytes = QByteArray::fromStdString(folder);
        const QString name = QtFolderName(bytes);
        return name.startsWith(QStringLiteral("/proc/self/fd/")) && !bytes.startsWith("/proc/self/fd/")
                   ? QFile::encodeName(name).toStdString()
                   : folder;
    };
    return Locations{spelled(places.DataFolder), spelled(places.WorkingFolder)};
}

QString QtPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace corsavia
