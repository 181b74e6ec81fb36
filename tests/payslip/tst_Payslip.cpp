// The payslip: its stored layout, the page the print command previews (read back from a PDF of
// the report's own rendering), the query behind it and the print command's failures.

#include "PrintFixture.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Band.h"
#include "platform/report/PreviewWindow.h"
#include "shell/TMain_p.h"

using namespace platform::forms;
using namespace platform::report;
using namespace printfixture;

namespace {

constexpr double kMmPerPixel = 25.4 / 96.0;

// Every text printable of the band, and where its text should stand on the page, in mm.
struct Expected {
    // The printable's objectName, used in failure messages and to tell data texts (QRDBText…) from
    // labels.
    QString name;
    // The text as it stood when expectedTexts ran, so data texts hold the printed row's values
    // only if read after a print.
    QString text;
    TextPrintable::Alignment alignment;
    double anchor; // left edge, right edge or centre, by alignment
    // Millimetres from the page's top edge: the 10 mm margin plus the printable's top in pixels,
    // converted.
    double top;
};

// Builds one Expected for each text printable of the band, in the band's own order, skipping
// shapes. The anchor is taken from the same edge that checkPlaced measures for that alignment. For
// example, a right-justified text with left 300 and width 141 has its anchor at 441 px, which is
// 10 + 441 × kMmPerPixel ≈ 126.68 mm.
QList<Expected> expectedTexts()
{
    QList<Expected> result;
    const Band* band = Repost1->QRBand3;
    // theLayoutIsAsStored checks margins of 100 units of 0.1 mm, which is where these 10 mm come
    // from.
    const double left = 10, top = 10; // the band at the page's margins
    for (Printable* printable : band->printables()) {
        auto* text = qobject_cast<TextPrintable*>(printable);
        if (!text)
            continue;
        // Left-justified texts are anchored at their left edge. Right-justified ones add the full
        // width and centred ones add half the width.
        double anchor = text->left();
        if (text->alignment() == TextPrintable::taRightJustify)
            anchor += text->width();
        else if (text->alignment() == TextPrintable::taCenter)
            anchor += text->width() / 2.0;
        // Both coordinates are shifted by the band's 10 mm offset after the pixel-to-mm
        // conversion.
        result.append({ text->objectName(), text->text(), text->alignment(),
            left + anchor * kMmPerPixel, top + text->top() * kMmPerPixel });
    }
    return result;
}

// The words poppler reads for one printable: a text with blanks is several words, which must
// follow each other on one line from the anchor.
QString checkPlaced(const Expected& expected, const QList<pdftext::Word>& words)
{
    // Runs of blanks count as one separator and leading or trailing blanks give no part. For
    // example, "借    支" becomes the two words "借" and "支".
    const QStringList parts
        = pdftext::folded(expected.text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Slides a window of parts.size() consecutive words over the reading order. The first window
    // that matches in text, line and position wins.
    for (int i = 0; i + parts.size() <= words.size(); ++i) {
        bool same = true;
        // Every part must equal its word, and each word's top must lie within 0.2 mm of the
        // window's first word, so a match split across lines is rejected.
        for (int k = 0; k < parts.size() && same; ++k)
            same = words[i + k].text == parts[k]
                && qAbs(words[i + k].box.top() - words[i].box.top()) < 0.2;
        if (!same)
            continue;
        const QRectF first = words[i].box;
        const QRectF last = words[i + parts.size() - 1].box;
        // The measured edge follows the expected alignment, so it compares like with like against
        // the anchor.
        double measured = first.left();
        if (expected.alignment == TextPrintable::taRightJustify)
            measured = last.right();
        else if (expected.alignment == TextPrintable::taCenter)
            measured = (first.left() + last.right()) / 2;
        // A leading blank ("  ＝") moves the first word right of the anchor.
        const double lead = expected.text.startsWith(QLatin1Char(' ')) ? 1.5 : 0.0;
        // The horizontal tolerance is ±0.45 mm, widened by 1.5 mm on the right only for a text
        // that starts with a blank. For example, with the anchor at 50.0 mm, a first word at 51.2
        // mm passes for " ＝" but fails for a text without a leading blank. The vertical tolerance
        // is a looser 1.2 mm.
        if (measured - expected.anchor >= -0.45 && measured - expected.anchor <= 0.45 + lead
            && qAbs(first.top() - expected.top) < 1.2)
            return QString();
    }
    // The empty string means placed. Otherwise the message names the printable, its text and where
    // it was expected.
    return QStringLiteral("%1 \"%2\" not at %3, %4 mm")
        .arg(expected.name, expected.text)
        .arg(expected.anchor)
        .arg(expected.top);
}

// Sorted, with duplicates kept, so it compares equal to a sorted list of expected words whatever
// order poppler reads them in.
QStringList wordTexts(const QList<pdftext::Word>& words)
{
    QStringList result;
    for (const auto& word : words)
        result << word.text;
    result.sort();
    return result;
}

// Expects a page rasterised at 254 dpi, which is exactly 10 pixels per mm, so mm × 10 gives the
// pixel. For example, 12.34 mm gives pixel 123.
bool darkAt(const QImage& image, double xMm, double yMm)
{
    // Searches a 7 × 7 pixel square (±0.3 mm) around the point. It answers true on the first pixel
    // with a gray value under 140. Pixels outside the image are skipped rather than read.
    const int x = int(std::lround(xMm * 10)), y = int(std::lround(yMm * 10));
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 140)
                return true;
    return false;
}

// A point on a line each shape draws, in mm on the page.
QPointF onShape(const Shape* shape)
{
    // Uses the same 10 mm offset and pixel-to-mm conversion as expectedTexts, so the point lands
    // where the shape was drawn on the page.
    const double l = 10 + shape->left() * kMmPerPixel, t = 10 + shape->top() * kMmPerPixel;
    const double w = shape->width() * kMmPerPixel, h = shape->height() * kMmPerPixel;
    switch (shape->kind()) {
    // A line shape's stroke passes through the middle of its box, so the box centre lies on it.
    case Shape::qrsVertLine:
        return QPointF(l + w / 2, t + h / 2);
    case Shape::qrsHorLine:
        return QPointF(l + w / 2, t + h / 2);
    default:
        // Frames and other boxed kinds are sampled 55% of the way along their top edge rather than
        // at the centre, where a centred text could darken the point instead.
        return QPointF(l + w * 0.55, t); // the top edge, clear of centred texts
    }
}

} // namespace

