// Printing a payslip through a real CUPS queue: the preview's print goes to the default
// printer with no print dialog, and the job comes out of a PDF queue (cups-pdf) as one A4
// portrait page with the payslip where the report put it. Each job is found by a title of its
// own, so other jobs printed on the machine meanwhile are never taken for it. scripts/test starts
// cupsd and adds the queue "PelmoraPDF"; where cupsd cannot run it says why in PELMORA_NO_CUPS.

#include "PrintFixture.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/PrinterSetup.h"

#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <cups/cups.h>

using namespace platform::forms;
using namespace platform::report;
using namespace printfixture;

namespace {

// Queues whose device is cups-pdf.
QStringList pdfQueues()
{
    QStringList queues;
    const QString listing = pdftext::run(QStringLiteral("lpstat"), { QStringLiteral("-v") });
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        // "device for PelmoraPDF: cups-pdf:/"
        const int colon = line.indexOf(QLatin1String(": cups-pdf:/"));
        if (line.startsWith(QLatin1String("device for ")) && colon > 11)
            queues << line.mid(11, colon - 11);
    }
    return queues;
}

// Where cups-pdf writes the jobs of this user.
QStringList outputFolders()
{
    QStringList folders { QDir::homePath() + QStringLiteral("/PDF"),
        QStringLiteral("/var/spool/cups-pdf/ANONYMOUS") };
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : conf.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("Out "))) {
                QString out = line.mid(4).trimmed();
                out.replace(QLatin1String("${HOME}"), QDir::homePath());
                out.replace(QLatin1String("${USER}"), qEnvironmentVariable("USER"));
                folders.prepend(out);
            }
        }
    }
    return folders;
}

// This run's own job titles: a job of another program, or of another run of this test, never
// carries one.
QString newJobTitle()
{
    static int count = 0;
    return QStringLiteral("PelmoraPrintingTest-%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++count);
}

struct JobState {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The job of `queue` that carries `title`, of whichever user; id 0 while there is none.
JobState jobState(const QString& queue, const QString& title)
{
    cups_job_t* jobs = nullptr;
    const int count
        = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    JobState found;
    for (int i = 0; i < count; ++i)
        if (QString::fromUtf8(jobs[i].title) == title)
            found = { jobs[i].id, jobs[i].state };
    cupsFreeJobs(count, jobs);
    return found;
}

// The file cups-pdf wrote for the job: its name holds the job's title (ours has nothing for
// cups-pdf to clean up) and, as the queue's Label option says, the job's id; empty while there
// is none.
QString outputFile(int job, const QString& title)
{
    static const QRegularExpression label(QStringLiteral("(?:^|-)job_(\\d+)(?:-|\\.pdf$)"));
    for (const QString& folder : outputFolders())
        for (QDirIterator it(folder, { QStringLiteral("*.pdf") }, QDir::Files); it.hasNext();) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (!name.contains(title))
                continue;
            const QRegularExpressionMatch id = label.match(name);
            if (!id.hasMatch() || id.captured(1).toInt() == job)
                return path;
        }
    return QString();
}

// Prints with `print`, which gives the job the title it is handed, and returns the file of that
// very job; empty when it did not come out of the PDF queue within a minute.
QString printedJob(const QString& queue, const std::function<void(const QString&)>& print)
{
    const QString title = newJobTitle();
    print(title);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        const JobState job = jobState(queue, title);
        if (job.state == IPP_JSTATE_CANCELED || job.state == IPP_JSTATE_ABORTED)
            return QString();
        if (job.state == IPP_JSTATE_COMPLETED) {
            const QString file = outputFile(job.id, title);
            if (!file.isEmpty())
                return file;
        }
        QTest::qWait(200);
    }
    return QString();
}

} // namespace

class PayslipPrintingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printGoesToTheDefaultPrinterAsOneA4Page();
    void copiesSetToTwoStayForTheRun();

private:
    void start();
    // Prints from the preview of the current payslip as a job of this title; `setup` runs on
    // the printer setup first.
    void printFromPreview(
        const QString& title, const std::function<void(PrinterSetup&)>& setup = {});

    QString m_queue;
    std::unique_ptr<fixture::Program> m_program;
};

