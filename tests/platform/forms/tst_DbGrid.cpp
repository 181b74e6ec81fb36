// The data-bound grid over a real table in a temporary database file, driven through its own
// key and mouse handling: what ends up in the file, and whether the grid's current cell, its
// highlight and its row mark stand on the table's current row afterwards.

#include "support/DataFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/MessageBox.h"

#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::DatasetState;
using platform::data::DataSource;
using platform::data::FieldKind;
using platform::data::Table;

class DbGridTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysAndClicks_data();
    void keysAndClicks();
    void aDeleteByTheTableLeavesTheGridOnTheFollowingRow_data();
    void aDeleteByTheTableLeavesTheGridOnTheFollowingRow();
    void saveTakesTheOpenCell();
    void aPasteIntoACellKeepsTheFirstLine();

private:
    void run(const QString& script);
    // Rows in the file in the order they were added: "name/number/title,…".
    QString stored();
    void checkGridFollowsTable();
    QModelIndex cell(int row, int column) const { return m_grid->model()->index(row, column); }

    std::unique_ptr<fixture::Database> m_db;
    std::unique_ptr<Table> m_table;
    std::unique_ptr<QWidget> m_window;
    DbGrid* m_grid = nullptr;
    QLineEdit* m_other = nullptr;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void DbGridTest::init()
{
    m_db = std::make_unique<fixture::Database>();
    for (const char* row : { "Ann/B01", "Bob/A02", "Cy/A01", "Dee/C01" }) {
        const QStringList parts = QString::fromLatin1(row).split(QLatin1Char('/'));
        m_db->exec(QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES (?, ?)"),
            { parts[0], parts[1] });
    }
    m_table = std::make_unique<Table>();
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_table->setConnectionString(QString::fromLatin1(fixture::connectionString()));
    m_table->setTableName(QStringLiteral("t_user"));
    auto sn = fixture::def("u_sn", FieldKind::AutoInc);
    sn.readOnly = true;
    sn.visible = false;
    m_table->setFieldDefs({ sn, fixture::def("u_name", FieldKind::WideText, 10),
        fixture::def("u_number", FieldKind::WideText, 10),
        fixture::def("u_title", FieldKind::WideText, 14) });
    m_table->open();

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_grid = new DbGrid(m_window.get());
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_grid);
    layout->addWidget(m_other);
    auto* source = new DataSource(m_window.get());
    source->setDataSet(m_table.get());
    m_grid->setDataSource(source);
    m_window->resize(400, 300);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setFocus(Qt::TabFocusReason);
    m_boxes = std::make_unique<BoxRecorder>();
}

void DbGridTest::cleanup()
{
    m_boxes.reset();
    m_window.reset();
    m_table.reset();
    m_db.reset();
}

QString DbGridTest::stored()
{
    QStringList rows;
    for (const QVariantList& row :
        m_db->rows(QStringLiteral("SELECT u_name, u_number, u_title FROM t_user ORDER BY u_sn")))
        rows << row.value(0).toString() + QLatin1Char('/') + row.value(1).toString()
                + QLatin1Char('/') + row.value(2).toString();
    return rows.join(QLatin1Char(','));
}

// Steps, blank-separated: "click:r,c" clicks a cell; "key:Name" presses a key on the focused
// widget (the grid or its open editor); "type:text" types characters; "del:ok" and
// "del:cancel" press Ctrl+Delete and answer the question; "append" and "delete" are the
// table's own; "leave" moves the focus out of the grid.
void DbGridTest::run(const QString& script)
{
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        { QStringLiteral("Tab"), { Qt::Key_Tab, Qt::NoModifier } },
        { QStringLiteral("Backtab"), { Qt::Key_Backtab, Qt::ShiftModifier } },
        { QStringLiteral("Up"), { Qt::Key_Up, Qt::NoModifier } },
        { QStringLiteral("Down"), { Qt::Key_Down, Qt::NoModifier } },
        { QStringLiteral("Insert"), { Qt::Key_Insert, Qt::NoModifier } },
        { QStringLiteral("Escape"), { Qt::Key_Escape, Qt::NoModifier } },
        { QStringLiteral("Return"), { Qt::Key_Return, Qt::NoModifier } },
    };
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("click")) {
            const QModelIndex index = cell(arg.section(QLatin1Char(','), 0, 0).toInt(),
                arg.section(QLatin1Char(','), 1).toInt());
            QVERIFY2(index.isValid(), qPrintable(step));
            QTest::mouseClick(
                m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(index).center());
        } else if (verb == QLatin1String("key")) {
            QVERIFY2(keys.contains(arg), qPrintable(step));
            QTest::keyClick(QApplication::focusWidget(), keys[arg].first, keys[arg].second);
        } else if (verb == QLatin1String("type")) {
            for (const QChar c : arg)
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                    QString(c), Qt::NoModifier);
        } else if (verb == QLatin1String("del")) {
            m_boxes->primeAnswer(arg == QLatin1String("ok") ? BoxAnswer::Ok : BoxAnswer::Cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        } else if (verb == QLatin1String("append")) {
            m_table->append();
        } else if (verb == QLatin1String("delete")) {
            m_table->deleteRecord();
        } else if (verb == QLatin1String("leave")) {
            m_other->setFocus(Qt::TabFocusReason);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        QCoreApplication::processEvents();
    }
}

