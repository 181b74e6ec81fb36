/*
 * Checks the CP950 byte rules that the text limits rely on. cp950ByteLength counts one byte for an
 * ASCII character and two for each of the other characters listed here. truncateToCp950Bytes keeps
 * the longest run of whole characters that fits a byte limit. cp950InsertFits tells whether added
 * text still fits a value's limit. Each check is a data-driven slot whose _data twin lists the
 * cases.
 */
#include "platform/data/CodePage.h"

#include <QtTest>

using namespace platform::data;

class TestCodePage : public QObject {
    Q_OBJECT

private slots:
    void countsBytes_data();
    void countsBytes();
    void truncatesWholeCharacters_data();
    void truncatesWholeCharacters();
    void limitsInsertion_data();
    void limitsInsertion();
};

void TestCodePage::countsBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ASCII") << QStringLiteral("A-12 b") << 6;
    QTest::newRow("Chinese") << QStringLiteral("員工") << 4;
    QTest::newRow("mixed") << QStringLiteral("A員1工") << 6;
    QTest::newRow("full-width digit") << QStringLiteral("１") << 2;
    // Two bytes, although the letter has no Big5 code.
    QTest::newRow("accented letter outside Big5") << QStringLiteral("é") << 2;
    // The four UTF-8 bytes decode to one character held as two UTF-16 units, and it counts as two
    // bytes, not four.
    QTest::newRow("surrogate pair is one character") << QString::fromUtf8("\xF0\x9F\x98\x80") << 2;
}

void TestCodePage::countsBytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(cp950ByteLength(text), bytes);
}

void TestCodePage::truncatesWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("kept");
    QTest::newRow("fits") << QStringLiteral("abc") << 10 << QStringLiteral("abc");
    QTest::newRow("exactly fits") << QStringLiteral("員工編號員") << 10
                                  << QStringLiteral("員工編號員");
    QTest::newRow("name of ten bytes")
        << QStringLiteral("員工編號員工") << 10 << QStringLiteral("員工編號員");
    // Two characters fill 4 of the 5 bytes, and a third would need 6, so only "員工" is kept.
    QTest::newRow("never half a Chinese character")
        << QStringLiteral("員工編號") << 5 << QStringLiteral("員工");
    QTest::newRow("ASCII then Chinese") << QStringLiteral("a員") << 2 << QStringLiteral("a");
    QTest::newRow("Chinese then ASCII") << QStringLiteral("員a工") << 3 << QStringLiteral("員a");
    // After "a" only one byte is left, and the character needs two, so neither of its UTF-16
    // halves is kept.
    QTest::newRow("never half a surrogate pair")
        << QString::fromUtf8("a\xF0\x9F\x98\x80") << 2 << QStringLiteral("a");
    QTest::newRow("zero bytes") << QStringLiteral("ab") << 0 << QString();
}

void TestCodePage::truncatesWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, kept);
    const QString cut = truncateToCp950Bytes(text, maxBytes);
    QCOMPARE(cut, kept);
    // Whatever the case, the kept text never passes the limit.
    QVERIFY(cp950ByteLength(cut) <= maxBytes);
}

void TestCodePage::limitsInsertion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("fits");
    // u_name takes ten single-byte characters or five Chinese ones.
    QTest::newRow("Chinese into room for it")
        << QStringLiteral("員工編號") << QStringLiteral("員") << 10 << true;
    // "員工編號a" takes 9 of the 10 bytes, leaving one, which is too few for the two bytes of "員". The
    // next row's "b" fits that byte.
    QTest::newRow("Chinese into one byte")
        << QStringLiteral("員工編號a") << QStringLiteral("員") << 10 << false;
    QTest::newRow("ASCII into one byte")
        << QStringLiteral("員工編號a") << QStringLiteral("b") << 10 << true;
    QTest::newRow("full") << QStringLiteral("0123456789") << QStringLiteral("x") << 10 << false;
    // Nine characters take 18 bytes, and one more brings the total to exactly 20.
    QTest::newRow("u_lv takes ten Chinese")
        << QStringLiteral("員工編號員工編號員") << QStringLiteral("工") << 20 << true;
    // 2 + 10 = 12 bytes, over the limit of 10.
    QTest::newRow("pasted text too long")
        << QStringLiteral("ab") << QStringLiteral("員工編號員") << 10 << false;
}

void TestCodePage::limitsInsertion()
{
    QFETCH(QString, current);
    QFETCH(QString, insert);
    QFETCH(int, maxBytes);
    QFETCH(bool, fits);
    QCOMPARE(cp950InsertFits(current, insert, maxBytes), fits);
}

// The functions need no application object.
QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_CodePage.moc"