// Qt Test runs the private slots in declaration order, calling init before each one and cleanup
// after it. Each test therefore gets a fresh program and database.
class PayslipTest : public QObject {
    Q_OBJECT

private slots:
    // Creates a new program for the test and adds two employees. Rows written here, and a test's
    // own addSalary calls, are in place before the program starts.
    void init();
    // Destroys the program and checks that no window survives into the next test.
    void cleanup();

    void theLayoutIsAsStored();
    void theStoredSqlIsNeverRun();
    void everyTextStandsAtItsPlace();
    void noRowPrintsEveryLabelLineAndFrameAndNoData();
    void emptyAmountsPrintZeroTotals();
    void totalsEqualThePayrollForms();
    void anUnsavedChangePrintsAsLastSaved();
    void twoRowsPrintTheFirst();
    void anEmptySalaryNumberIsTheEmptyText();
    void aMissingDatabaseGivesOneErrorBoxPerPrint();
    void aPrintWhileAPreviewIsOpenClosesItFirst();
    void theQueryStaysOpenOnThePrintedRow();
    // Last: once the application has been told to end, no event loop runs again.
    void endingTheProgramEndsTheWait();

private:
    // Not a slot: it starts the program and fails the test if the start fails or shows any message
    // box.
    void start();
    // Places PDFs in the test's own database folder, so they share that folder's lifetime.
    QString pdf(const QString& name) const
    {
        return m_program->database.folder() + QLatin1Char('/') + name;
    }

    // Owned by the fixture and replaced in each init, so no state is carried between tests.
    std::unique_ptr<fixture::Program> m_program;
};

void PayslipTest::init()
{
    m_program = std::make_unique<fixture::Program>();
    addEmployee(m_program->database, QStringLiteral("A001"), QStringLiteral("王小明"));
    addEmployee(m_program->database, QStringLiteral("A002"), QStringLiteral("李大華"));
}

