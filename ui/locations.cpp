#include "ui/locations.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "files/recovery_copies.h"

namespace corsavia {

Locations Locations::Portable(const QString& programFolder) {
    return Locations{QDir(programFolder).filePath(QStringLiteral("system")), programFolder};
}

QString Locations::RecoveryFolder() const { return QDir(WorkingFolder).filePath(QLatin1String(kRecoveryFolderName)); }

QByteArray ExecutableFolder() {
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size()) return {};
    target.truncate(static_cast<qsizetype>(length));
    const qsizetype slash = target.lastIndexOf('/');
    if (slash < 0) return {};
    return slash == 0 ? QByteArray("/") : target.left(slash);
}

QString QtFolderName(const QByteArray& folder) {
    const QString name = QFile::decodeName(folder);
    if (QFile::encodeName(name) == folder) return name;
    // Left open on purpose: the name below is valid only while the handle is.
    const int handle = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return name;
    return QStringLiteral("/proc/self/fd/%1").arg(handle);
}

Locations FindLocations(const QByteArray& programFolder, const QString& dataFromPrograms,
                        const QString& userDataFolder) {
    const QString folder = QtFolderName(programFolder);
    const QString beside = QDir(folder).filePath(QStringLiteral("system"));
    if (QFileInfo(beside).isDir()) {
        if (QFileInfo(folder).isWritable()) return Locations::Portable(folder);
        return Locations{beside, userDataFolder};
    }
    // Joined as bytes and resolved by the file system, so that ".." climbs out of a folder Qt
    // could not spell as well.
    const QByteArray installed = programFolder + '/' + QFile::encodeName(dataFromPrograms);
    return Locations{QDir::cleanPath(QtFolderName(installed)), userDataFolder};
}

}  // namespace corsavia
