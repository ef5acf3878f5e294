/*
 * Copies the files at the top level of the data directory into system/ under a temporary folder,
 * so a test can rewrite or delete them while the originals stay as they were.
 */
#include "ui/support/program_folder.h"

#include <QDir>
#include <QFile>

namespace corsavia::testing {

ProgramFolder::ProgramFolder() {
    if (!dir_.isValid()) return;
    const QDir source(QStringLiteral(CORSAVIA_DATA_DIR));
    QDir target(dir_.path());
    if (!target.mkdir(QStringLiteral("system"))) return;
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), SystemFile(name))) return;
    }
    // Reached only after each copy succeeded; an early return leaves this false, and
    // ProgramRun::Start then refuses to run.
    valid_ = true;
}

QString ProgramFolder::SystemFile(const QString& name) const { return dir_.path() + QStringLiteral("/system/") + name; }

bool ProgramFolder::WriteSystemFile(const QString& name, const QByteArray& bytes) const {
    QFile file(SystemFile(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool ProgramFolder::RemoveSystemFile(const QString& name) const { return QFile::remove(SystemFile(name)); }

}  // namespace corsavia::testing