void DbGridTest::checkGridFollowsTable()
{
    const int current
        = m_table->state() == DatasetState::Insert ? m_table->insertPosition() : m_table->recNo();
    QCOMPARE(m_grid->gridModel()->currentRow(), current);
    QCOMPARE(m_grid->currentIndex().row(), current);
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), m_grid->currentIndex());
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        QCOMPARE(
            m_grid->model()->headerData(row, Qt::Vertical).toString().isEmpty(), row != current);
}

void DbGridTest::keysAndClicks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("stored"); // empty: as at the start
    QTest::addColumn<QString>("current"); // row,column of the grid afterwards
    QTest::addColumn<QString>("state");

    const QString start = QStringLiteral("Ann/B01/,Bob/A02/,Cy/A01/,Dee/C01/");
    QTest::newRow("insert in the middle, type, Tab, type, Up saves")
        << "click:1,0 key:Insert type:Ins key:Tab type:I01 key:Up" << start + ",Ins/I01/"
        << "0,1"
        << "browse";
    QTest::newRow("insert on the first row, type, Up saves")
        << "click:0,0 key:Insert type:Ins key:Tab type:I01 key:Up" << start + ",Ins/I01/"
        << "0,1"
        << "browse";
    QTest::newRow("insert on the last row, then Down")
        << "click:3,1 key:Insert type:I01 key:Down" << start + ",/I01/"
        << "4,1"
        << "browse";
    QTest::newRow("an untouched insert dropped by Up")
        << "click:2,0 key:Insert key:Up" << start << "1,0"
        << "browse";
    QTest::newRow("Down on the last row takes the open cell, then appends")
        << "click:3,0 type:Smyth key:Down"
        << "Ann/B01/,Bob/A02/,Cy/A01/,Smyth/C01/"
        << "4,0"
        << "insert";
    QTest::newRow("append by Down, type, Tab, type, Down")
        << "click:3,0 key:Down type:Eve key:Tab type:E01 key:Down" << start + ",Eve/E01/"
        << "5,1"
        << "insert";
    QTest::newRow("the table's append, a click on its cell, type, Down")
        << "append click:4,0 type:Fay key:Down" << start + ",Fay//"
        << "5,0"
        << "insert";
    QTest::newRow("Down past an untouched new row appends no other")
        << "click:3,0 key:Down key:Down" << start << "4,0"
        << "insert";
    QTest::newRow("Tab past the last cell after typing") << "click:3,2 type:Boss key:Tab"
                                                         << "Ann/B01/,Bob/A02/,Cy/A01/,Dee/C01/Boss"
                                                         << "4,0"
                                                         << "insert";
    QTest::newRow("Tab past the last cell, type into the new row, Up")
        << "click:3,2 type:Boss key:Tab type:Gus key:Up"
        << "Ann/B01/,Bob/A02/,Cy/A01/,Dee/C01/Boss,Gus//"
        << "3,0"
        << "browse";
    QTest::newRow("Tab past the last cell without typing, then through the new row")
        << "click:3,2 key:Tab key:Tab key:Tab key:Tab" << start << "4,2"
        << "insert";
    QTest::newRow("Tab along a middle row into the next one") << "click:1,1 type:X key:Tab key:Tab"
                                                              << "Ann/B01/,Bob/X/,Cy/A01/,Dee/C01/"
                                                              << "2,0"
                                                              << "browse";
    QTest::newRow("Shift+Tab on the first cell stays") << "click:0,0 key:Backtab" << start << "0,0"
                                                       << "browse";
    QTest::newRow("Shift+Tab from a row's first cell to the row above")
        << "click:2,0 type:Cyd key:Backtab"
        << "Ann/B01/,Bob/A02/,Cyd/A01/,Dee/C01/"
        << "1,2"
        << "browse";
    QTest::newRow("Up on the first row saves the typing") << "click:0,1 type:Z key:Up"
                                                          << "Ann/Z/,Bob/A02/,Cy/A01/,Dee/C01/"
                                                          << "0,1"
                                                          << "browse";
    QTest::newRow("Escape undoes the cell, the row stays in edit")
        << "click:1,1 type:X key:Escape" << start << "1,1"
        << "edit";
    QTest::newRow("Escape twice drops the row's changes")
        << "click:1,0 type:X key:Tab type:Y key:Escape key:Escape" << start << "1,1"
        << "browse";
    QTest::newRow("Escape drops a new row") << "click:2,0 key:Insert key:Escape" << start << "2,0"
                                            << "browse";
    QTest::newRow("Ctrl+Delete OK on the first row") << "click:0,0 del:ok"
                                                     << "Bob/A02/,Cy/A01/,Dee/C01/"
                                                     << "0,0"
                                                     << "browse";
    QTest::newRow("Ctrl+Delete OK on a middle row") << "click:1,0 del:ok"
                                                    << "Ann/B01/,Cy/A01/,Dee/C01/"
                                                    << "1,0"
                                                    << "browse";
    QTest::newRow("Ctrl+Delete OK on the last row") << "click:3,0 del:ok"
                                                    << "Ann/B01/,Bob/A02/,Cy/A01/"
                                                    << "2,0"
                                                    << "browse";
    QTest::newRow("Ctrl+Delete OK twice takes two neighbours") << "click:1,0 del:ok del:ok"
                                                               << "Ann/B01/,Dee/C01/"
                                                               << "1,0"
                                                               << "browse";
    QTest::newRow("Ctrl+Delete Cancel") << "click:1,0 del:cancel" << start << "1,0"
                                        << "browse";
    QTest::newRow("the table deletes its current row") << "click:1,1 delete"
                                                       << "Ann/B01/,Cy/A01/,Dee/C01/"
                                                       << "1,1"
                                                       << "browse";
    QTest::newRow("a click below drops an untouched new row, typing goes to the row clicked")
        << "click:1,0 key:Insert click:3,0 type:Zed key:Up"
        << "Ann/B01/,Bob/A02/,Zed/A01/,Dee/C01/"
        << "1,0"
        << "browse";
    QTest::newRow("a click above drops an untouched new row")
        << "click:2,0 key:Insert click:0,1 type:Z key:Down"
        << "Ann/Z/,Bob/A02/,Cy/A01/,Dee/C01/"
        << "1,1"
        << "browse";
    QTest::newRow("the focus leaving drops an untouched new row")
        << "click:3,0 key:Down leave" << start << "3,0"
        << "browse";
    QTest::newRow("the focus leaving keeps a new row typed into")
        << "click:3,0 key:Down type:Hal key:Return leave" << start << "4,0"
        << "insert";
}