void PayslipPrintingTest::initTestCase()
{
    if (!pdftext::available())
        QFAIL("poppler-utils is not installed (scripts/setup installs it)");
    const QStringList queues = pdfQueues();
    if (queues.isEmpty()) {
        const QString reason = qEnvironmentVariable("PELMORA_NO_CUPS");
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("cupsd cannot run here: ") + reason));
        QFAIL("No CUPS PDF queue is reachable: scripts/test starts cupsd and adds the queue "
              "PelmoraPDF (cups-pdf)");
    }
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // Print to the default printer when it is a PDF queue; never to a real one.
    m_queue = queues.contains(defaultPrinter) ? defaultPrinter : queues.first();
}

void PayslipPrintingTest::init()
{
    m_program = std::make_unique<fixture::Program>();
    addEmployee(m_program->database, QStringLiteral("A001"), QStringLiteral("王小明"));
    addSalary(m_program->database, QStringLiteral("S1"), QStringLiteral("A001"), 1000);
}

void PayslipPrintingTest::start()
{
    QVERIFY(m_program->start());
    salaryNumberEdit()->setText(QStringLiteral("S1"));
}

void PayslipPrintingTest::cleanup()
{
    m_program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PayslipPrintingTest::printFromPreview(
    const QString& title, const std::function<void(PrinterSetup&)>& setup)
{
    BoxRecorder boxes;
    QVERIFY(print([&] {
        PreviewWindow* window = Repost1->QuickRep1->previewWindow();
        QPrinter* printer = Repost1->QuickRep1->printer();
        QVERIFY(printer);
        if (printer->printerName() != m_queue || setup) {
            PrinterSetup dialog(Repost1->QuickRep1, printer, window);
            dialog.printers()->setCurrentText(m_queue);
            if (setup)
                setup(dialog);
            dialog.accept();
        }
        // The job's title is what tells this job from any other on the machine.
        printer->setDocName(title);
        window->action(QStringLiteral("print"))->trigger();
    }));
    QVERIFY2(boxes.boxes().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
}

void PayslipPrintingTest::printGoesToTheDefaultPrinterAsOneA4Page()
{
    start();
    const QString job
        = printedJob(m_queue, [this](const QString& title) { printFromPreview(title); });
    QVERIFY2(!job.isEmpty(), "the CUPS job did not come out of the PDF queue within a minute");

    const QList<QSizeF> pages = pdftext::pageSizes(job);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(qAbs(pages.first().width() - 210) < 1 && qAbs(pages.first().height() - 297) < 1,
        qPrintable(
            QStringLiteral("%1 x %2 mm").arg(pages.first().width()).arg(pages.first().height())));

    // The payslip where the report put it: the outer frame's corner 10 mm + 4, 44 px from the
    // paper's corner, nothing in the margins.
    const QImage page = pdftext::picture(job, 254);
    auto dark = [&](double xMm, double yMm) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = int(xMm * 10) + dx, y = int(yMm * 10) + dy;
                if (page.valid(x, y) && qGray(page.pixel(x, y)) < 140)
                    return true;
            }
        return false;
    };
    const double mm = 25.4 / 96;
    QVERIFY(dark(10 + 4 * mm, 10 + 150 * mm)); // left edge of the outer frame
    QVERIFY(dark(10 + 713 * mm, 10 + 150 * mm)); // its right edge
    QVERIFY(!dark(10, 10 + 150 * mm));
    QVERIFY(!dark(5, 150));
}

void PayslipPrintingTest::copiesSetToTwoStayForTheRun()
{
    // cups-pdf writes every copy as a page of the job's file.
    auto pagesOfNextJob = [this](const std::function<void(PrinterSetup&)>& setup) {
        const QString job
            = printedJob(m_queue, [&](const QString& title) { printFromPreview(title, setup); });
        return job.isEmpty() ? -1 : int(pdftext::pageSizes(job).size());
    };
    start();
    QCOMPARE(pagesOfNextJob([](PrinterSetup& dialog) { dialog.copies()->setValue(2); }), 2);
    // The next print of the run, with no setup: two copies still.
    QCOMPARE(pagesOfNextJob({}), 2);
    QCOMPARE(Repost1->QuickRep1->printer()->copyCount(), 2);

    // A new run starts from the layout's one copy.
    start();
    QCOMPARE(pagesOfNextJob({}), 1);
}

QTEST_MAIN(PayslipPrintingTest)
#include "tst_PayslipPrinting.moc"
