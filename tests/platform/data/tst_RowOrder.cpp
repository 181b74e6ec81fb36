// Row order over a snapshot built by hand: sorting, the rows in view under a restriction, row
// changes and prefix search, without a database.

#include "platform/data/RowOrder.h"

#include <QTest>

using namespace platform::data;

namespace {

// Column 0 text, column 1 integer; "<null>" and an invalid QVariant are empty cells.
void addRow(Snapshot& snapshot, const QString& text, const QVariant& number = QVariant())
{
    // appendRow is handed rowCount() + 1, so the first row gets 1, and it returns the new row's
    // index for the writes below.
    const uint32_t row = snapshot.appendRow(int64_t(snapshot.rowCount()) + 1);
    // Only the "<null>" marker leaves column 0 unwritten; any other text, "" included, is stored,
    // which is why "" and an empty cell sort apart.
    if (text != QLatin1String("<null>"))
        snapshot.setValue(row, 0, text);
    // Column 1 is always written; the default invalid QVariant makes it an empty cell.
    snapshot.setValue(row, 1, number);
}

// The row a search found, -1 for none.
int rowOf(const std::optional<uint32_t>& found)
{
    return found ? int(*found) : -1;
}

// Reads column 0 of the rows in view order, writing empty cells back as "<null>" so results
// compare with the same marker used to build rows.
QStringList texts(const Snapshot& snapshot, const RowOrder& order)
{
    QStringList seen;
    for (int i = 0; i < order.viewCount(); ++i) {
        const QVariant v = snapshot.value(order.viewRow(i), 0);
        seen << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
    }
    return seen;
}

} // namespace

class TestRowOrder : public QObject {
    Q_OBJECT

    Snapshot snapshot;

private slots:
    // Qt runs init before every test function, so each starts from an empty snapshot with a text
    // and an integer column.
    void init() { snapshot.reset({ Snapshot::Type::Text, Snapshot::Type::Int }); }

