#pragma once

// The program as it starts, over a database of its own schema in a temporary folder, with its
// boxes recorded: for tests that drive the real forms as the clerk does.

#include "support/DataFixture.h"

#include "platform/forms/Application.h"
#include "platform/forms/MessageBox.h"

#include <QStringList>
#include <memory>

class QWidget;

namespace fixture {

class Program {
public:
    Program();
    // The forms go before the box recorder and the database.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs the statements on the database, then sets the program up and creates its forms as
    // start-up does; false when a form could not be created.
    bool start(const QStringList& statements = {});
    // Shows a form and waits until it is the active window.
    static bool show(QWidget* form);

    Database database;
    platform::forms::BoxRecorder boxes;
    std::unique_ptr<platform::forms::Application> application;
};

} // namespace fixture
