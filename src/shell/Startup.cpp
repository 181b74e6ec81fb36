#include "shell/Startup.h"

#include "common/Records.h"
#include "employees/TUser_p.h"
#include "employees/Tqeluser.h"
#include "payroll/TQel_p.h"
#include "payslip/Repost1_p.h"
#include "platform/Error.h"
#include "platform/forms/Application.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TerminationWatcher.h"
#include "shell/TDate_p.h"
#include "shell/TMain_p.h"

#include <QApplication>
#include <QIcon>

#include <memory>

using platform::forms::Application;

void setUpPelmora(Application& application)
{
    // The taskbar entry reads the application name. The display name stays unset, or Qt would
    // append it to every form's own caption.
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
    // The version record: file and product version 1.0.0.0, company Pelmora.
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/MAINICON.png")));
    // Closing the employee or payroll form only hides it, even when no window is left.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::forms::registerFontSubstitutes();
    // The layouts' tables and queries name the records they declare.
    registerRecords();
    application.setTitle(QStringLiteral("Pelmora"));
}

bool createPelmoraForms(Application& application)
{
    try {
        application.createForm(tMain);
        application.createForm(TUser);
        application.createForm(TQel);
        application.createForm(qeluser1);
        application.createForm(TDate);
        application.createForm(Repost1);
        return true;
    } catch (const std::exception& error) {
        platform::forms::showBox({ platform::forms::BoxKind::Error, application.title(),
            QStringLiteral("The program cannot start: %1")
                .arg(platform::forms::withFullStop(QString::fromUtf8(error.what()))) });
        application.destroyForms();
        return false;
    }
}

int runPelmora()
{
    Application application;
    setUpPelmora(application);
    if (!createPelmoraForms(application))
        return 1;

    // Ending the session or a signal closes the main form, as its close box would.
    std::unique_ptr<platform::forms::TerminationWatcher> watcher;
    try {
        watcher = std::make_unique<platform::forms::TerminationWatcher>();
        QObject::connect(watcher.get(), &platform::forms::TerminationWatcher::terminationRequested,
            &application, [&application] {
                if (tMain)
                    tMain->Close();
                else
                    application.terminate();
            });
    } catch (const platform::Error&) {
        // Another watcher is already listening (a test harness); it speaks for us.
    }

    const int exitCode = application.run();
    application.destroyForms();
    return exitCode;
}
