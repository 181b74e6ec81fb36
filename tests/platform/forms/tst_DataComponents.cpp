// Tables, queries and data sources built from a layout: their stored settings, references by
// name, when they open, their data events and what happens to them when the form goes.

#include "support/DataFixture.h"

#include "platform/Error.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/RecordCatalog.h"
#include "platform/data/Table.h"
#include "platform/forms/ComponentRegistry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"

#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::Dataset;
using platform::data::DatasetState;
using platform::data::DataSource;
using platform::data::FieldDef;
using platform::data::FieldKind;
using platform::data::Table;

namespace {

// Shared log that Probe and ItemsCalcFields append to; init() and
// destroyingTheFormDropsPendingChanges clear it, and the tests compare it entry by entry.
QStringList g_log;

// Looks up a Dataset child of the form by object name and reports it as "<name> closed" when there
// is no such child or it is inactive, otherwise as "<name> <n> rows", for example "Items 3 rows".
QString state(const QObject* form, const char* name)
{
    const auto* table = form->findChild<const Dataset*>(QString::fromLatin1(name));
    if (!table || !table->isActive())
        return QStringLiteral("%1 closed").arg(QLatin1String(name));
    return QStringLiteral("%1 %2 rows").arg(QLatin1String(name)).arg(table->recordCount());
}

} // namespace

// Logs what the tables look like while its settings are applied and when it finishes loading.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ tag WRITE setTag)

public:
    QString tag() const { return m_tag; }
    // Runs when the loader applies the Tag setting. Probe1 sits between Items and Owners in
    // MasterDetail, so the entry shows both tables while settings are still being applied.
    void setTag(const QString& tag)
    {
        m_tag = tag;
        g_log << QStringLiteral("settings: ") + state(parent(), "Items") + QStringLiteral(", ")
                + state(parent(), "Owners");
    }
    // Q_INVOKABLE so it can be reached by name through the meta-object; the tests expect its entry
    // to show Items already open and Owners still closed, so it runs between the two tables' open
    // steps.
    Q_INVOKABLE void loaded()
    {
        g_log << QStringLiteral("loaded: ") + state(parent(), "Items") + QStringLiteral(", ")
                + state(parent(), "Owners");
    }

private:
    QString m_tag;
};

// The form class that the layout's "class" key names. The MEMBER properties let the loader store
// each created component by its layout name, and the slots are the handlers that layout events
// name.
class TDataFixture : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* Items MEMBER Items)
    Q_PROPERTY(platform::data::Table* Owners MEMBER Owners)
    Q_PROPERTY(platform::data::DataSource* OwnerSource MEMBER OwnerSource)
    Q_PROPERTY(platform::forms::Button* Button1 MEMBER Button1)

public:
    using Form::Form;
    // Null until the loader assigns the component of the same name.
    Table* Items = nullptr;
    Table* Owners = nullptr;
    DataSource* OwnerSource = nullptr;
    Button* Button1 = nullptr;

    // failCalc makes the calc handler throw, movedOn records whether Button1Click got past its
    // move, and calcRuns counts calc-handler calls.
    bool failCalc = false;
    bool movedOn = false;
    int calcRuns = 0;

public slots:
    // Sets i_double to twice i_amount on the current Items record, so the A rows 1.5 and 2.5 give
    // 3.0 and 5.0. A failing QCOMPARE here records the failure and returns early from the slot.
    // When failCalc is set, it throws before writing anything.
    void ItemsCalcFields(QObject* DataSet)
    {
        ++calcRuns;
        g_log << QStringLiteral("calc");
        QCOMPARE(DataSet, Items);
        if (failCalc)
            throw platform::Error(QStringLiteral("Floating point overflow"));
        Items->fieldByName(QStringLiteral("i_double"))
            .setAsFloat(2 * Items->fieldByName(QStringLiteral("i_amount")).asFloat());
    }
    void Button1Click(QObject*)
    {
        // The move comes first, so movedOn stays false when the move throws.
        Items->next();
        movedOn = true;
    }
    // Its (QObject*, int) signature does not fit onNewRecord, which the malformed-layout case
    // relies on to get a refusal.
    void WrongArguments(QObject*, int) { }
};

// A form of one table, for layouts that hold nothing else.
class TItemsFixture : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* Items MEMBER Items)

public:
    using Form::Form;
    Table* Items = nullptr;
};

class DataComponentsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void activeTablesOpenOnceLoadedInLayoutOrder();
    void aFailedOpenIsShownOnceAndLoadingGoesOn_data();
    void aFailedOpenIsShownOnceAndLoadingGoesOn();
    void anActiveSettingOutsideLoadingOpensAtOnce();
    void fieldDeclarationsAddOnlyWhatTheViewSets();
    void malformedDataComponentsStopTheForm_data();
    void malformedDataComponentsStopTheForm();
    void calcFieldsRunOnTheFormsHandler();
    void anExceptionFromADataEventReachesTheOperation();
    void destroyingTheFormDropsPendingChanges();

private:
    template <class F = TDataFixture> std::unique_ptr<F> load(const QByteArray& components);
    void exec(const char* sql) { m_db->exec(QString::fromUtf8(sql)); }
    QVariant scalar(const char* sql) { return m_db->text(QString::fromUtf8(sql)); }

    // Rebuilt by init() for every test and dropped by cleanup().
    std::unique_ptr<fixture::Database> m_db;
};

// Runs once for all tests: it makes "Probe" usable as a layout kind and defines the Owner and Item
// records that the "Fields" settings refer to.
void DataComponentsTest::initTestCase()
{
    ComponentRegistry::instance().add<Probe>(QStringLiteral("Probe"));
    auto text = [](const char* name, int size) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.size = size;
        return f;
    };
    FieldDef amount;
    amount.name = QStringLiteral("i_amount");
    amount.kind = FieldKind::Float;
    // Copied from amount so it is also Float, then renamed and marked calculated; the item table
    // has no i_double column.
    FieldDef twice = amount;
    twice.name = QStringLiteral("i_double");
    twice.calculated = true;
    platform::data::RecordCatalog::add(
        QStringLiteral("Owner"), { text("o_key", 10), text("o_name", 20) });
    platform::data::RecordCatalog::add(
        QStringLiteral("Item"), { text("i_key", 10), amount, twice });
}

// Three items of two owners; "B" sorts after "A" although it was stored first.
void DataComponentsTest::init()
{
    // Reset to 0 in cleanup().
    LayoutLoader::setLogicalDpi(96);
    // Cleared so each test sees only its own log entries.
    g_log.clear();
    // Owner B is inserted before A, and IndexFieldNames on o_key makes A the first row. Owner A
    // has two items (1.5, 2.5) and B has one (7).
    m_db = std::make_unique<fixture::Database>(
        QStringLiteral("CREATE TABLE owner (o_key TEXT, o_name TEXT);"
                       "CREATE TABLE item (i_key TEXT, i_amount REAL);"
                       "INSERT INTO owner VALUES ('B', 'second'), ('A', 'first');"
                       "INSERT INTO item VALUES ('B', 7), ('A', 1.5), ('A', 2.5);"));
}

void DataComponentsTest::cleanup()
{
    // The database goes before the DPI is reset.
    m_db.reset();
    LayoutLoader::setLogicalDpi(0);
}

// A form of class F with these components; "$DB" stands for the connection string. Throws what
// the loader throws.
template <class F> std::unique_ptr<F> DataComponentsTest::load(const QByteArray& components)
{
    // The class name goes into the JSON and, uppercased, into the loader's third argument; for
    // example "TDataFixture" becomes "TDATAFIXTURE".
    const QByteArray className = F::staticMetaObject.className();
    QByteArray json = "{\"class\": \"" + className + "\", \"components\": [" + components + "]}";
    // QByteArray::replace substitutes every occurrence, so each table in MasterDetail gets the
    // connection.
    json.replace("$DB", fixture::connectionString());
    // The form exists before loading, so if load() throws, unique_ptr destroys the half-loaded
    // form on unwinding.
    auto form = std::make_unique<F>();
    LayoutLoader().load(form.get(), json, QString::fromLatin1(className.toUpper()));
    return form;
}

namespace {

// The detail first, naming a data source further down; the master after it.
const QByteArray MasterDetail = R"(
  {"name": "Items", "kind": "Table",
   "properties": {"ConnectionString": "$DB", "CursorType": "ctStatic", "TableName": "item",
                  "IndexFieldNames": "i_key", "MasterSource": "OwnerSource",
                  "MasterFields": "o_key", "Active": true, "Fields": {"record": "Item"}},
   "events": {"onCalcFields": "ItemsCalcFields"}},
  {"name": "Probe1", "kind": "Probe", "properties": {"Tag": "between"}},
  {"name": "Owners", "kind": "Table",
   "properties": {"ConnectionString": "$DB", "TableName": "owner", "IndexFieldNames": "o_key",
                  "Active": true, "Fields": {"record": "Owner"}}},
  {"name": "OwnerSource", "kind": "DataSource", "properties": {"DataSet": "Owners"}},
  {"name": "Button1", "kind": "Button", "events": {"onClick": "Button1Click"}})";

} // namespace

