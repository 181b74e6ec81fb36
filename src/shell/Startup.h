#pragma once

namespace platform::forms {
class Application;
}

// The start-up routine: sets up the application, creates the six forms, runs the message loop
// until the main form is closed and destroys the forms. Needs a QApplication; returns the
// process's exit code (1 when a form could not be created).
int runPelmora();

// The steps of runPelmora, for tests.
// Names, icon, fonts, the records the layouts name and the title "Pelmora", before any form
// exists.
void setUpPelmora(platform::forms::Application& application);
// Creates the forms in their fixed order. On failure the form variable of the form that
// could not be created is cleared, the error is reported in a message box, the forms already
// made are destroyed and false is returned.
bool createPelmoraForms(platform::forms::Application& application);
