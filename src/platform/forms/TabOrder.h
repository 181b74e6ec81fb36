#pragma once

#include <QList>

class QWidget;

namespace platform::forms {

// A control takes part in its form's tab order when the layout gave it a tab order; the
// loader keeps that number in this dynamic property.
inline constexpr const char* kTabOrderProperty = "TabOrder";
// Optional: false keeps a control in the list but never stops on it.
inline constexpr const char* kTabStopProperty = "TabStop";

// The tab order list of a form: its own controls in tab order (ties keep layout order), each
// container followed at its place by its own controls in their tab order.
QList<QWidget*> tabOrderList(const QWidget* form);

// Whether the focus may stop on this entry now: a tab stop that is visible and enabled.
// Group boxes and other containers that take no focus are passed over.
bool isTabStop(const QWidget* form, const QWidget* control);

// The next (or previous) tab stop after `from` in `list`, wrapping at both ends; null when
// no other entry can take the focus. When `from` is not in the list the search starts
// before the first entry (forward) or after the last (backward).
QWidget* nextTabStop(
    const QWidget* form, const QList<QWidget*>& list, const QWidget* from, bool forward);

} // namespace platform::forms