// A QVERIFY failure inside start returns only from start. The macro checks the failure flag and
// also returns from the calling test. The do/while wrapper makes it act as one statement.
#define START()                                                                                    \
    do {                                                                                           \
        start();                                                                                   \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

void PayslipTest::start()
{
    const BoxRecorder& boxes = m_program->boxes;
    // Both checks print the recorded message boxes' texts, so a failed start shows what the
    // program reported.
    QVERIFY2(m_program->start(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
}

void PayslipTest::cleanup()
{
    m_program.reset();
    // Widgets scheduled with deleteLater are deleted only when deferred-delete events are
    // delivered. Without this call they would still count as top-level widgets below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void PayslipTest::theLayoutIsAsStored()
{
    START();
    Report* report = Repost1->QuickRep1;
    QVERIFY(report);
    QCOMPARE(report->bands(), QList<Band*>({ Repost1->QRBand3 }));
    // Page size and margins are in 0.1 mm units, so 2100 × 2970 is a 210 × 297 mm page.
    QCOMPARE(report->pageSize(), QSizeF(2100, 2970));
    QCOMPARE(report->margins(), QMarginsF(100, 100, 100, 100));
    QVERIFY(!report->landscape());
    QVERIFY(report->printIfEmpty());
    QCOMPARE(report->printerSettings().value("Copies").toInt(), 1);
    QCOMPARE(report->font().family(), QStringLiteral("Arial"));
    QCOMPARE(report->font().pixelSize(), 13);

    const Band* band = Repost1->QRBand3;
    QCOMPARE(
        QRect(band->left(), band->top(), band->width(), band->height()), QRect(38, 38, 718, 485));
    // The band's width in 0.1 mm is its 718 pixels converted at 254 / 96, about 1899.6.
    QCOMPARE(band->size().width(), 718 * 254.0 / 96);
    int labels = 0, texts = 0, shapes = 0;
    for (Printable* printable : band->printables()) {
        labels += qobject_cast<ReportLabel*>(printable) ? 1 : 0;
        texts += qobject_cast<DataText*>(printable) ? 1 : 0;
        shapes += qobject_cast<Shape*>(printable) ? 1 : 0;
    }
    // The band's 149 printables split into 46 labels, 52 data texts and 51 shapes.
    // everyTextStandsAtItsPlace relies on all 52 data texts being present.
    QCOMPARE(labels, 46);
    QCOMPARE(texts, 52);
    QCOMPARE(shapes, 51);

    auto label
        = [&](const char* name) { return band->findChild<ReportLabel*>(QLatin1String(name)); };
    // Captions are compared exactly, blanks included, because checkPlaced splits on blanks and
    // allows extra room for a leading one.
    QCOMPARE(label("QRLabel45")->caption(), QString(QChar(0xFF0D)));
    QCOMPARE(label("QRLabel46")->caption(), QStringLiteral(" ") + QChar(0xFF1D));
    QCOMPARE(label("QRLabel35")->caption(), QStringLiteral("其        它"));
    QCOMPARE(label("QRLabel23")->caption(), QStringLiteral("借    支"));
    QVERIFY(label("QRLabel4")
                ->caption()
                .contains(QStringLiteral("請於") + QChar(0xFF13) + QStringLiteral("日內")));
    QCOMPARE(label("QRLabel2")->font().family(), QStringLiteral("標楷體"));
    QCOMPARE(label("QRLabel2")->font().pixelSize(), 24);
    QVERIFY(!label("QRLabel9")->hasOwnFont());
    auto* netPay = band->findChild<DataText*>(QStringLiteral("QRDBText4"));
    QCOMPARE(netPay->dataField(), QStringLiteral("m_km"));
    QCOMPARE(netPay->dataSet(), Repost1->ADOQuery1);
    QVERIFY(netPay->font().bold());
    QCOMPARE(netPay->alignment(), TextPrintable::taCenter);
    auto* frame = band->findChild<Shape*>(QStringLiteral("QRShape1"));
    QCOMPARE(frame->penWidth(), 2);
    QCOMPARE(QRect(frame->left(), frame->top(), frame->width(), frame->height()),
        QRect(4, 44, 709, 293));
    QCOMPARE(band->findChild<Shape*>(QStringLiteral("QRShape4"))->kind(), Shape::qrsTopAndBottom);

    // The query stays closed until the first print.
    QVERIFY(!Repost1->ADOQuery1->isActive());
}

// The row with salary number "1" matches the value named in the stored SQL. If that SQL ran,
// QRDBText16 would read 101.5 instead of S2's 200 + 1 + 0.5.
void PayslipTest::theStoredSqlIsNeverRun()
{
    // The stored SQL asks for salary number "1"; the first print asks for the one shown.
    addSalary(m_program->database, QStringLiteral("1"), QStringLiteral("A001"), 100);
    addSalary(m_program->database, QStringLiteral("S2"), QStringLiteral("A001"), 200);
    START();
    // Moving the payroll form to S2 puts S2 in the salary-number edit that the print command
    // reads.
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S2")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    QVERIFY(print());
    QCOMPARE(Repost1->ADOQuery1->sql(),
        QStringList({ "SELECT * FROM t_user INNER JOIN m_money ON "
                      "t_user.u_number = m_money.m_number  WHERE m_money.m_sn=:usersn" }));
    // The exact length pins the text character by character, including the two blanks before
    // WHERE.
    QCOMPARE(Repost1->ADOQuery1->sql().first().size(), 105);
    QCOMPARE(dataText("QRDBText16"), QStringLiteral("201.5"));
}

void PayslipTest::everyTextStandsAtItsPlace()
{
    if (!pdftext::available())
        QSKIP("poppler-utils is not installed");
    // The long note gives the PDF a data text that runs past the right side of its box.
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000,
        QStringLiteral("這是一段很多的備註文字會超出右邊"));
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    QVERIFY(printToPdf(pdf("payslip.pdf")));

    const QList<QSizeF> pages = pdftext::pageSizes(pdf("payslip.pdf"));
    QCOMPARE(pages.size(), 1);
    // The PDF must have one page of 210 × 297 mm, within 0.2 mm.
    QVERIFY(qAbs(pages.first().width() - 210) < 0.2 && qAbs(pages.first().height() - 297) < 0.2);

    const auto words = pdftext::words(pdf("payslip.pdf"));
    QStringList misplaced;
    int dataTexts = 0;
    for (const Expected& expected : expectedTexts()) {
        // Empty texts draw no words in the PDF, so there is nothing to place.
        if (expected.text.isEmpty())
            continue;
        dataTexts += expected.name.startsWith(QLatin1String("QRDBText")) ? 1 : 0;
        const QString problem = checkPlaced(expected, words);
        if (!problem.isEmpty())
            misplaced << problem;
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
    // All 52 data texts must have been non-empty, so every one of them had its position checked.
    QCOMPARE(dataTexts, 52);

    // Right-aligned amounts end at their column's edge: 369 and 441 px in the earnings table.
    for (const auto& word : words)
        if (word.text == QLatin1String("1009.5")) // m_u9
            QVERIFY(qAbs(word.box.right() - (10 + 441 * kMmPerPixel)) < 0.45);
    // Values as the clerk reads them.
    QCOMPARE(dataText("QRDBText5"), QStringLiteral("王小明"));
    QCOMPARE(dataText("QRDBText6"), QStringLiteral("A001"));
    // Taken from u_add1 as addEmployee stored it, 1.5.
    QCOMPARE(dataText("QRDBText10"), QStringLiteral("1.5"));
    // The tests' en_US short date, its year always in four digits.
    QCOMPARE(dataText("QRDBText1"), QStringLiteral("3/28/2003"));
}

// NONE matches no salary number. The query opens with no rows, so every data text prints empty
// while labels and shapes still print.
void PayslipTest::noRowPrintsEveryLabelLineAndFrameAndNoData()
{
    if (!pdftext::available())
        QSKIP("poppler-utils is not installed");
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    START();
    salaryNumberEdit()->setText(QStringLiteral("NONE"));
    QVERIFY(printToPdf(pdf("empty.pdf")));
    QVERIFY(Repost1->ADOQuery1->isActive());
    QCOMPARE(Repost1->ADOQuery1->recordCount(), 0);

    QStringList labelWords;
    for (const Expected& expected : expectedTexts()) {
        if (expected.name.startsWith(QLatin1String("QRDBText")))
            QVERIFY2(expected.text.isEmpty(), qPrintable(expected.name));
        else
            labelWords
                << pdftext::folded(expected.text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    labelWords.sort();
    // The PDF's words must be exactly the labels' words, so any stray data text, or any missing
    // label, fails the test.
    QCOMPARE(wordTexts(pdftext::words(pdf("empty.pdf"))), labelWords);

    // Rendered at 254 dpi to match the 10 pixels per mm that darkAt assumes.
    const QImage page = pdftext::picture(pdf("empty.pdf"), 254);
    QVERIFY(!page.isNull());
    QStringList missing;
    for (Printable* printable : Repost1->QRBand3->printables())
        if (auto* shape = qobject_cast<Shape*>(printable)) {
            const QPointF at = onShape(shape);
            if (!darkAt(page, at.x(), at.y()))
                missing << shape->objectName();
        }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

// Every amount is NULL. Totals still print 0, while item fields print nothing at all.
void PayslipTest::emptyAmountsPrintZeroTotals()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), QVariant());
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    QVERIFY(print());
    for (const char* total : { "QRDBText33", "QRDBText34", "QRDBText51", "QRDBText52", "QRDBText2",
             "QRDBText3", "QRDBText4" })
        QCOMPARE(dataText(total), QStringLiteral("0"));
    for (const char* item : { "QRDBText15", "QRDBText32", "QRDBText35", "QRDBText48" })
        QCOMPARE(dataText(item), QString());
}

// Items become 1.1, 1.6 and so on. m_u1 is then raised to 1e16 while m_u2 and m_u3 are 1. Doubles
// near 1e16 are 2 apart, so adding the 1s one at a time need not give the same total as adding
// them together. The printed totals must match the form's own fields text for text.
void PayslipTest::totalsEqualThePayrollForms()
{
    // Sums that a double would round differently item by item.
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 0.1);
    m_program->database.exec(
        QStringLiteral("UPDATE m_money SET m_u1 = 1e16, m_u2 = 1, m_u3 = 1, m_du1 = 0.3"));
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    QVERIFY(print());
    const struct {
        const char* printable;
        const char* field;
    } totals[] = { { "QRDBText33", "m_i10" }, { "QRDBText34", "m_u10" }, { "QRDBText51", "m_di8" },
        { "QRDBText52", "m_du8" }, { "QRDBText2", "m_in" }, { "QRDBText3", "m_um" },
        { "QRDBText4", "m_km" } };
    for (const auto& total : totals) {
        const QString onForm
            = TQel->ADOTable1->fieldByName(QLatin1String(total.field)).displayText();
        // A non-empty form value keeps the comparison from passing on two empty strings.
        QVERIFY(!onForm.isEmpty());
        QCOMPARE(dataText(total.printable), onForm);
    }
}

// The form's record is edited but not posted. The print reads the stored row (1000 + 1 + 0.5), and
// only after post does 5555 appear.
void PayslipTest::anUnsavedChangePrintsAsLastSaved()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    TQel->ADOTable1->edit();
    TQel->ADOTable1->fieldByName(QStringLiteral("m_u1")).setValue(5555.0);
    QVERIFY(print());
    QCOMPARE(dataText("QRDBText16"), QStringLiteral("1001.5"));
    // The payroll form's record is as it was.
    QCOMPARE(
        TQel->ADOTable1->fieldByName(QStringLiteral("m_u1")).displayText(), QStringLiteral("5555"));

    TQel->ADOTable1->post(); // 存檔
    QVERIFY(print());
    QCOMPARE(dataText("QRDBText16"), QStringLiteral("5555"));
}

// Both rows carry S1, so the query returns two. The printed values come from the A001 row: 1000 +
// 1 + 0.5.
void PayslipTest::twoRowsPrintTheFirst()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A002"), 2000);
    START();
    salaryNumberEdit()->setText(QStringLiteral("S1"));
    QVERIFY(print());
    QCOMPARE(Repost1->ADOQuery1->recordCount(), 2);
    QCOMPARE(dataText("QRDBText6"), QStringLiteral("A001"));
    QCOMPARE(dataText("QRDBText16"), QStringLiteral("1001.5"));
}

// One row stores the empty text and one stores NULL. An empty edit matches only the empty-text
// row, because an SQL equality with NULL is never true.
void PayslipTest::anEmptySalaryNumberIsTheEmptyText()
{
    addSalary(m_program->database, QString(), QStringLiteral("A001"), 1000);
    m_program->database.exec(QStringLiteral("UPDATE m_money SET m_sn = ''"));
    addSalary(m_program->database, QStringLiteral("S9"), QStringLiteral("A001"), 3000);
    m_program->database.exec(QStringLiteral("UPDATE m_money SET m_sn = NULL WHERE m_sn = 'S9'"));
    START();
    salaryNumberEdit()->setText(QString());
    QVERIFY(print());
    // Only the row stored with the empty text; never the one with no salary number.
    QCOMPARE(Repost1->ADOQuery1->recordCount(), 1);
    QCOMPARE(dataText("QRDBText16"), QStringLiteral("1001.5"));
}

// Removing the database file after a clean start makes each print fail. The BoxRecorder is created
// afterwards, so it counts only the boxes from the prints.
void PayslipTest::aMissingDatabaseGivesOneErrorBoxPerPrint()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    QVERIFY(QFile::remove(m_program->database.folder() + QStringLiteral("/borvoqel.mdb")));
    BoxRecorder boxes;
    QVERIFY(!print());
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().kind, BoxKind::Error);
    QVERIFY(!Repost1->ADOQuery1->isActive());
    // A second failing print adds exactly one more box rather than none or several.
    QVERIFY(!print());
    QCOMPARE(boxes.boxes().size(), 2);
    // The payroll form is as it was.
    QCOMPARE(
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText(), QStringLiteral("S1"));
}

