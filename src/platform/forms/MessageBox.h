#pragma once

#include <QList>
#include <QString>

#include <exception>

namespace platform::forms {

enum class BoxKind {
    Error, // error icon, OK: what the platform shows for an exception
    Plain, // no icon, OK: the program's own short notices
    Question, // question icon, Yes and No
    Confirmation, // question icon, OK and Cancel: the platform's own confirmations
};

enum class BoxAnswer { Ok, Yes, No, Cancel };

struct Box {
    BoxKind kind = BoxKind::Plain;
    QString caption;
    QString text;
};

// The text the error box shows for a message: a full stop is appended only when the last
// character sorts after "." in the byte order of the program's code page, so messages that
// already end in punctuation, a quote, a bracket or a blank are left as they are.
QString withFullStop(const QString& message);

// The one way the program puts up a modal box. Normally a real QMessageBox; while a
// BoxRecorder exists the box is recorded instead and answered from the recorder.
BoxAnswer showBox(const Box& box);

// Error box for a message / for an exception, captioned with the application title.
void showErrorBox(const QString& message);
void showException(const std::exception& error);
// Plain message box captioned with the application title.
void showMessageBox(const QString& text);
// Confirmation box (OK and Cancel) captioned with the application title; true on OK.
bool confirm(const QString& question);

// Test seam: records every box in the order shown, instead of showing it. Questions and
// confirmations take the next primed answer (No, or Cancel, when none is primed). Recorders nest;
// the newest one records.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void primeAnswer(BoxAnswer answer) { m_answers.append(answer); }
    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private:
    friend BoxAnswer showBox(const Box& box);
    BoxAnswer record(const Box& box);

    QList<Box> m_boxes;
    QList<BoxAnswer> m_answers;
    BoxRecorder* m_previous = nullptr;
};

} // namespace platform::forms
