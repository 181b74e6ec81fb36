// The tie of a bound control to its data: the dataset a source names, the field in the current
// record, the few signals a control redraws on, and the update-record hook.

#include "platform/data/DataSource.h"
#include "platform/data/FieldLink.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace platform::data;

using Step = std::function<void(Table&)>;
// Registering the std::function type lets QTest::addColumn and QFETCH carry a table step through
// the QVariant of each data row.
Q_DECLARE_METATYPE(Step)

namespace {

// The three ways hookRunsOnPostUntilUnbound detaches the link before it checks that a full save no
// longer reaches the hook.
enum class Unbind { SourceCleared, HookCleared, LinkDestroyed };

// The name goes in through the field's text setter, the path a clerk's typing takes. Every caller
// puts the table into edit first.
void setName(Table& t, const char* name)
{
    t.fieldByName(QStringLiteral("u_name")).setText(QString::fromLatin1(name));
}

} // namespace

// Registered so the Unbind column can be fetched with QFETCH.
Q_DECLARE_METATYPE(Unbind)

class TestFieldLink : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> table;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<FieldLink> link;
    // Counts calls of the update-record hook that init installs. Tests compare it before and after
    // a post to see which dataset's saves reach the link.
    int hookRuns = 0;

    // Employees "1" Ann and "2" Bob, in number order, with a calculated "u_label" (the name
    // with a mark).
    std::unique_ptr<Table> employees()
    {
        auto t = fixture::employeeTable(QStringLiteral("u_number"));
        auto defs = fixture::employeeFields();
        auto label = fixture::def("u_label", FieldKind::WideText, 20);
        // A calculated field is not read from the database. The onCalcFields handler below fills
        // it, and the "calculated again" row shows that it is filled again when u_name is set
        // during an edit.
        label.calculated = true;
        defs.push_back(label);
        t->setFieldDefs(defs);
        // The lambda captures the raw pointer, not the unique_ptr, which is moved out on return.
        // The pointer stays valid as long as the table lives, and the table owns the handler.
        Table* raw = t.get();
        t->onCalcFields = [raw](Dataset&) {
            raw->fieldByName(QStringLiteral("u_label"))
                .setValue(raw->fieldByName(QStringLiteral("u_name")).displayText() + u'!');
        };
        // The table is opened before it is returned, so Ann is the current record for every
        // caller.
        t->open();
        return t;
    }
    QString shown() const
    {
        const Field* f = link->field();
        return f ? f->displayText() : QStringLiteral("<none>");
    }
    void edited(Table& t)
    {
        // A complete edit, change and post, used to find out whether a given table's save reaches
        // the hook.
        t.edit();
        setName(t, "Zoe");
        t.post();
    }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        db->exec(QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES ('Ann', '1'), "
                                "('Bob', '2')"));
        table = employees();
        source = std::make_unique<DataSource>();
        source->setDataSet(table.get());
        link = std::make_unique<FieldLink>();
        hookRuns = 0;
        // The hook and field name are set before the source, so the link binds with both already
        // in place.
        link->setUpdateRecordHook([this] { ++hookRuns; });
        link->setFieldName(QStringLiteral("u_name"));
        link->setDataSource(source.get());
    }
    void cleanup()
    {
        link.reset();
        source.reset();
        table.reset();
        db.reset();
    }

    // What a change to the dataset tells the control: another record (redraw, dropping typed
    // text) or a new value of its own field (redraw unless it holds typed text).
    void followsTheCurrentRecord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Step>("before");
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("shown");

        const Step nothing = [](Table&) {};
        const Step editing = [](Table& t) { t.edit(); };
        // This leaves the record in edit with a changed name, so the cancel and post rows start
        // from a modified record.
        const Step typed = [](Table& t) {
            t.edit();
            setName(t, "Zoe");
        };
        // Each row gives the bound field, a setup step, the step measured, whether recordChanged
        // and fieldChanged fire, and the text shown afterwards.
        QTest::newRow("next") << "u_name" << nothing << Step([](Table& t) { t.next(); }) << true
                              << false << "Bob";
        // Closing counts as a record change and leaves the link with no field.
        QTest::newRow("closed") << "u_name" << nothing << Step([](Table& t) { t.close(); }) << true
                                << false << "<none>";
        QTest::newRow("opened") << "u_name" << Step([](Table& t) { t.close(); })
                                << Step([](Table& t) { t.open(); }) << true << false << "Ann";
        QTest::newRow("edit begins") << "u_name" << nothing << editing << false << false << "Ann";
        QTest::newRow("own field set")
            << "u_name" << editing << Step([](Table& t) { setName(t, "Zoe"); }) << false << true
            << "Zoe";
        QTest::newRow("other field set") << "u_name" << editing << Step([](Table& t) {
            t.fieldByName(QStringLiteral("u_title")).setText(QStringLiteral("boss"));
        }) << false << false << "Ann";
        QTest::newRow("calculated again")
            << "u_label" << editing << Step([](Table& t) { setName(t, "Zoe"); }) << false << true
            << "Zoe!";
        QTest::newRow("cancelled")
            << "u_name" << typed << Step([](Table& t) { t.cancel(); }) << true << false << "Ann";
        QTest::newRow("posted") << "u_name" << typed << Step([](Table& t) { t.post(); }) << true
                                << false << "Zoe";
        // A link whose field name matches nothing still reports record changes. It only has
        // nothing to show.
        QTest::newRow("unknown field")
            << "u_none" << nothing << Step([](Table& t) { t.next(); }) << true << false << "<none>";
    }
    void followsTheCurrentRecord()
    {
        QFETCH(QString, field);
        QFETCH(Step, before);
        QFETCH(Step, step);
        link->setFieldName(field);
        before(*table);
        // The spies are created after the setup step, so only signals from the measured step are
        // counted.
        QSignalSpy record(link.get(), &FieldLink::recordChanged);
        QSignalSpy value(link.get(), &FieldLink::fieldChanged);
        QSignalSpy dataset(link.get(), &FieldLink::datasetChanged);
        step(*table);
        QTEST(!record.isEmpty(), "record");
        QTEST(!value.isEmpty(), "value");
        // None of these steps replaces the dataset, so datasetChanged must stay silent.
        QCOMPARE(dataset.count(), 0);
        QTEST(shown(), "shown");
    }

    // The table is destroyed while the link and source still live. The link drops the dataset and
    // field but keeps its source.
    void forgetsADatasetDestroyedFirst()
    {
        QSignalSpy dataset(link.get(), &FieldLink::datasetChanged);
        table.reset();
        QCOMPARE(dataset.count(), 1);
        QVERIFY(!link->dataset());
        QVERIFY(!link->field());
        QVERIFY(!link->isEditing());
        QCOMPARE(link->dataSource(), source.get());
        // The source naming a dataset again binds it.
        table = employees();
        source->setDataSet(table.get());
        QCOMPARE(link->dataset(), table.get());
        QCOMPARE(shown(), QStringLiteral("Ann"));
        // The hook follows the link onto the newly named dataset.
        edited(*table);
        QCOMPARE(hookRuns, 1);
        link.reset(); // and leaves the dataset with no hook
        // Once the link is gone, the table's save runs no hook.
        edited(*table);
        QCOMPARE(hookRuns, 1);
    }

    void rebindsAndMovesTheHook_data()
    {
        // 0 switches the dataset the source names, 1 gives the link another source, and 2 binds a
        // dataset with no source.
        QTest::addColumn<int>("way");
        QTest::newRow("source names another dataset") << 0;
        QTest::newRow("another source") << 1;
        QTest::newRow("dataset directly") << 2;
    }
    void rebindsAndMovesTheHook()
    {
        QFETCH(int, way);
        auto other = employees();
        // Putting the other table on its last record means that "Bob" can only come from that
        // table's cursor.
        other->last();
        DataSource otherSource;
        otherSource.setDataSet(other.get());
        QSignalSpy dataset(link.get(), &FieldLink::datasetChanged);
        if (way == 0)
            source->setDataSet(other.get());
        else if (way == 1)
            link->setDataSource(&otherSource);
        else
            link->setDataset(other.get());
        QCOMPARE(dataset.count(), 1);
        QCOMPARE(link->dataset(), other.get());
        QCOMPARE(shown(), QStringLiteral("Bob"));

        // The hook moved with the binding. A save on the old table is not counted, and a save on
        // the new one is.
        edited(*table);
        QCOMPARE(hookRuns, 0);
        edited(*other);
        QCOMPARE(hookRuns, 1);
        // Record moves reach the link only from the dataset it is bound to.
        QSignalSpy record(link.get(), &FieldLink::recordChanged);
        table->first();
        QVERIFY(record.isEmpty());
        other->first();
        QVERIFY(!record.isEmpty());

        // A dataset bound directly no longer follows the source it had.
        if (way == 2) {
            // Clearing the old source leaves the directly bound dataset in place and the link
            // reports no source.
            source->setDataSet(nullptr);
            QCOMPARE(link->dataset(), other.get());
            QVERIFY(!link->dataSource());
        }
    }

    void hookRunsOnPostUntilUnbound_data()
    {
        QTest::addColumn<Unbind>("unbind");
        QTest::newRow("source cleared") << Unbind::SourceCleared;
        QTest::newRow("hook cleared") << Unbind::HookCleared;
        QTest::newRow("link destroyed") << Unbind::LinkDestroyed;
    }
    void hookRunsOnPostUntilUnbound()
    {
        QFETCH(Unbind, unbind);
        // isEditing follows the bound table's state.
        QVERIFY(!link->isEditing());
        table->edit();
        QVERIFY(link->isEditing());
        setName(*table, "Zoe");
        table->post();
        QCOMPARE(hookRuns, 1);
        table->edit();
        table->settle(); // nothing set: cancelled, but the hook runs first
        QCOMPARE(hookRuns, 2);

        switch (unbind) {
        case Unbind::SourceCleared:
            link->setDataSource(nullptr);
            QVERIFY(!link->dataset());
            break;
        case Unbind::HookCleared:
            // An empty function removes the hook while the link stays bound to the table.
            link->setUpdateRecordHook({});
            QCOMPARE(link->dataset(), table.get());
            break;
        case Unbind::LinkDestroyed:
            link.reset();
            break;
        }
        // After any of the three unbindings, a full save leaves the count at the 2 reached above.
        edited(*table);
        QCOMPARE(hookRuns, 2);
    }
};

// Runs the test slots under a core application, with no GUI objects.
QTEST_GUILESS_MAIN(TestFieldLink)
#include "tst_FieldLink.moc"
