#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace platform::forms {

// The base of every form of the program. A form is created hidden from its stored layout
// (LayoutLoader) and then only shown, hidden and closed.
class Form : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    // Off for a form whose layout must keep its stored pixels whatever the screen.
    Q_PROPERTY(bool Scaled READ scaled WRITE setScaled)

public:
    explicit Form(QWidget* parent = nullptr);
    // Closes the form's open tables and queries without posting, then destroys its controls
    // and components.
    ~Form() override;

    // Makes the form visible, brings it to the front and activates it; the control that had
    // the focus when it was last hidden gets it again, the first time the first tab stop.
    void Show();
    // Hiding a hidden form does nothing.
    void Hide();
    // On the main form ends the program; on any other form hides it. Nobody is asked.
    void Close();

    QColor color() const;
    void setColor(const QColor& color);
    bool scaled() const { return m_scaled; }
    void setScaled(bool on) { m_scaled = on; }

    // The stored position and size of the outer frame. The window's client size follows
    // from it once the window manager has put a frame around the window.
    void setStoredGeometry(const QRect& outer);
    QRect storedGeometry() const { return m_outer; }

    // Depth-first over the controls that carry a tab order (see TabOrder.h).
    QList<QWidget*> tabOrderList() const;
    // Moves the focus from `from` (or the control holding it) to the next tab stop,
    // or the previous one; wraps at both ends. Returns false when nowhere else to go.
    bool selectNext(QWidget* from, bool forward);
    QWidget* firstTabStop() const;

    bool isMainForm() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitFrame();

    QRect m_outer;
    bool m_frameFitted = false;
    bool m_scaled = true;
    QPointer<QWidget> m_lastFocus;
};

} // namespace platform::forms
