// The record buffer on its own: which values count as set, values normalised to their field's
// kind, and another row's values computed in the buffer without losing the current record's.

#include "platform/data/RecordBuffer.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QTest>
#include <stdexcept>

using namespace platform::data;

// Each slot builds its own RecordBuffer or Table, so no buffer state passes from one test to the
// next.
class TestRecordBuffer : public QObject {
    Q_OBJECT

private slots:
    void onlySetValuesCountAsChanges()
    {
        RecordBuffer record;
        // reset(3) sizes the buffer for three fields before any put or set reaches an index.
        record.reset(3);
        // put stores a value without marking it set, so neither this nor the next put makes the
        // record count as modified.
        record.put(0, 7); // loaded
        record.put(2, 1.5); // calculated
        QVERIFY(!record.anySet());
        QVERIFY(!record.isModified());
        // set, unlike put, marks just that field, and only then does isModified turn true.
        record.set(1, QStringLiteral("x"));
        QVERIFY(record.isSet(1) && !record.isSet(0) && !record.isSet(2));
        QVERIFY(record.isModified());
        // A new record's key filled in by the program is set, yet no change of the clerk's.
        record.forgetModified();
        // forgetModified clears the modified flag but leaves the set mark on field 1, so anySet
        // still holds.
        QVERIFY(record.anySet() && !record.isModified());
        record.clearSet();
        QVERIFY(!record.anySet());
        // clearSet drops the marks only; the value written by set stays in the buffer.
        QCOMPARE(record.value(1), QVariant(QStringLiteral("x")));
    }

    // computeWith lends the buffer to another row's values for the length of the handler, then
    // hands back what the handler left and restores the current record.
    void anotherRowIsComputedWithoutLosingTheRecord()
    {
        RecordBuffer record;
        record.reset(2);
        record.set(0, QStringLiteral("current"));
        // Field 1 of the other row is empty so that the handler has something to fill.
        const std::vector<QVariant> other { QStringLiteral("other"), QVariant() };
        const auto computed
            = record.computeWith(other, [&] { record.put(1, record.value(0).toString() + "!"); });
        QCOMPARE(computed, (std::vector<QVariant> { QStringLiteral("other"), "other!" }));
        QCOMPARE(record.values(), (std::vector<QVariant> { QStringLiteral("current"), {} }));
        // The set mark and modified flag of the current record survive the borrowed computation
        // too.
        QVERIFY(record.isSet(0) && record.isModified());

        // A handler that throws leaves the current record as it was.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, record.computeWith(other, [&] {
            record.put(0, QStringLiteral("half done"));
            throw std::runtime_error("calc failed");
        }));
        // The put made inside the throwing handler is rolled back, and the exception still reaches
        // the caller.
        QCOMPARE(record.value(0), QVariant(QStringLiteral("current")));
    }

    // The kind travels as an int and is cast back to FieldKind in the test; every row uses a field
    // of size 3.
    void valuesTakeTheirFieldsKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("held");
        // Five characters into a size of 3 keeps the first three.
        QTest::newRow("text cut to the size in characters")
            << int(FieldKind::WideText) << QVariant(QStringLiteral("王小明先生"))
            << QVariant(QStringLiteral("王小明"));
        // The four UTF-8 bytes form one code point that QString holds as a surrogate pair; counted
        // by characters, a, b and that code point fill the size of 3 and "cd" is dropped, where a
        // cut by UTF-16 units would split the pair.
        QTest::newRow("a surrogate pair is one character")
            << int(FieldKind::WideText)
            << QVariant(QString::fromUtf8("ab\xF0\x9F\x98\x80"
                                          "cd"))
            << QVariant(QString::fromUtf8("ab\xF0\x9F\x98\x80"));
        // The number 12 becomes the text "12", which fits in 3 characters.
        QTest::newRow("a number into text")
            << int(FieldKind::WideText) << QVariant(12) << QVariant(QStringLiteral("12"));
        // An invalid QVariant stays invalid rather than becoming an empty string.
        QTest::newRow("empty stays empty") << int(FieldKind::WideText) << QVariant() << QVariant();
        // For a Float field the text "1.5" is parsed into the number 1.5.
        QTest::newRow("text into a number")
            << int(FieldKind::Float) << QVariant(QStringLiteral("1.5")) << QVariant(1.5);
    }
    void valuesTakeTheirFieldsKind()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, given);
        QFETCH(QVariant, held);
        Table table;
        // A one-field table gives normalizedValue a Field carrying the row's kind and size.
        table.setFieldDefs({ fixture::def("f", FieldKind(kind), 3) });
        QCOMPARE(normalizedValue(table.field(0), given), held);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRecordBuffer)
#include "tst_RecordBuffer.moc"
