// The program in a folder it may not write: the working folders cannot be created (it says so
// once and still builds characters; Save and Export say why they cannot write), and a save or an
// export onto a file that is read-only (refused with the system's reason, the file unchanged).
// Root ignores permissions, so under root the folder or file is made immutable instead, which
// stops root too; the message then gives that reason.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "files/save_file.h"
#include "ui/app.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "support/unwritable.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

constexpr int kOrvanne = 3;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#define REQUIRE_READ_ONLY(guard) \
    if (!(guard).Made()) QSKIP("cannot make the folder or file read-only here (no immutable flag for root)")

}  // namespace

class HostileFolderTest final : public QObject {
    Q_OBJECT

private slots:
    void readOnlyProgramFolderIsReportedOnceAndSavingSaysWhy_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save") << "Save";
        QTest::newRow("Export") << "Export";
    }

    void readOnlyProgramFolderIsReportedOnceAndSavingSaysWhy() {
        QFETCH(QString, command);
        ProgramRun session;
        const QString program = session.Folder().Path();
        Unwritable guard(QFile::encodeName(program).toStdString());
        REQUIRE_READ_ONLY(guard);
        QVERIFY(session.Start());
        const QString save = QDir(program).filePath("SAVE");
        const QString perso = QDir(program).filePath("PERSO");
        // With the system's reason, which depends on how the folder is kept read-only.
        QCOMPARE(session.Modals().MessageTexts().size(), 1);
        const QString said = session.Modals().MessageTexts().front();
        bool known = false;
        for (const char* reason : {"Permission denied", "Operation not permitted", "Read-only file system"}) {
            known = known ||
                    said == QStringLiteral("Impossible de creer le dossier : %1: %3\n%2: %3").arg(save, perso, reason);
        }
        QVERIFY2(known, qPrintable(said));
        session.Modals().Forget();

        // Characters are still built.
        Perso* sheet = session.New(kOrvanne);
        QVERIFY(sheet != nullptr);
        QTest::keyClicks(sheet->NameText(), "hero");
        const CharacterState before = session.State();

        const bool saving = command == QLatin1String("Save");
        const QString file = QDir(saving ? save : perso).filePath(saving ? "hero.sav" : "hero.txt");
        session.Modals().QueueFileChoice({});
        QVERIFY(Click(Control<QPushButton>(sheet, command)));
        const QStringList messages = session.Modals().MessageTexts();
        // Said once at the start, not again: what is left is the command's own failure, naming
        // the file and why it cannot be written.
        QVERIFY2(!messages.isEmpty(), "the command failed without a word");
        for (const QString& message : messages)
            QVERIFY2(!message.startsWith("Impossible de creer"), qPrintable(message));
        QVERIFY2(messages.back().startsWith(QStringLiteral("Cannot ")) && messages.back().contains(file) &&
                     messages.back().endsWith(QStringLiteral(": No such file or directory")),
                 qPrintable(messages.join(" | ")));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(QDir(program).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"system"});
        QVERIFY(session.Modals().Viewers().isEmpty());
        QVERIFY(ProgramRun::OpenSheet() == sheet);
        QVERIFY(session.State() == before);
        QCOMPARE(session.Handover().CurrentFile, CorePath(file));
        QVERIFY(session.Modals().Unexpected().isEmpty());
    }

    void readOnlyFileIsNotReplaced_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save") << "Save";
        QTest::newRow("Export") << "Export";
    }

    void readOnlyFileIsNotReplaced() {
        QFETCH(QString, command);
        const bool saving = command == QLatin1String("Save");
        ProgramRun session;
        QVERIFY(session.Start());
        Perso* sheet = session.New(kOrvanne);
        QVERIFY(sheet != nullptr);
        QTest::keyClicks(sheet->NameText(), "hero");
        const QString file = QDir(QDir(session.Folder().Path()).filePath(saving ? "SAVE" : "PERSO"))
                                 .filePath(saving ? "hero.sav" : "hero.txt");
        session.Modals().QueueFileChoice({});
        QVERIFY(Click(Control<QPushButton>(sheet, command)));
        QVERIFY2(session.Modals().MessageTexts().isEmpty(), qPrintable(session.Modals().MessageTexts().join(" | ")));
        const QByteArray first = ReadAll(file);
        QVERIFY(!first.isEmpty());

        Unwritable guard(QFile::encodeName(file).toStdString());
        REQUIRE_READ_ONLY(guard);
        QVERIFY(Click(Control<QPushButton>(sheet, "CarPlus(1)")));
        session.Modals().Forget();
        session.Modals().QueueFileChoice({});
        session.Modals().QueueQuestionAnswer(QMessageBox::Ok);  // "File name existe ! erase ?"
        QVERIFY(Click(Control<QPushButton>(sheet, command)));
        QCOMPARE(session.Modals().MessageTexts(),
                 (QStringList{
                     "File name existe ! erase ?",
                     QStringLiteral("Cannot write %1: %2").arg(file, QString::fromLocal8Bit(guard.Reason().c_str()))}));
        QVERIFY(ReadAll(file) == first);
        QVERIFY(!QFileInfo::exists(file + "~"));
        // Beside it nothing: the unsaved copy of the trait raised since the save is kept in the
        // recovery folder.
        FileError written;
        QVERIFY(session.Unsaved().Flush(written));
        QVERIFY(QFileInfo::exists(QString::fromStdString(session.Unsaved().Path())));
        const QStringList beside{QFileInfo(file).fileName()};
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), beside);
        QVERIFY(session.Modals().Viewers().isEmpty());
        QVERIFY(ProgramRun::OpenSheet() == sheet);
        QVERIFY(session.Modals().Unexpected().isEmpty());
    }

    // A copy of the program on a read-only disk still reads its own system/; only the characters
    // go to the user's folder.
    void readOnlyCopyReadsItsDataAndWorksInTheUsersFolder() {
        ProgramRun session;
        const QString program = session.Folder().Path();
        const QTemporaryDir userHome;
        const QString home = userHome.path() + QStringLiteral("/.local/share/corsavia");
        Unwritable guard(QFile::encodeName(program).toStdString());
        REQUIRE_READ_ONLY(guard);
        const Locations places = FindLocations(CorePath(program), "../share/corsavia/system", CorePath(home));
        QCOMPARE(QtPath(places.DataFolder), program + QStringLiteral("/system"));
        QCOMPARE(QtPath(places.WorkingFolder), home);
        session.SetLocations(places);
        QVERIFY(session.Start());
        QVERIFY(session.Modals().Messages().isEmpty());
        QVERIFY(session.New(kOrvanne) != nullptr);
        QVERIFY(QFileInfo(home + QStringLiteral("/SAVE")).isDir());
    }
};

QTEST_MAIN(HostileFolderTest)
#include "hostile_working_folder_test.moc"