void DataComponentsTest::activeTablesOpenOnceLoadedInLayoutOrder()
{
    BoxRecorder boxes;
    auto form = load(MasterDetail);
    // No message box appears during a successful load.
    QVERIFY(boxes.boxes().isEmpty());
    // Nothing opens while settings are applied; the detail opens unrestricted, since its
    // master is still closed, and the master then restricts it to its first row.
    g_log.removeAll(QStringLiteral("calc"));
    // Items opens with all 3 rows before Probe1 logs, and Owners opens after it, following layout
    // order.
    QCOMPARE(g_log,
        QStringList(
            { "settings: Items closed, Owners closed", "loaded: Items 3 rows, Owners closed" }));
    // Both references resolve even though Owners and OwnerSource come after Items in the layout.
    QCOMPARE(form->OwnerSource->dataSet(), form->Owners);
    QCOMPARE(form->Items->masterSource(), form->OwnerSource);
    QCOMPARE(form->Owners->fieldByName(QStringLiteral("o_key")).asString(), QStringLiteral("A"));
    QCOMPARE(form->Items->recordCount(), 2);
    QCOMPARE(form->Items->fieldByName(QStringLiteral("i_key")).asString(), QStringLiteral("A"));

    // Moving the master to B re-restricts the detail to B's single item, amount 7.
    form->Owners->next();
    QCOMPARE(form->Items->recordCount(), 1);
    QCOMPARE(form->Items->fieldByName(QStringLiteral("i_amount")).asFloat(), 7.0);
}

void DataComponentsTest::aFailedOpenIsShownOnceAndLoadingGoesOn_data()
{
    QTest::addColumn<QByteArray>("tableName");
    // A non-empty value replaces the item table with an empty one of these columns.
    QTest::addColumn<QByteArray>("itemColumns"); // empty: as made in init()
    QTest::addColumn<QString>("message");
    QTest::newRow("missing table")
        << QByteArray("missing") << QByteArray() << "no such table: missing.";
    QTest::newRow("declared column missing")
        << QByteArray("item") << QByteArray("i_key TEXT") << "Items: Field 'i_amount' not found.";
    QTest::newRow("declared kind differs")
        << QByteArray("item") << QByteArray("i_key TEXT, i_amount DATETIME")
        << "Items: Type mismatch for field 'i_amount', expecting: Float actual: DateTime.";
}

void DataComponentsTest::aFailedOpenIsShownOnceAndLoadingGoesOn()
{
    QFETCH(QByteArray, tableName);
    QFETCH(QByteArray, itemColumns);
    QFETCH(QString, message);
    if (!itemColumns.isEmpty()) {
        exec("DROP TABLE item");
        exec(QByteArray("CREATE TABLE item (" + itemColumns + ")").constData());
    }
    // Only Items's TableName matches this text; Owners keeps "owner".
    const QByteArray layout
        = QByteArray(MasterDetail)
              .replace("\"TableName\": \"item\"", "\"TableName\": \"" + tableName + "\"");

    BoxRecorder boxes;
    auto form = load(layout);
    // Exactly one box with this exact text; the load itself does not throw.
    QCOMPARE(boxes.texts(), QStringList({ message }));
    QCOMPARE(boxes.boxes().first().kind, BoxKind::Error);
    QVERIFY(!form->Items->isActive());
    // The next component still opened, and the rest of the form exists.
    QVERIFY(form->Owners->isActive());
    // Owners still logs as closed here because Probe1's loaded step runs before Owners opens.
    QCOMPARE(g_log.last(), QStringLiteral("loaded: Items closed, Owners closed"));
    QVERIFY(form->Button1);
    // The calculated field has no value because Items never opened.
    QCOMPARE(form->Items->fieldByName(QStringLiteral("i_double")).value(), QVariant());
}

void DataComponentsTest::anActiveSettingOutsideLoadingOpensAtOnce()
{
    BoxRecorder boxes;
    // Every "Active" setting is replaced, so both tables load closed.
    auto form = load(QByteArray(MasterDetail).replace("\"Active\": true", "\"Active\": false"));
    QVERIFY(!form->Items->isActive());
    QVERIFY(!form->Owners->isActive());
    // Owners is opened first so that Items, when opened, finds its master on A and gets A's 2
    // rows.
    QVERIFY(form->Owners->setProperty("Active", true));
    QVERIFY(form->Owners->isActive());
    QVERIFY(form->Items->setProperty("Active", true));
    QCOMPARE(form->Items->recordCount(), 2);
    QVERIFY(form->Items->setProperty("Active", false));
    QVERIFY(!form->Items->isActive());
    QVERIFY(boxes.boxes().isEmpty());
}