void DbGridTest::keysAndClicks()
{
    QFETCH(QString, script);
    QFETCH(QString, stored);
    QFETCH(QString, current);
    QFETCH(QString, state);

    run(script);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(this->stored(), stored);
    const QModelIndex at = m_grid->currentIndex();
    QCOMPARE(QStringLiteral("%1,%2").arg(at.row()).arg(at.column()), current);
    static const char* const names[] = { "inactive", "browse", "edit", "insert" };
    QCOMPARE(QString::fromLatin1(names[int(m_table->state())]), state);
    checkGridFollowsTable();
    for (const Box& box : m_boxes->boxes())
        QVERIFY2(box.kind == BoxKind::Confirmation, qPrintable(box.text));
}

void DbGridTest::aDeleteByTheTableLeavesTheGridOnTheFollowingRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << "Bob";
    QTest::newRow("middle") << 2 << "Dee";
    QTest::newRow("last") << 3 << "Cy";
}

void DbGridTest::aDeleteByTheTableLeavesTheGridOnTheFollowingRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    m_table->moveTo(row);
    m_table->deleteRecord();
    QCoreApplication::processEvents();
    QCOMPARE(m_table->fieldByName(QStringLiteral("u_name")).value().toString(), name);
    checkGridFollowsTable();
    QCOMPARE(m_grid->currentIndex().data().toString(), name);
}

void DbGridTest::saveTakesTheOpenCell()
{
    // A save made elsewhere (a button) while a cell is still open takes what the cell holds.
    run(QStringLiteral("click:1,0 type:Bea"));
    m_table->post();
    QCOMPARE(stored(), QStringLiteral("Ann/B01/,Bea/A02/,Cy/A01/,Dee/C01/"));
}

void DbGridTest::aPasteIntoACellKeepsTheFirstLine()
{
    run(QStringLiteral("click:1,2"));
    QTest::keyClick(m_grid, Qt::Key_F2);
    QApplication::clipboard()->setText(QStringLiteral("Clerk\tB\nsecond line"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    run(QStringLiteral("key:Up"));
    QCOMPARE(stored(), QStringLiteral("Ann/B01/,Bob/A02/ClerkB,Cy/A01/,Dee/C01/"));
}

QTEST_MAIN(DbGridTest)
#include "tst_DbGrid.moc"
