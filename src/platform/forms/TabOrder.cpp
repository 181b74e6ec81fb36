/*
 * Works out keyboard focus order for a form from the TabOrder and TabStop values stored as dynamic
 * properties. tabOrderList flattens the form depth-first, and nextTabStop walks that list,
 * wrapping around, to the next control isTabStop accepts.
 */
#include "platform/forms/TabOrder.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace platform::forms {

namespace {
void collect(const QWidget* container, QList<QWidget*>& out)
{
    QList<QWidget*> entries;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && widget->property(kTabOrderProperty).isValid())
            entries.append(widget);
    }
    // Stable sort, so equal TabOrder values keep the order of children(). Each container is
    // followed at once by its own controls: A(0) and Panel(1) holding B(0) and C(2) give A, Panel,
    // B, C.
    std::stable_sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) {
        return a->property(kTabOrderProperty).toInt() < b->property(kTabOrderProperty).toInt();
    });
    for (QWidget* widget : entries) {
        out.append(widget);
        collect(widget, out);
    }
}
}

QList<QWidget*> tabOrderList(const QWidget* form)
{
    QList<QWidget*> list;
    collect(form, list);
    return list;
}

bool isTabStop(const QWidget* form, const QWidget* control)
{
    const QVariant stop = control->property(kTabStopProperty);
    // An explicit TabStop of false excludes the control; without the property, focus policy,
    // enabled state and visibility decide.
    if (stop.isValid() && !stop.toBool())
        return false;
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled()
        && control->isVisibleTo(form);
}

QWidget* nextTabStop(
    const QWidget* form, const QList<QWidget*>& list, const QWidget* from, bool forward)
{
    const int count = int(list.size());
    if (count == 0)
        return nullptr;
    const int start = int(list.indexOf(const_cast<QWidget*>(from)));
    // A control not in the list starts the walk just outside it, so forward begins at the first
    // entry, backward at the last, and every entry is tried.
    int index = start < 0 ? (forward ? -1 : count) : start;
    for (int step = 0; step < count; ++step) {
        index = (index + (forward ? 1 : -1) + count) % count;
        // Stopping on return to the start means `from` itself is never returned: with three
        // entries and from at 2, forward tries 0 and 1, then gives null.
        if (index == start)
            break;
        if (isTabStop(form, list[index]))
            return list[index];
    }
    return nullptr;
}

} // namespace platform::forms