void DataComponentsTest::fieldDeclarationsAddOnlyWhatTheViewSets()
{
    // i_amount is listed as a bare name and i_key as an object with display settings; the list
    // order, not the record order (i_key, i_amount), decides field positions, and i_double is left
    // out.
    auto form = load<TItemsFixture>(R"({"name": "Items", "kind": "Table",
        "properties": {"ConnectionString": "$DB", "TableName": "item", "Fields": {
            "record": "Item", "fields": ["i_amount", {"name": "i_key", "DisplayLabel": "鍵",
            "DisplayWidth": 5, "Alignment": "right", "Visible": false}]}}})");
    Table* items = form->Items;
    QCOMPARE(items->fieldCount(), 2);
    const platform::data::Field& amount = items->field(0);
    const platform::data::Field& key = items->field(1);
    QCOMPARE(amount.fieldName(), QStringLiteral("i_amount"));
    QCOMPARE(amount.kind(), FieldKind::Float);
    // With no DisplayLabel, the display name falls back to the field name.
    QCOMPARE(amount.displayName(), QStringLiteral("i_amount"));
    QVERIFY(amount.visible());
    QCOMPARE(key.fieldName(), QStringLiteral("i_key"));
    QCOMPARE(key.kind(), FieldKind::WideText);
    // The size 10 comes from the Item record definition, not the layout.
    QCOMPARE(key.size(), 10);
    QCOMPARE(key.displayName(), QStringLiteral("鍵"));
    QCOMPARE(key.displayWidth(), 5);
    QCOMPARE(key.alignment(), Qt::Alignment(Qt::AlignRight));
    QVERIFY(!key.visible());

    // Without a list, the record's own fields in its order.
    auto whole = load<TItemsFixture>(R"({"name": "Items", "kind": "Table",
        "properties": {"ConnectionString": "$DB", "TableName": "item",
                       "Fields": {"record": "Item"}}})");
    // All three Item fields appear, with the calculated i_double last, as defined in
    // initTestCase().
    QCOMPARE(whole->Items->fieldCount(), 3);
    QCOMPARE(whole->Items->field(2).fieldName(), QStringLiteral("i_double"));
    QVERIFY(whole->Items->field(2).isCalculated());
}

void DataComponentsTest::malformedDataComponentsStopTheForm_data()
{
    QTest::addColumn<QByteArray>("components");
    QTest::addColumn<QString>("message");

    QTest::newRow("reference to nothing") << QByteArray(R"({"name": "Items", "kind": "Table",
                          "properties": {"MasterSource": "Nowhere"}})")
                                          << "Items: component Nowhere not found";
    // Owners is a Table, not a DataSource, so it cannot be a MasterSource.
    QTest::newRow("reference to the wrong kind") << QByteArray(R"({"name": "Items", "kind": "Table",
                          "properties": {"MasterSource": "Owners"}},
                         {"name": "Owners", "kind": "Table"})")
                                                 << "Invalid value for Items.MasterSource";
    QTest::newRow("data source of a data source")
        << QByteArray(R"({"name": "OwnerSource", "kind": "DataSource",
                          "properties": {"DataSet": "OwnerSource"}})")
        << "Invalid value for OwnerSource.DataSet";
    QTest::newRow("unknown record") << QByteArray(R"({"name": "Items", "kind": "Table",
                          "properties": {"Fields": {"record": "Nothing"}}})")
                                    << "Items: Record 'Nothing' not found";
    QTest::newRow("field not in the record") << QByteArray(R"({"name": "Items", "kind": "Table",
                          "properties": {"Fields": {"record": "Item", "fields": ["o_key"]}}})")
                                             << "Items: Field 'o_key' not found";
    QTest::newRow("field declared twice")
        << QByteArray(R"({"name": "Items", "kind": "Table", "properties": {"Fields":
                          {"record": "Item", "fields": ["i_key", {"name": "i_key"}]}}})")
        << "Items: Field 'i_key' is declared twice";
    QTest::newRow("unknown field setting")
        << QByteArray(R"({"name": "Items", "kind": "Table", "properties": {"Fields":
                          {"record": "Item", "fields": [{"name": "i_key", "Size": 3}]}}})")
        << "Items: Unknown setting Size of field 'i_key'";
    QTest::newRow("bad alignment")
        << QByteArray(R"({"name": "Items", "kind": "Table", "properties": {"Fields":
                          {"record": "Item", "fields": [{"name": "i_key", "Alignment": "up"}]}}})")
        << "Items: Invalid value for field 'i_key' setting Alignment";
    QTest::newRow("another cursor") << QByteArray(R"({"name": "Items", "kind": "Table",
                          "properties": {"CursorType": "ctKeyset"}})")
                                    << "Items: Cursor type ctKeyset is not supported";
    QTest::newRow("data event handler with other arguments")
        << QByteArray(R"({"name": "Items", "kind": "Table",
                          "events": {"onNewRecord": "WrongArguments"}})")
        << "Items: handler WrongArguments does not take the arguments of onNewRecord";
    // The form has no LinesCalcFields slot, and the message names the form class.
    QTest::newRow("data event handler missing")
        << QByteArray(R"({"name": "Lines", "kind": "Query",
                          "events": {"onCalcFields": "LinesCalcFields"}})")
        << "Lines: handler LinesCalcFields not found in TDataFixture";
}

