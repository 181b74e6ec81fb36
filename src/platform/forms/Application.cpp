/*
 * Keeps a pointer to the current Application and owns the forms made through createForm. adopt
 * loads a new form's layout. If loading fails, it clears the caller's variable, deletes the form
 * and rethrows. If it succeeds, the form and its clearer are stored at the same index, so
 * destroyForms can pop both lists in step, newest first.
 */
#include "platform/forms/Application.h"

#include "platform/Error.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"

#include <QApplication>

namespace platform::forms {

namespace {
Application* g_current = nullptr;
}

Application::Application(QObject* parent)
    : QObject(parent)
{
    // The most recently constructed Application becomes current.
    g_current = this;
}

Application::~Application()
{
    destroyForms();
    // Reset only while still current, so a later Application is not unset.
    if (g_current == this)
        g_current = nullptr;
}

Application* Application::current()
{
    return g_current;
}

void Application::adopt(Form* form, std::function<void()> clearVariable)
{
    try {
        LayoutLoader().load(form);
    } catch (...) {
        // Cleared before the delete so the variable never points at a freed form.
        clearVariable();
        delete form;
        throw;
    }
    m_forms.append(form);
    m_clearVariables.append(std::move(clearVariable));
}

int Application::run()
{
    Form* main = mainForm();
    if (!main)
        throw Error(QStringLiteral("The application has no main form"));
    main->Show();
    return QApplication::exec();
}

void Application::terminate()
{
    // Posted, so that the handler which closed the main form finishes first.
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void Application::destroyForms()
{
    while (!m_forms.isEmpty()) {
        Form* form = m_forms.takeLast();
        // The variable is cleared before its form is deleted.
        m_clearVariables.takeLast()();
        delete form;
    }
}

} // namespace platform::forms
