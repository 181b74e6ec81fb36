#include "platform/forms/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::forms::registerFontSubstitutes(); }

    void substitutesAreRegistered_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("substitutes");
        QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif")
                                       << QStringList { "Liberation Sans", "Noto Sans CJK TC" };
        QTest::newRow("Arial") << QStringLiteral("Arial")
                               << QStringList { "Liberation Sans", "Noto Sans CJK TC" };
        QTest::newRow("新細明體") << QStringLiteral("新細明體")
                                  << QStringList { "AR PL UMing TW", "Noto Sans CJK TC" };
        QTest::newRow("標楷體") << QStringLiteral("標楷體")
                                << QStringList { "AR PL UKai TW", "Noto Sans CJK TC" };
    }

    void substitutesAreRegistered()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, substitutes);
        // Qt keeps the names in lower case; family matching ignores case.
        QStringList expected;
        for (const QString& name : substitutes)
            expected << name.toLower();
        QCOMPARE(QFont::substitutes(family), expected);
        // Registering twice must not pile up duplicates.
        platform::forms::registerFontSubstitutes();
        QCOMPARE(QFont::substitutes(family), expected);
    }

    // The first substitute is what the layouts' fonts really become here, so it must exist
    // on this machine; the font packages come from the setup script.
    void firstSubstituteIsInstalled_data() { substitutesAreRegistered_data(); }

    void firstSubstituteIsInstalled()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, substitutes);
        QVERIFY2(QFontDatabase::families().contains(substitutes.first()),
            qPrintable(substitutes.first() + QStringLiteral(" is not installed")));
        const QFontInfo info(QFont(family, 9));
        QCOMPARE(info.family(), substitutes.first());
    }
};

QTEST_MAIN(TestFonts)
#include "tst_Fonts.moc"