// These errors are thrown to the caller of load() rather than shown in a box. If nothing throws,
// thrown stays empty and the prefix check fails.
void DataComponentsTest::malformedDataComponentsStopTheForm()
{
    QFETCH(QByteArray, components);
    QFETCH(QString, message);
    BoxRecorder boxes;
    QString thrown;
    try {
        load(components);
    } catch (const platform::Error& error) {
        thrown = error.message();
    }
    // The expected text only has to be a prefix; on failure the actual message is printed.
    QVERIFY2(thrown.startsWith(message), qPrintable(thrown));
    QVERIFY(boxes.boxes().isEmpty());
}

void DataComponentsTest::calcFieldsRunOnTheFormsHandler()
{
    BoxRecorder boxes;
    auto form = load(MasterDetail);
    // Only checks that the handler ran at least once, not an exact count.
    QVERIFY(form->calcRuns > 0);
    // A's first item has amount 1.5, giving 3.0; the next has 2.5, giving 5.0.
    QCOMPARE(form->Items->fieldByName(QStringLiteral("i_double")).asFloat(), 3.0);
    form->Items->next();
    QCOMPARE(form->Items->fieldByName(QStringLiteral("i_double")).asFloat(), 5.0);
    QVERIFY(boxes.boxes().isEmpty());
}

void DataComponentsTest::anExceptionFromADataEventReachesTheOperation()
{
    BoxRecorder boxes;
    auto form = load(MasterDetail);
    // Set only after loading, so the load's own calculations succeed.
    form->failCalc = true;

    // Straight to the caller of the move...
    QString thrown;
    try {
        // Moving recalculates the new record, and the handler's error comes straight out of
        // next().
        form->Items->next();
    } catch (const platform::Error& error) {
        thrown = error.message();
    }
    QCOMPARE(thrown, QStringLiteral("Floating point overflow"));
    QVERIFY(boxes.boxes().isEmpty());

    // ...so a guarded handler that moves stops there, and shows it once.
    form->failCalc = false;
    // The handler is disarmed for this move so first() succeeds, then armed again before the
    // click.
    form->Items->first();
    form->failCalc = true;
    // Button1Click's next() throws, so movedOn stays false; the error becomes one box whose text
    // ends with a period.
    form->Button1->click();
    QVERIFY(!form->movedOn);
    QCOMPARE(boxes.texts(), QStringList({ "Floating point overflow." }));
}

void DataComponentsTest::destroyingTheFormDropsPendingChanges()
{
    BoxRecorder boxes;
    auto form = load(MasterDetail);
    // Both changes stay unposted: an edit of owner A's name and an appended item.
    form->Owners->edit();
    form->Owners->fieldByName(QStringLiteral("o_name")).setAsString(QStringLiteral("changed"));
    form->Items->append();
    form->Items->fieldByName(QStringLiteral("i_amount")).setAsFloat(99);
    // Cleared so any calc or probe entry logged during destruction would show up below.
    g_log.clear();
    form.reset();

    QCOMPARE(
        scalar("SELECT o_name FROM owner WHERE o_key = 'A'"), QVariant(QStringLiteral("first")));
    // scalar() returns text, so the count is compared as the string "3".
    QCOMPARE(scalar("SELECT count(*) FROM item"), QVariant(QStringLiteral("3")));
    QVERIFY(boxes.boxes().isEmpty());
    // No data event reached the form while it was going.
    QVERIFY(g_log.isEmpty());
}

QTEST_MAIN(DataComponentsTest)
#include "tst_DataComponents.moc"
