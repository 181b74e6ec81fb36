#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace platform::forms {

class Form;

// The application object: the title, the forms it owns in creation order, the main form (the
// first one created) and the message loop. One exists at a time.
class Application : public QObject {
    Q_OBJECT

public:
    explicit Application(QObject* parent = nullptr);
    // Destroys the forms still owned, newest first.
    ~Application() override;

    static Application* current();

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Creates a form of class T: sets the form variable as soon as the object exists, loads
    // the layout named after the class in capitals, runs its form-create event. When the
    // form cannot be created the variable is cleared and platform::Error is thrown.
    template <class T> T* createForm(T*& variable)
    {
        auto* form = new T;
        variable = form;
        adopt(form, [&variable] { variable = nullptr; });
        return form;
    }

    const QList<Form*>& forms() const { return m_forms; }
    Form* mainForm() const { return m_forms.isEmpty() ? nullptr : m_forms.first(); }

    // Shows the main form and runs the message loop until terminate(); returns the exit code.
    int run();
    // Posts the quit request; the loop ends when it takes it.
    void terminate();
    // End of the program: the forms are destroyed in the reverse order of their creation.
    void destroyForms();

private:
    void adopt(Form* form, std::function<void()> clearVariable);

    QString m_title;
    QList<Form*> m_forms;
    QList<std::function<void()>> m_clearVariables;
};

} // namespace platform::forms
