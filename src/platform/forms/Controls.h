#pragma once

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform::forms {

// Push button. Emits Click when pressed by the mouse, by Space, or by Enter with no
// Shift, Ctrl or Alt held; the arrow keys move the focus along the form's tab order
// (Right and Down forward, Left and Up back).
class Button : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QFont Font READ font WRITE setFont)

public:
    explicit Button(QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Text label. With AutoSize (the default) it takes the size of its text; unless Transparent
// it is drawn opaque on its Color (the form colour by default), over whatever lies beneath.
class Label : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("GraphicControl", "true")
    Q_PROPERTY(QString Caption READ text WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setLabelFont)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    // The control it labels: its mnemonic focuses it, and it gives that control its
    // accessible name.
    Q_PROPERTY(QWidget* FocusControl READ buddy WRITE setBuddy)

public:
    explicit Label(QWidget* parent = nullptr);

    void setCaption(const QString& text);
    void setLabelFont(const QFont& font);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool transparent() const { return !autoFillBackground(); }
    void setTransparent(bool on) { setAutoFillBackground(!on); }
    QColor color() const { return palette().color(QPalette::Window); }
    void setColor(const QColor& color);

private:
    void fit();

    bool m_autoSize = true;
};

// Group box: a frame with a caption around controls placed relative to its top-left corner.
// Not a tab stop itself; its controls follow it in the form's tab order.
class GroupBox : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit GroupBox(QWidget* parent = nullptr);

    QColor color() const { return palette().color(QPalette::Window); }
    // Any colour other than the form's is painted over the whole box.
    void setColor(const QColor& color);
};

// Plain single-line edit.
class Edit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    // The input method the layout asks for; Qt picks the input method itself.
    Q_PROPERTY(QString ImeName MEMBER m_imeName)

public:
    explicit Edit(QWidget* parent = nullptr);

signals:
    // Every typed character, before the edit handles it; set Key to 0 to swallow it.
    void KeyPress(char& Key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_imeName;
};

} // namespace platform::forms
