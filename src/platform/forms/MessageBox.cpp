/*
 * Puts up the program's modal boxes. Every helper builds a Box and passes it to showBox, which
 * hands it to the newest BoxRecorder when one exists and otherwise runs a QMessageBox and maps the
 * pressed button to a BoxAnswer. Recorders form a stack through g_recorder and each one's
 * m_previous.
 */
#include "platform/forms/MessageBox.h"

#include "platform/Error.h"
#include "platform/forms/Application.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

namespace platform::forms {

namespace {
// The newest live recorder, or null when boxes are really shown.
BoxRecorder* g_recorder = nullptr;

QString caption()
{
    // The application title when an Application exists, otherwise Qt's application name.
    if (Application* app = Application::current())
        return app->title();
    return QGuiApplication::applicationName();
}
}

QString withFullStop(const QString& message)
{
    if (message.isEmpty())
        return message;
    // '!' and ')' sort before '.', so "Done!" is kept; "Cannot open" ends in 'n', after '.', and
    // becomes "Cannot open."; a final digit also gets the stop, and a final '.' is not greater, so
    // it stays single.
    const QChar last = message.back();
    // Outside ASCII every character is double-byte in the code page (or becomes its "?"),
    // and both sort after ".", so comparing the UTF-16 unit gives the same answer.
    if (last.unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

BoxAnswer showBox(const Box& box)
{
    // The recorder is checked first, so while one exists no dialog is ever built.
    if (g_recorder)
        return g_recorder->record(box);

    QMessageBox dialog;
    dialog.setWindowTitle(box.caption);
    dialog.setText(box.text);
    // Plain text, so a message containing markup is shown as typed.
    dialog.setTextFormat(Qt::PlainText);
    switch (box.kind) {
    case BoxKind::Error:
        dialog.setIcon(QMessageBox::Critical);
        dialog.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Plain:
        dialog.setIcon(QMessageBox::NoIcon);
        dialog.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Question:
        dialog.setIcon(QMessageBox::Question);
        dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case BoxKind::Confirmation:
        dialog.setIcon(QMessageBox::Question);
        dialog.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // exec() gives the standard button pressed (Escape presses the box's escape button).
    switch (dialog.exec()) {
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    default:
        // Closed without a button: the cautious answer.
        if (box.kind == BoxKind::Question)
            return BoxAnswer::No;
        return box.kind == BoxKind::Confirmation ? BoxAnswer::Cancel : BoxAnswer::Ok;
    }
}

void showErrorBox(const QString& message)
{
    showBox({ BoxKind::Error, caption(), withFullStop(message) });
}

void showException(const std::exception& error)
{
    showErrorBox(QString::fromUtf8(error.what()));
}

void showMessageBox(const QString& text)
{
    showBox({ BoxKind::Plain, caption(), text });
}

bool confirm(const QString& question)
{
    return showBox({ BoxKind::Confirmation, caption(), question }) == BoxAnswer::Ok;
}

BoxRecorder::BoxRecorder()
    : m_previous(g_recorder)
{
    g_recorder = this;
}

BoxRecorder::~BoxRecorder()
{
    // Each recorder puts back the one before it, so recorders must end in reverse order of
    // creation, as scoped ones do.
    g_recorder = m_previous;
}

QStringList BoxRecorder::texts() const
{
    QStringList result;
    for (const Box& box : m_boxes)
        result.append(box.text);
    return result;
}

BoxAnswer BoxRecorder::record(const Box& box)
{
    m_boxes.append(box);
    // Notices are answered OK without using up a primed answer; primed answers go to questions and
    // confirmations first in, first out, whichever kind they were primed for.
    if (box.kind != BoxKind::Question && box.kind != BoxKind::Confirmation)
        return BoxAnswer::Ok;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return box.kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Cancel;
}

} // namespace platform::forms