// Runs a second print from inside the first preview. QPointer turns null when the first preview
// window is deleted, which shows it closed before the second preview opened.
void PayslipTest::aPrintWhileAPreviewIsOpenClosesItFirst()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    addSalary(m_program->database, QStringLiteral("S2"), QStringLiteral("A001"), 2000);
    START();
    salaryNumberEdit()->setText(QStringLiteral("S1"));
    QPointer<PreviewWindow> first;
    QString secondPrinted;
    bool firstGoneBeforeSecond = false;
    const bool previewed = print([&] {
        first = Repost1->QuickRep1->previewWindow();
        salaryNumberEdit()->setText(QStringLiteral("S2"));
        // A QVERIFY inside the lambda returns only from the lambda. The failure is still recorded
        // for the test.
        QVERIFY(print([&] {
            firstGoneBeforeSecond = first.isNull();
            secondPrinted = dataText("QRDBText16");
        }));
    });
    QVERIFY(previewed);
    QVERIFY(firstGoneBeforeSecond);
    QCOMPARE(secondPrinted, QStringLiteral("2001.5"));
    QVERIFY(!Repost1->QuickRep1->previewWindow());
}

// After printing, the query stays active on S1 and the payroll form keeps its record number.
void PayslipTest::theQueryStaysOpenOnThePrintedRow()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    START();
    QVERIFY(TQel->ADOTable1->locate(QStringLiteral("m_sn"), QStringLiteral("S1")));
    QCOMPARE(salaryNumberEdit()->text(),
        TQel->ADOTable1->fieldByName(QStringLiteral("m_sn")).displayText());
    const int row = TQel->ADOTable1->recNo();
    QVERIFY(print());
    QVERIFY(Repost1->ADOQuery1->isActive());
    QCOMPARE(Repost1->ADOQuery1->fieldByName(QStringLiteral("m_sn")).displayText(),
        QStringLiteral("S1"));
    QCOMPARE(TQel->ADOTable1->recNo(), row);
}

// Ends the program from inside the preview instead of closing the preview. The print command must
// then return through runGuarded with true, and leave no preview window behind.
void PayslipTest::endingTheProgramEndsTheWait()
{
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
    START();
    salaryNumberEdit()->setText(QStringLiteral("S1"));
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        previewed = Repost1->QuickRep1->previewWindow() != nullptr;
        // 回主頁, then 離開 on the main menu: the main form closes and the program ends.
        TQel->Hide();
        tMain->Show();
        tMain->Close();
    });
    QVERIFY(runGuarded([] { TQel->Button15Click(nullptr); }));
    QVERIFY(previewed);
    QVERIFY(!Repost1->QuickRep1->previewWindow());
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PayslipTest)
#include "tst_Payslip.moc"
