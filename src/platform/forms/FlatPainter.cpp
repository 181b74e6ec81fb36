/*
 * Gives a form a flat look for its push buttons, line edits and group boxes. FlatStyle is a proxy
 * over the application's current style: it repaints the button panel, the line-edit panel and the
 * frames with one-pixel outlines and palette fills, and passes everything else to the base style.
 * FlatPainter hands that style to qualifying widgets of its parent form. apply() runs only once
 * the form is both loaded and Active, and it also watches the form and its plain containers so
 * that widgets polished later are caught. restore() removes every filter and style the painter
 * set, and the destructor calls it.
 */
#include "platform/forms/FlatPainter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

#include <string>
#include <unordered_map>

namespace platform::forms {

namespace {

// Flat look: one-pixel borders and plain fills from the palette, no bevels or gradients.
class FlatStyle : public QProxyStyle {
public:
    // The base key is the name of the application's current style, so anything not overridden
    // below looks the same as in the rest of the program.
    explicit FlatStyle(const QString& baseKey)
        : QProxyStyle(baseKey)
    {
    }

    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        // Without WA_Hover a button never gets State_MouseOver or a repaint on enter and leave, so
        // the hot fill would never show.
        if (qobject_cast<QPushButton*>(widget))
            widget->setAttribute(Qt::WA_Hover);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        const QPalette& pal = option->palette;
        // Shrunk by one on the right and bottom so the one-pixel outline lands inside the option
        // rect: for an 80×24 button the box is 79×23, and the outline covers pixels 0–79 by 0–23.
        const QRect box = option->rect.adjusted(0, 0, -1, -1);
        switch (element) {
        case PE_PanelButtonCommand: {
            // Down covers both pressed and checked (a toggled button); hot counts keyboard focus
            // as well as the mouse, so the focused button shows the same highlight as a hovered
            // one.
            const bool down = option->state & (State_Sunken | State_On);
            const bool hot = option->state & (State_MouseOver | State_HasFocus);
            const bool enabled = option->state & State_Enabled;
            QColor fill = pal.color(QPalette::Button);
            // A disabled button always keeps the plain Button fill and Mid outline. Pressed uses
            // lighter(160), which gives a deeper tint than hover's lighter(185).
            if (enabled && down)
                fill = pal.color(QPalette::Highlight).lighter(160);
            else if (enabled && hot)
                fill = pal.color(QPalette::Highlight).lighter(185);
            painter->save();
            painter->fillRect(option->rect, fill);
            painter->setPen(enabled && (down || hot) ? pal.color(QPalette::Highlight)
                                                     : pal.color(QPalette::Mid));
            painter->drawRect(box);
            painter->restore();
            return;
        }
        case PE_PanelLineEdit: {
            painter->save();
            // A disabled line edit takes the Window brush instead of Base, so it reads as not
            // editable.
            painter->fillRect(option->rect,
                pal.brush(option->state & State_Enabled ? QPalette::Base : QPalette::Window));
            // The outline is drawn only when the frame option reports a line width, so a line edit
            // without a frame gets the fill alone.
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
                frame && frame->lineWidth > 0) {
                painter->setPen(option->state & State_HasFocus ? pal.color(QPalette::Highlight)
                                                               : pal.color(QPalette::Mid));
                painter->drawRect(box);
            }
            painter->restore();
            return;
        }
        // Plain Mid outlines, with no focus colour; the focus highlight is drawn only by the
        // line-edit panel above.
        case PE_FrameLineEdit:
        case PE_FrameGroupBox:
            painter->save();
            painter->setPen(pal.color(QPalette::Mid));
            painter->drawRect(box);
            painter->restore();
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        // The bevel is replaced by the flat panel, so the base style's raised bevel never paints.
        if (element == CE_PushButtonBevel) {
            drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(
        PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        // Zero shift keeps a pressed button's label from moving.
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

bool isKindToFlatten(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QGroupBox*>(widget);
}

// A control of the form sits on the form itself or in plain containers (group boxes,
// panels). Anything inside a composite control (the grid's cell editor, a calendar's
// year box) belongs to that control and keeps its look.
bool isContainer(const QWidget* widget)
{
    // The exact meta object is compared, not inheritance: a QLabel derives from QFrame but is not
    // a container, and neither is a spin box or any other QWidget subclass.
    const QMetaObject* kind = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) || kind == &QWidget::staticMetaObject
        || kind == &QFrame::staticMetaObject;
}

bool standsOnForm(const QWidget* widget, const QWidget* form)
{
    // Walks the parents up to the form; the first parent that is not a plain container refuses. A
    // line edit in a group box on the form passes; the editor inside a spin box stops at the spin
    // box.
    for (const QWidget* up = widget->parentWidget(); up && up != form; up = up->parentWidget()) {
        if (!isContainer(up))
            return false;
    }
    return true;
}

} // namespace

FlatPainter::FlatPainter(QObject* parent)
    : QObject(parent)
{
}

FlatPainter::~FlatPainter()
{
    // m_style is a child of this painter and is deleted after this body runs, so the widgets must
    // drop it first or they would keep a pointer to a deleted style.
    restore();
}

void FlatPainter::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    // Before loaded() only the flag is kept; loaded() applies it.
    if (!m_loaded)
        return;
    if (m_active)
        apply();
    else
        restore();
}

void FlatPainter::loaded()
{
    m_loaded = true;
    if (m_active)
        apply();
}

QWidget* FlatPainter::form() const
{
    return qobject_cast<QWidget*>(parent());
}

void FlatPainter::apply()
{
    QWidget* owner = form();
    if (!owner)
        return;
    if (!m_style) {
        // Created once and kept across off and on; parenting it to the painter ties its lifetime
        // to the painter.
        m_style = new FlatStyle(QApplication::style()->name());
        m_style->setParent(this);
    }
    // Controls added later (a cell editor, a late field) are caught when they are first
    // polished, so the form and its plain containers are watched.
    watch(owner);
    // findChildren is recursive; take() filters out widgets that sit inside composite controls.
    const auto children = owner->findChildren<QWidget*>();
    for (QWidget* child : children)
        take(child);
}

void FlatPainter::restore()
{
    // Only what this painter touched is undone; the list holds guarded pointers because
    // the form may already be tearing its children down.
    for (const QPointer<QObject>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    for (const QPointer<QWidget>& widget : std::as_const(m_flattened)) {
        // A widget that has since been given another style is left alone; setStyle(nullptr)
        // returns it to the application style.
        if (widget && widget->style() == m_style)
            widget->setStyle(nullptr);
    }
    m_flattened.clear();
}

void FlatPainter::watch(QObject* container)
{
    container->installEventFilter(this);
    m_watched.append(container);
}

void FlatPainter::take(QWidget* widget)
{
    QWidget* owner = form();
    if (!owner || !m_style || !standsOnForm(widget, owner))
        return;
    // Containers are watched whether or not they are flattened themselves; a group box is both
    // watched and flattened.
    if (isContainer(widget) && !m_watched.contains(widget))
        watch(widget);
    // A widget that another part of the program styled on purpose keeps its style.
    if (!isKindToFlatten(widget) || widget->testAttribute(Qt::WA_SetStyle))
        return;
    // setStyle also sets WA_SetStyle, so a later take of the same widget (a repeated polish)
    // returns early and the list gets no duplicate.
    widget->setStyle(m_style);
    m_flattened.append(widget);
}

bool FlatPainter::eventFilter(QObject* watched, QEvent* event)
{
    // ChildPolished reaches the parent of each newly polished widget. While the painter is off,
    // new widgets are ignored.
    if (event->type() == QEvent::ChildPolished && m_active && m_style) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            take(child);
    }
    // The event is never consumed, so the watched widget handles it as usual.
    return QObject::eventFilter(watched, event);
}

bool FlatPainter::isFlat(const QWidget* widget)
{
    // Checks the attribute first, so a widget that kept the application style is ruled out before
    // the cast; any painter's FlatStyle counts.
    return widget->testAttribute(Qt::WA_SetStyle) && dynamic_cast<FlatStyle*>(widget->style());
}

} // namespace platform::forms
