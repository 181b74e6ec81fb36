#include "platform/forms/FieldInput.h"

#include "platform/data/CodePage.h"
#include "platform/forms/GuardedCall.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace platform::forms {

namespace {

bool endsLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    qsizetype n = 0;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

qsizetype commonSuffix(QStringView a, QStringView b, qsizetype limit)
{
    qsizetype n = 0;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

} // namespace

QString oneLineInput(const QString& incoming)
{
    QString kept;
    kept.reserve(incoming.size());
    for (const QChar c : incoming) {
        if (endsLine(c))
            break;
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    return kept;
}

bool isCharacterKey(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool leavesField(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason
        && event->reason() != Qt::PopupFocusReason;
}

bool lostToClick(const QFocusEvent* event)
{
    return event->reason() == Qt::MouseFocusReason
        || QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool changesText(const QKeyEvent* event)
{
    for (const QKeySequence::StandardKey key :
        { QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
            QKeySequence::Delete, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
            QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
            QKeySequence::Backspace })
        if (event->matches(key))
            return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    return isCharacterKey(event);
}

namespace {

// Runs a call when the event loop it was asked from has control again: past the event under
// way, and past any box shown meanwhile, whose own loop does not count. A deferred delete is
// delivered just so, which is what this rides on.
class WhenBack : public QObject {
public:
    WhenBack(QObject* context, std::function<void()> call)
        : m_context(context)
        , m_call(std::move(call))
    {
        deleteLater();
    }
    // An exception must not leave a destructor, where it would end the program.
    ~WhenBack() override
    {
        if (m_context)
            runGuarded(m_call);
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

// Eats the mouse press still being delivered to a control of `form`, then goes.
class ClickEater : public QObject {
public:
    explicit ClickEater(QWidget* form)
        : m_form(form)
    {
        QCoreApplication::instance()->installEventFilter(this);
        deleteLater(); // once the press has been delivered, as WhenBack
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_form || widget->window() != m_form)
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        return true;
    }

private:
    QPointer<QWidget> m_form;
};

} // namespace

void keepRefusedText(QLineEdit* editor, bool byClick)
{
    if (byClick)
        new ClickEater(editor->window());
    editor->selectAll();
    new WhenBack(editor, [editor] {
        editor->setFocus(Qt::OtherFocusReason);
        editor->selectAll();
    });
}

FieldInputValidator::FieldInputValidator(QLineEdit* editor, std::function<int()> byteSize)
    : QValidator(editor)
    , m_editor(editor)
    , m_byteSize(std::move(byteSize))
    , m_before(editor->text())
{
}

QValidator::State FieldInputValidator::validate(QString& text, int& position) const
{
    const QString before = m_before;
    m_before = text;
    // The editor's undo history is cleared whenever the program sets its text.
    if (text == before || !m_editor->isModified())
        return Acceptable;

    // The change replaced a stretch of the text before with what came in, and the caret stands
    // at the end of what came in. Should it not, the longest common ends mark the stretch.
    qsizetype tail = text.size() - position;
    if (position < 0 || position > text.size() || tail > before.size()
        || !before.endsWith(QStringView(text).mid(position)))
        tail = commonSuffix(
            before, text, std::min(before.size(), text.size()) - commonPrefix(before, text));
    const qsizetype start
        = commonPrefix(QStringView(before).chopped(tail), QStringView(text).chopped(tail));
    const QString head = text.left(start);
    const QString rest = text.right(tail);
    const QString came = text.mid(start, text.size() - tail - start);

    QString kept = oneLineInput(came);
    const int bytes = m_byteSize ? m_byteSize() : -1;
    if (bytes >= 0)
        kept = data::truncateToCp950Bytes(
            kept, std::max(0, bytes - data::cp950ByteLength(head) - data::cp950ByteLength(rest)));
    if (kept == came)
        return Acceptable;
    const QString taken = head + kept + rest;
    if (taken == before) {
        // Nothing of it is taken: the editor undoes the change.
        m_before = before;
        return Invalid;
    }
    text = taken;
    position = int(start + kept.size());
    m_before = taken;
    return Acceptable;
}

} // namespace platform::forms