    void sortsByTheIndexColumns_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        // Empty cells come first, then "", then byte order: "B" (0x42) before "a" (0x61) before
        // "b" (0x62).
        QTest::newRow("empty first, then bytes") << QStringList { "b", "<null>", "B", "", "a" }
                                                 << QStringList { "<null>", "", "B", "a", "b" };
        // Rows alike in their first eight bytes are told apart by the rest.
        QTest::newRow("same first eight bytes")
            << QStringList { "ABCDEFGH2", "ABCDEFGH10", "ABCDEFG", "ABCDEFGH1" }
            << QStringList { "ABCDEFG", "ABCDEFGH1", "ABCDEFGH10", "ABCDEFGH2" };
        // By code point: 丙 (U+4E19), 乙 (U+4E59), 甲 (U+7532).
        QTest::newRow("Chinese by code point")
            << QStringList { "乙", "甲", "丙" } << QStringList { "丙", "乙", "甲" };
    }
    void sortsByTheIndexColumns()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        for (const QString& r : rows)
            addRow(snapshot, r);
        RowOrder order(snapshot);
        // build takes the index columns as a list of column numbers.
        order.build({ 0 });
        QCOMPARE(texts(snapshot, order), expected);
    }

    // Sorting is stable: the two "a" rows, 1 and 3, keep their read order, then the "b" rows 0 and
    // 2.
    void equalKeysKeepTheOrderRead()
    {
        addRow(snapshot, QStringLiteral("b"), 1);
        addRow(snapshot, QStringLiteral("a"), 2);
        addRow(snapshot, QStringLiteral("b"), 3);
        addRow(snapshot, QStringLiteral("a"), 4);
        RowOrder order(snapshot);
        order.build({ 0 });
        QCOMPARE(order.viewRow(0), 1u);
        QCOMPARE(order.viewRow(1), 3u);
        QCOMPARE(order.viewRow(2), 0u);
        QCOMPARE(order.viewRow(3), 2u);
        order.build({}); // no index: the order read
        for (int i = 0; i < 4; ++i)
            QCOMPARE(order.viewRow(i), uint32_t(i));
    }

    // The index runs over both columns, so within one key the rows come in number order.
    void restrictionViewsTheRowsOfOneKey_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QList<int>>("numbers");
        // The two "E2" rows hold 5 and 1 and come out sorted by the second index column: 1, 5.
        QTest::newRow("a key in the middle")
            << QVariant(QStringLiteral("E2")) << QList<int> { 1, 5 };
        // An invalid QVariant key selects the two "<null>" rows, holding 7 and 2.
        QTest::newRow("the empty key") << QVariant() << QList<int> { 2, 7 };
        QTest::newRow("no such key") << QVariant(QStringLiteral("E0")) << QList<int> {};
        // A restriction matches whole keys only: "E" is a prefix of every text yet selects
        // nothing.
        QTest::newRow("a prefix is no key") << QVariant(QStringLiteral("E")) << QList<int> {};
    }
    void restrictionViewsTheRowsOfOneKey()
    {
        QFETCH(QVariant, key);
        QFETCH(QList<int>, numbers);
        addRow(snapshot, QStringLiteral("E3"), 4);
        addRow(snapshot, QStringLiteral("E2"), 5);
        addRow(snapshot, QStringLiteral("<null>"), 7);
        addRow(snapshot, QStringLiteral("E2"), 1);
        addRow(snapshot, QStringLiteral("<null>"), 2);
        addRow(snapshot, QStringLiteral("E1"), 3);
        RowOrder order(snapshot);
        order.build({ 0, 1 });
        // keyFor builds a key on index column 0 alone; restrictTo returns true here, false for the
        // same key again, and true when the restriction is lifted.
        QVERIFY(order.restrictTo(std::vector<RowOrder::Key> { order.keyFor(0, key) }));
        QVERIFY(order.isRestricted());
        QList<int> seen;
        for (int i = 0; i < order.viewCount(); ++i)
            seen << int(snapshot.intAt(order.viewRow(i), 1));
        QCOMPARE(seen, numbers);
        QVERIFY(!order.restrictTo(std::vector<RowOrder::Key> { order.keyFor(0, key) }));
        QVERIFY(order.restrictTo(std::nullopt));
        // With no restriction all six rows are back in view.
        QCOMPARE(order.viewCount(), 6);
    }

    // A row whose key changes moves in the order, into or out of the view, and the search
    // orders built before find it by its new value only.
    void aChangedRowMovesAndIsFoundByItsNewValue()
    {
        for (const char* t : { "E1", "E2", "E2", "E3" })
            addRow(snapshot, QString::fromLatin1(t));
        RowOrder order(snapshot);
        order.build({ 0 });
        // The key is kept so the same restriction can be applied again after the change.
        const std::vector<RowOrder::Key> e2 { order.keyFor(0, QStringLiteral("E2")) };
        order.restrictTo(e2);
        // Snapshot scope searches every row, including those outside the E2 view.
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("E3"), RowOrder::Scope::Snapshot)), 3);

        // Row 3 ("E3") becomes "E2": it joins the view, after the rows read before it.
        order.restrictTo(std::nullopt);
        // beginRowChange is called while the snapshot still holds the old value and endRowChange
        // after the new one is written.
        order.beginRowChange(3);
        snapshot.setValue(3, 0, QStringLiteral("E2"));
        order.endRowChange(3);
        order.restrictTo(e2);
        QCOMPARE(order.viewCount(), 3);
        // The two "E2" rows read before it, 1 and 2, keep positions 0 and 1, so row 3 lands at 2.
        QCOMPARE(order.viewPositionOf(3), 2);
        // The old text "E3" no longer finds the row.
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("E3"), RowOrder::Scope::Snapshot)), -1);

        // Row 1 becomes "E0": it leaves the view and goes first in the order.
        order.beginRowChange(0);
        snapshot.setValue(1, 0, QStringLiteral("E0"));
        order.endRowChange(1);
        // Of the three E2 rows only rows 2 and 3 stay in view.
        QCOMPARE(order.viewCount(), 2);
        QCOMPARE(order.viewPositionOf(1), -1);
        // Snapshot scope finds row 1 by its new text, while View scope misses it because the row
        // is outside the restriction.
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("E0"), RowOrder::Scope::Snapshot)), 1);
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("E0"), RowOrder::Scope::View)), -1);
        order.restrictTo(std::nullopt);
        QCOMPARE(texts(snapshot, order), (QStringList { "E0", "E1", "E2", "E2" }));
    }

    // A row changing to a value later in the order must not leave its old place behind: the
    // search order would no longer be sorted and a binary search would miss other rows.
    void aChangedRowLeavesItsOldPlaceInTheSearchOrder()
    {
        // No index columns, yet findPrefix still searches column 0 by its own search order.
        for (const char* t : { "A1", "A2", "B1" })
            addRow(snapshot, QString::fromLatin1(t));
        RowOrder order(snapshot);
        order.build({});
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("A2"), RowOrder::Scope::View)), 1);
        order.beginRowChange(1);
        snapshot.setValue(1, 0, QStringLiteral("C1"));
        order.endRowChange(1);
        // Without an index the view keeps read order, so the changed row stays in its place in
        // view.
        QCOMPARE(texts(snapshot, order), (QStringList { "A1", "C1", "B1" }));
        // "B" and "C" both find their rows after the change, and the old text "A2" finds nothing.
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("B"), RowOrder::Scope::View)), 2);
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("C"), RowOrder::Scope::View)), 1);
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("A2"), RowOrder::Scope::View)), -1);
    }

    void aRemovedRowIsGoneFromViewAndSearch()
    {
        for (const char* t : { "A1", "B1", "B2" })
            addRow(snapshot, QString::fromLatin1(t));
        RowOrder order(snapshot);
        // Sorted view: A1, B1, B2.
        order.build({ 0 });
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("B"), RowOrder::Scope::View)), 1);
        order.removeAt(1);
        QCOMPARE(order.viewCount(), 2);
        // With row 1 gone, the prefix "B" falls through to the other B row, row 2.
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("B"), RowOrder::Scope::View)), 2);
        QCOMPARE(order.viewPositionOf(1), -1);
    }

    // The position only counts in an unsorted view; a sorted view places the row by its key.
    void aNewRowTakesItsPlace_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sorted: by its key") << true << 0 << QStringList { "A", "B", "C" };
        // Unsorted, the new row goes at view position 1, between C and A.
        QTest::newRow("unsorted: where it was inserted")
            << false << 1 << QStringList { "C", "B", "A" };
        // A position past the two rows in view puts the new row at the end.
        QTest::newRow("unsorted: past the end is the end")
            << false << 9 << QStringList { "C", "A", "B" };
    }
    void aNewRowTakesItsPlace()
    {
        QFETCH(bool, sorted);
        QFETCH(int, position);
        QFETCH(QStringList, expected);
        addRow(snapshot, QStringLiteral("C"));
        addRow(snapshot, QStringLiteral("A"));
        RowOrder order(snapshot);
        order.build(sorted ? std::vector<int> { 0 } : std::vector<int> {});
        // Row 2 does not exist yet, so nothing is found for "B".
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("B"), RowOrder::Scope::View)), -1);
        addRow(snapshot, QStringLiteral("B"));
        // insertRow takes the snapshot row and the view position asked for, and makes the row
        // searchable as well.
        order.insertRow(2, position);
        QCOMPARE(texts(snapshot, order), expected);
        QCOMPARE(rowOf(order.findPrefix(0, QStringLiteral("B"), RowOrder::Scope::View)), 2);
    }

    // Rows 0 to 6 hold 12, 200, 1, 7, empty, 7, 30; in text order they run "1", "12", "200", "30",
    // "7", "7".
    void numbersAreSearchedByTheirText_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("row");
        // "1" and "12" both match, and the shorter text sorts first, so row 2.
        QTest::newRow("shortest text first") << "1" << 2;
        // Only "200" starts with "2", though 12 and 30 are nearer as numbers.
        QTest::newRow("text order, not number order") << "2" << 1;
        // Rows 3 and 5 both hold 7; the search returns the first, row 3.
        QTest::newRow("equal texts: first row") << "7" << 3;
        QTest::newRow("no match") << "5" << -1;
        QTest::newRow("the empty text never matches a number") << "" << -1;
    }
    void numbersAreSearchedByTheirText()
    {
        QFETCH(QString, prefix);
        QFETCH(int, row);
        // Row 4 gets an empty number cell; column 0 is the same "x" everywhere, so only column 1
        // decides.
        for (const QVariant& n : { QVariant(12), QVariant(200), QVariant(1), QVariant(7),
                 QVariant(), QVariant(7), QVariant(30) })
            addRow(snapshot, QStringLiteral("x"), n);
        RowOrder order(snapshot);
        // The order is built on column 1 alone, so findPrefix on column 1 has an index to search.
        order.build({ 1 });
        QCOMPARE(rowOf(order.findPrefix(1, prefix, RowOrder::Scope::Snapshot)), row);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRowOrder)
#include "tst_RowOrder.moc"
