#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace fixture {

// The real boxes the program shows, answered as a clerk answers them: each box's text is
// recorded, then one of its buttons is clicked with the mouse, the next primed one or OK. A real
// box takes the focus from the form's window and leaves the mouse buttons released, which a
// recorder standing in for the box never does; faults in what a view does around a box show
// only so. Once the box has gone, the window it stood over is made active again, as the
// desktop's window manager does (the offscreen platform has none), after the program has
// finished with the answer.
class AnsweredBoxes : public QObject {
public:
    AnsweredBoxes()
        : m_window(QApplication::activeWindow())
    {
        connect(&m_timer, &QTimer::timeout, this, &AnsweredBoxes::answer);
        m_timer.start(1);
    }

    void prime(QMessageBox::StandardButton button) { m_answers.append(button); }
    const QStringList& texts() const { return m_texts; }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (QWidget* window = QApplication::activeWindow())
                m_window = window;
            else if (m_window && m_window->isVisible())
                m_window->activateWindow();
            return;
        }
        if (!box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        m_texts << box->text();
        const QMessageBox::StandardButton which
            = m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        QAbstractButton* button = box->button(which);
        if (!button) {
            m_texts << QStringLiteral("(no such button)");
            box->reject();
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_answers;
    QStringList m_texts;
    QPointer<QMessageBox> m_answered;
    QPointer<QWidget> m_window; // active before the box
};

} // namespace fixture
