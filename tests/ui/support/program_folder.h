#pragma once
// A fresh program folder for one window test: a temporary directory holding a copy of the shipped
// system/ folder (rules data file, help file, nation pictures), which the test may then change.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace corsavia::testing {

class ProgramFolder {
public:
    ProgramFolder();
    bool IsValid() const { return valid_; }
    QString Path() const { return dir_.path(); }
    QString SystemFile(const QString& name) const;
    QString RulesFile() const { return SystemFile(QStringLiteral("corsavia.ini")); }
    bool WriteSystemFile(const QString& name, const QByteArray& bytes) const;
    bool RemoveSystemFile(const QString& name) const;

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

}  // namespace corsavia::testing
