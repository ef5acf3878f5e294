// The type the desktop gives a save file: a Corsavia character is recognised by its name and by
// its first lines, and another program's .sav file (statistics data) is not taken for one.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kType = QStringLiteral("application/x-corsavia-character");

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class MimeTest final : public QObject {
    Q_OBJECT

private slots:
    // Our type beside the system's own, compiled into one database as installing the package
    // into /usr does. (A type in a folder of its own would hide the other types of its pattern
    // from Qt, and prove nothing about telling them apart.) It must be in place before the first
    // look-up: the database is read once.
    void initTestCase() {
        QVERIFY(data_.isValid());
        const QString packages = data_.path() + QStringLiteral("/mime/packages");
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(QStringLiteral(CORSAVIA_MIME_XML), packages + QStringLiteral("/corsavia.xml")));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            packages + QStringLiteral("/freedesktop.org.xml")));
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", data_.path().toLocal8Bit());
        QProcess update;
        update.start(QStringLiteral("update-mime-database"), {data_.path() + QStringLiteral("/mime")});
        QVERIFY2(update.waitForFinished(60000), "update-mime-database did not finish");
        QCOMPARE(update.exitCode(), 0);
        QVERIFY2(update.readAllStandardError().isEmpty(), "update-mime-database complained about the type");
        QVERIFY(QMimeDatabase().mimeTypeForName(kType).isValid());
    }

    void typeOfFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ours");
        const QByteArray saved = ReadAll(QStringLiteral(CORSAVIA_FIXTURES_DIR "/small_character.sav"));
        QVERIFY(!saved.isEmpty());
        QByteArray longNames = "\"" + QByteArray(100, 'N') + "\",\"" + QByteArray(100, 'P') + "\"\r\n6,#FALSE#,400\r\n";
        QTest::newRow("a saved character") << "hero.sav" << saved << true;
        QTest::newRow("the longest names") << "hero.sav" << longNames << true;
        QTest::newRow("a character under another name") << "hero.backup" << saved << true;
        QTest::newRow("statistics data") << "survey.sav" << QByteArray("$FL2@(#) IBM SPSS STATISTICS 64-bit") << false;
        QTest::newRow("statistics data, compressed")
            << "survey.sav" << QByteArray("$FL3@(#) IBM SPSS STATISTICS") << false;
    }

    void typeOfFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ours);
        QTemporaryDir files;
        const QString path = files.path() + QLatin1Char('/') + name;
        QVERIFY(WriteAll(path, bytes));
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        QVERIFY2((type == kType) == ours, qPrintable(type));
    }

    void typeInheritsPlainTextAndCarriesTheIcon() {
        const QMimeType type = QMimeDatabase().mimeTypeForName(kType);
        QVERIFY(type.inherits(QStringLiteral("text/plain")));
        QCOMPARE(type.iconName(), QStringLiteral("org.corsavia.CharacterGenerator"));
        QCOMPARE(type.globPatterns(), QStringList{QStringLiteral("*.sav")});
    }

private:
    QTemporaryDir data_;
};

QTEST_MAIN(MimeTest)
#include "mime_test.moc"
