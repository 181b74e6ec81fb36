// Builds an employee table of 2,000 and one of 200,000 rows in a temporary folder and prints,
// for each size and as ratios of the large size to the small one:
//  - opening the employee form's table and showing the form (expected to grow with the rows);
//  - scrolling the grid one page and repainting it (expected flat);
//  - a search through the form's search button (expected flat);
// and, at the large size, the table's open against a bare sqlite3_step loop over the same rows
// and columns. Run with QT_QPA_PLATFORM=offscreen.

#include "employees/TUser_p.h"
#include "platform/forms/Application.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"
#include "shell/Startup.h"

#include "BareRead.h"
#include "PayrollDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace platform::forms;

namespace {

// The baseline: every row and column the employee table reads, stepped through bare.
double bareRead(const QString& path)
{
    const bench::BareRead b = bench::bareRead(path,
        { "SELECT rowid, u_sn, u_name, u_number, u_title, u_lv, u_class, u_indate, u_add1, "
          "u_add2, u_add3 FROM t_user" },
        bench::TimeOpen::No);
    if (b.rawBytes == 0)
        std::printf("(nothing read)\n");
    return b.ms;
}

struct Figures {
    double showForm = 0; // create the form (its table opens), show and paint it
    double open = 0; // the table's open alone
    double bare = 0; // the bare read
    double page = 0; // one page of scrolling and repainting, averaged
    double firstSearch = 0; // the first search, which builds the order of u_number
    double search = 0; // one later search, averaged
    double locate = 0; // the dataset's part of it
};

double ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

Figures measure(int employees)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("borvoqel.mdb"));
    bench::PayrollShape shape;
    shape.employees = employees;
    shape.numberDigits = 6;
    shape.shuffledNumbers = true; // so the search's order is not the browsing order
    shape.grade = "三等";
    shape.department = "二級";
    bench::generatePayroll(path, shape);
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(folder.path());

    Figures f;
    f.bare = bareRead(path);
    BoxRecorder boxes; // a failure shows as a recorded box, never a modal one
    {
        Application application;
        setUpPelmora(application);
        QElapsedTimer timer;
        timer.start();
        application.createForm(TUser);
        TUser->Show();
        TUser->repaint();
        QCoreApplication::processEvents();
        f.showForm = ms(timer);

        TUser->ADOTable1->close();
        timer.start();
        TUser->ADOTable1->open();
        f.open = ms(timer);
        QCoreApplication::processEvents();

        DbGrid* grid = TUser->DBGrid1;
        QScrollBar* bar = grid->verticalScrollBar();
        // Each figure is the best of five rounds: the machine may be busy with other work.
        const int rounds = 5;
        const int pages = 100;
        bar->setValue(bar->maximum() / 2);
        grid->viewport()->repaint();
        f.page = 1e300;
        for (int round = 0; round < rounds; ++round) {
            timer.start();
            for (int i = 0; i < pages; ++i) {
                bar->setValue(bar->value() + (i % 2 ? -bar->pageStep() : bar->pageStep()));
                grid->viewport()->repaint();
            }
            f.page = std::min(f.page, ms(timer) / pages);
        }

        timer.start();
        TUser->Edit1->setText(QStringLiteral("E%1").arg(employees / 3, 6, 10, QLatin1Char('0')));
        TUser->Button7->click();
        grid->viewport()->repaint();
        f.firstSearch = ms(timer);

        const int searches = 50;
        f.search = f.locate = 1e300;
        for (int round = 0; round < rounds; ++round) {
            timer.start();
            for (int i = 0; i < searches; ++i) {
                const int n = int((qint64(i + 1) * employees) / (searches + 1));
                TUser->Edit1->setText(QStringLiteral("E%1").arg(n, 6, 10, QLatin1Char('0')));
                TUser->Button7->click();
                grid->viewport()->repaint();
            }
            f.search = std::min(f.search, ms(timer) / searches);
            timer.start();
            for (int i = 0; i < searches; ++i) {
                const int n = int((qint64(i + 1) * employees) / (searches + 1));
                TUser->ADOTable1->locate(QStringLiteral("u_number"),
                    QStringLiteral("E%1").arg(n, 6, 10, QLatin1Char('0')));
            }
            f.locate = std::min(f.locate, ms(timer) / searches);
        }
        if (!boxes.texts().isEmpty())
            std::printf("boxes: %s\n", qPrintable(boxes.texts().join(QLatin1String(" | "))));
        application.destroyForms();
    }
    QDir::setCurrent(oldCwd);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LayoutLoader::setLogicalDpi(96);
    const int small = 2000, large = 200000;
    const Figures a = measure(small);
    const Figures b = measure(large);
    std::printf("%-40s %12s %12s %8s\n", "figure (ms)", "2,000", "200,000", "ratio");
    const auto line = [](const char* name, double x, double y, const char* target) {
        std::printf("%-40s %12.3f %12.3f %7.2fx  %s\n", name, x, y, y / x, target);
    };
    line("open the table and show the form", a.showForm, b.showForm, "(linear in rows)");
    line("open the table alone", a.open, b.open, "(linear in rows)");
    line("scroll the grid one page and repaint", a.page, b.page, "(target <= 1.2x)");
    line("first search (builds the number order)", a.firstSearch, b.firstSearch, "(linear once)");
    line("later search through the search button", a.search, b.search, "(target <= 1.2x)");
    line("the search's locate alone", a.locate, b.locate, "");
    std::printf("table open against a bare sqlite3_step loop at 200,000 rows: %.1f ms / %.1f ms = "
                "%.2fx (target <= 2x)\n",
        b.open, b.bare, b.open / b.bare);
    return 0;
}
