// Where the windowed program finds its data and keeps the characters: a copy with its own
// system/ folder works in its folder (also one whose name is not UTF-8), an installed one reads
// the installed data and works in the user's folder; and a save file given at start opens its
// sheet as Load would.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ui/app.h"
#include "ui/compiled_pictures.h"
#include "ui/locations.h"
#include "ui/menu_form.h"
#include "ui/perso.h"
#include "ui/support/session.h"

using namespace corsavia;
using namespace corsavia::testing;

namespace {

namespace fs = std::filesystem;

const std::string kFromPrograms = "../share/corsavia/system";

bool IsFolder(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Qt cannot spell the folder's name, so its temporary folder cannot remove it.
struct RemovedAtEnd {
    QByteArray Path;
    ~RemovedAtEnd() {
        std::error_code ec;
        if (!Path.isEmpty()) fs::remove_all(Path.toStdString(), ec);
    }
};

// A copy of the program's folder of `session` under a name that is not UTF-8 (Latin-1 "café"),
// as bytes.
QByteArray NonUtf8Copy(ProgramRun& session) {
    const QByteArray folder = QFile::encodeName(session.Folder().Path()) + QByteArray("/caf\xe9");
    std::error_code ec;
    fs::create_directory(folder.toStdString(), ec);
    fs::copy(QFile::encodeName(session.Folder().Path() + QStringLiteral("/system")).toStdString(),
             (folder + "/system").toStdString(), fs::copy_options::recursive, ec);
    return ec ? QByteArray() : folder;
}

}  // namespace

class LocationsTest final : public QObject {
    Q_OBJECT

private slots:
    void portableWhenSystemIsBesideAWritableFolder() {
        ProgramRun session;
        const QString folder = session.Folder().Path();
        const Locations places = FindLocations(CorePath(folder), kFromPrograms, "/nowhere");
        QVERIFY(places == Locations::Portable(CorePath(folder)));
        QCOMPARE(QtPath(places.DataFolder), folder + QStringLiteral("/system"));
        QCOMPARE(QtPath(places.WorkingFolder), folder);
    }

    void installedReadsTheSharedDataAndWorksInTheUsersFolder() {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/corsavia/system")));
        const QString user = prefix.path() + QStringLiteral("/home/.local/share/corsavia");
        const Locations places =
            FindLocations(CorePath(prefix.path() + QStringLiteral("/bin")), kFromPrograms, CorePath(user));
        QCOMPARE(QtPath(places.DataFolder), prefix.path() + QStringLiteral("/share/corsavia/system"));
        QCOMPARE(QtPath(places.WorkingFolder), user);
    }

    void installedProgramMakesTheUsersWorkingFolders() {
        ProgramRun session;
        const QString user = session.Folder().Path() + QStringLiteral("/home/.local/share/corsavia");
        session.SetLocations(Locations{CorePath(session.Folder().Path() + QStringLiteral("/system")), CorePath(user)});
        QVERIFY(session.Start());
        QVERIFY(session.Modals().Messages().isEmpty());
        QVERIFY(QFileInfo(user + QStringLiteral("/SAVE")).isDir());
        QVERIFY(QFileInfo(user + QStringLiteral("/PERSO")).isDir());
        QVERIFY(!QFileInfo::exists(session.Folder().Path() + QStringLiteral("/SAVE")));
        QVERIFY(session.New(3) != nullptr);
    }

    // The program used to take its folder through Qt's Unicode names, lose the bytes, make SAVE/
    // and PERSO/ in the current folder and end for want of its rules.
    void folderWhoseNameIsNotUtf8StillWorks() {
        ProgramRun session;
        const QByteArray folder = NonUtf8Copy(session);
        const RemovedAtEnd cleanup{folder};
        QVERIFY(!folder.isEmpty());
        const Locations places = SpelledForQt(FindLocations(folder.toStdString(), kFromPrograms, "/nowhere"));
        QVERIFY2(QFileInfo(QtPath(places.RulesFile())).isFile(), places.DataFolder.c_str());
        session.SetLocations(places);
        const QString before = QDir::currentPath();
        QVERIFY(session.Start());
        QVERIFY(session.Modals().Messages().isEmpty());
        QVERIFY(IsFolder(folder + "/SAVE"));
        QVERIFY(IsFolder(folder + "/PERSO"));
        QVERIFY(!QFileInfo::exists(before + QStringLiteral("/SAVE")));

        // The rules and the nation picture are found, and a save lands in the folder itself.
        Perso* sheet = session.New(3);
        QVERIFY(sheet != nullptr);
        QVERIFY(!Control<QLabel>(sheet, QStringLiteral("ImageNat"))->pixmap().isNull());
        TypeText(sheet->NameText(), QStringLiteral("Hero"));
        session.Modals().QueueFileChoice({});
        QVERIFY(Click(Control<QPushButton>(sheet, QStringLiteral("Save"))));
        QVERIFY2(session.Modals().Messages().isEmpty(), qPrintable(session.Modals().MessageTexts().join(" | ")));
        QVERIFY(fs::is_regular_file((folder + "/SAVE/Hero.sav").toStdString()));
    }

