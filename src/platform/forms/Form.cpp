#include "platform/forms/Form.h"

#include "platform/data/Dataset.h"
#include "platform/forms/Application.h"
#include "platform/forms/TabOrder.h"

#include <QCloseEvent>
#include <QPalette>

namespace platform::forms {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

Form::~Form()
{
    // Before any control or component goes: a pending edit or insert is dropped, never
    // posted, and no data event reaches a form that is half destroyed.
    for (data::Dataset* dataset : findChildren<data::Dataset*>())
        dataset->close();
}

void Form::Show()
{
    const bool wasVisible = isVisible();
    show();
    raise();
    activateWindow();
    if (wasVisible && focusWidget())
        return;
    QWidget* target = m_lastFocus;
    if (!target || !target->isEnabled() || !target->isVisibleTo(this))
        target = firstTabStop();
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::Hide()
{
    if (isVisible())
        hide();
}

void Form::Close()
{
    close();
}

QColor Form::color() const
{
    return palette().color(QPalette::Window);
}

void Form::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void Form::setStoredGeometry(const QRect& outer)
{
    m_outer = outer;
    m_frameFitted = false;
    move(outer.topLeft());
    resize(outer.size());
    fitFrame();
}

void Form::fitFrame()
{
    if (m_frameFitted || m_outer.isNull() || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    // Until the window manager has framed the window (or when there is none) the frame has
    // no size; try again on the next move or resize.
    if (frame.isNull())
        return;
    m_frameFitted = true;
    resize(m_outer.size() - frame);
    move(m_outer.topLeft());
}

QList<QWidget*> Form::tabOrderList() const
{
    return forms::tabOrderList(this);
}

QWidget* Form::firstTabStop() const
{
    return nextTabStop(this, tabOrderList(), nullptr, true);
}

bool Form::selectNext(QWidget* from, bool forward)
{
    const QList<QWidget*> list = tabOrderList();
    if (!from)
        from = focusWidget();
    // The focus may sit inside a composite control (a calendar's day table, say).
    while (from && from != this && !list.contains(from))
        from = from->parentWidget();
    QWidget* next = nextTabStop(this, list, from == this ? nullptr : from, forward);
    if (!next)
        return false;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool Form::isMainForm() const
{
    const Application* app = Application::current();
    return app && app->mainForm() == this;
}

bool Form::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        fitFrame();
        break;
    default:
        break;
    }
    return result;
}

void Form::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (isMainForm())
        Application::current()->terminate();
}

void Form::hideEvent(QHideEvent* event)
{
    if (QWidget* focus = focusWidget())
        m_lastFocus = focus;
    QWidget::hideEvent(event);
}

bool Form::focusNextPrevChild(bool next)
{
    if (tabOrderList().isEmpty())
        return QWidget::focusNextPrevChild(next);
    // With nowhere else to go the focus stays where it is; Tab is handled either way.
    selectNext(nullptr, next);
    return true;
}

} // namespace platform::forms
