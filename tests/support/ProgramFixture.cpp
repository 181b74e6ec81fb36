#include "support/ProgramFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "shell/Startup.h"

#include <QTest>

namespace fixture {

Program::Program()
{
    // The stored positions are pixels at 96 dpi, whatever the test machine's screen says.
    platform::forms::LayoutLoader::setLogicalDpi(96);
}

Program::~Program()
{
    application.reset();
    platform::forms::LayoutLoader::setLogicalDpi(0);
}

bool Program::start(const QStringList& statements)
{
    for (const QString& statement : statements)
        database.exec(statement);
    application.reset(); // a second start is a new run: the old forms go first
    application = std::make_unique<platform::forms::Application>();
    setUpPelmora(*application);
    return createPelmoraForms(*application);
}

bool Program::show(QWidget* form)
{
    auto* shown = qobject_cast<platform::forms::Form*>(form);
    if (shown)
        shown->Show();
    else
        form->show();
    return QTest::qWaitForWindowActive(form);
}

} // namespace fixture