    // A named pipe at the nation picture's name used to freeze New for ever: the sheet opens
    // without the picture.
    void nationPictureThatCannotBeReadLeavesItsBoxEmpty() {
        ProgramRun session;
        const QByteArray picture = QFile::encodeName(session.Folder().Path() + QStringLiteral("/system/nation3.jpg"));
        QVERIFY(::unlink(picture.constData()) == 0);
        QVERIFY(::mkfifo(picture.constData(), 0600) == 0);
        QVERIFY(session.Start());
        Perso* sheet = session.New(3);
        QVERIFY(sheet != nullptr);
        QVERIFY(Control<QLabel>(sheet, QStringLiteral("ImageNat"))->pixmap().isNull());
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    // The message used to name the folders without saying why they could not be made.
    void workingFolderThatCannotBeMadeIsReportedWithTheReason() {
        ProgramRun session;
        const QString blocked = session.Folder().Path() + QStringLiteral("/blocked");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString working = blocked + QStringLiteral("/corsavia");
        session.SetLocations(
            Locations{CorePath(session.Folder().Path() + QStringLiteral("/system")), CorePath(working)});
        QVERIFY(session.Start());
        QCOMPARE(session.Modals().MessageTexts(),
                 QStringList{QStringLiteral("Impossible de creer le dossier : %1: Not a directory\n"
                                            "%1/SAVE: Not a directory\n%1/PERSO: Not a directory")
                                 .arg(working)});
    }

    // For a desktop whose icon theme lacks the installed emblem: the installed 64x64 picture,
    // pixel for pixel, without a picture file read.
    void emblemIsBuiltIn() {
        const QImage installed = QImage(QStringLiteral(CORSAVIA_SOURCE_ICON)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!installed.isNull());
        QCOMPARE(CompiledPicture(kWindowIconPixels, kWindowIconWidth, kWindowIconHeight, QImage::Format_ARGB32),
                 installed);
        QCOMPARE(WindowIcon().availableSizes(), QList<QSize>{QSize(64, 64)});
    }

    void saveFileGivenAtStartOpensItsSheet() {
        ProgramRun session;
        QVERIFY(session.Start());
        session.Menu()->LoadAndOpen(CorePath(QStringLiteral(CORSAVIA_FIXTURES_DIR "/small_character.sav")));
        Perso* sheet = ProgramRun::OpenSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->NameText()->text(), QStringLiteral("Ines Varga"));
        QCOMPARE(sheet->PlayerText()->text(), QStringLiteral("Ana"));
        QVERIFY(session.Modals().Messages().isEmpty());
    }

    void damagedSaveFileGivenAtStartIsRefusedAndNothingOpens() {
        ProgramRun session;
        QVERIFY(session.Start());
        const QString path = session.Folder().Path() + QStringLiteral("/broken.sav");
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\"Ines\",\"Ana\"\r\n9,#TRUE#,12\r\n");
        broken.close();
        const Character before = session.Current();
        session.Menu()->LoadAndOpen(CorePath(path));
        QVERIFY(ProgramRun::OpenSheet() == nullptr);
        QCOMPARE(session.Modals().Messages().size(), 1);
        QVERIFY2(session.Modals().MessageTexts().front().contains(QStringLiteral("broken.sav")),
                 qPrintable(session.Modals().MessageTexts().front()));
        QVERIFY(session.Current() == before);
        // The file chosen is handed over as with Load.
        QCOMPARE(session.Handover().CurrentFile, CorePath(path));
    }
};

QTEST_MAIN(LocationsTest)
#include "locations_test.moc"
