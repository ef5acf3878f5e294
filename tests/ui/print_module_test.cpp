// The printing module is found and loaded only where it is looked for, and a missing or foreign
// file there is reported with a reason instead of being called.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ui/print_module.h"
#include "ui/sheet_output.h"

namespace corsavia {

class PrintModuleTest : public QObject {
    Q_OBJECT

private slots:
    void missingModuleIsNamedWithWhereItWasLookedFor() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("corsavia-print.so"));
        QString reason;
        QVERIFY(printing::LoadPrintModule({path}, reason) == nullptr);
        QVERIFY2(reason.contains(QStringLiteral("missing")) && reason.contains(path), qPrintable(reason));
    }

    void fileThatIsNoModuleIsRefused() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("corsavia-print.so"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
        file.close();
        QString reason;
        QVERIFY(printing::LoadPrintModule({path}, reason) == nullptr);
        QVERIFY(!reason.isEmpty());
    }

    // A real shared library without the entry is not taken for the module.
    void libraryWithoutTheEntryIsRefused() {
        const QString other = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
        if (!QFile::exists(other)) QSKIP("no libz.so.1 here");
        QString reason;
        QVERIFY(printing::LoadPrintModule({other}, reason) == nullptr);
        QVERIFY2(reason.contains(QStringLiteral("no printing module")), qPrintable(reason));
    }

    // The first path that exists is the one loaded; the built module hands out the same
    // functions the program's sheet calls.
    void builtModuleBesideTheProgramIsLoaded() {
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/corsavia-print.so");
        QVERIFY2(QFile::exists(built), qPrintable(built));
        QString reason;
        const PrintModule* module =
            printing::LoadPrintModule({QStringLiteral("/nonexistent/corsavia-print.so"), built}, reason);
        QVERIFY2(module != nullptr, qPrintable(reason));
        QCOMPARE(module->Version, kPrintModuleVersion);
        PointsAccount account;
        account.Categories.Spent[0] = 24;
        account.Categories.Spent[1] = 10;
        account.Spent = 34;
        const QString tooltip = module->PointsTooltip(account);
        QVERIFY(tooltip.contains(QStringLiteral("24")));
        QCOMPARE(tooltip, PointsTooltip(account));
    }
};

}  // namespace corsavia

QTEST_MAIN(corsavia::PrintModuleTest)
#include "print_module_test.moc"
