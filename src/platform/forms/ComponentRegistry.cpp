/*
 * Maps the kind names written in layouts to factories in one registry, built lazily on first use.
 * The constructor registers the platform's controls, data components and report parts. Some layout
 * names differ from the class names ("DBEdit", "BitBtn"). The constructor also sends report
 * failures to the forms' error box. create looks the name up exactly and runs its factory.
 */
#include "platform/forms/ComponentRegistry.h"

#include "platform/Error.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/forms/BitButton.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlatPainter.h"
#include "platform/forms/Image.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/MonthCalendar.h"
#include "platform/report/Band.h"
#include "platform/report/FailureHook.h"
#include "platform/report/Printables.h"
#include "platform/report/Report.h"

namespace platform::forms {

ComponentRegistry& ComponentRegistry::instance()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    // Registered here, not by static initialisers, which a static library may drop.
    add<Button>(QStringLiteral("Button"));
    add<Label>(QStringLiteral("Label"));
    add<GroupBox>(QStringLiteral("GroupBox"));
    add<Edit>(QStringLiteral("Edit"));
    add<Image>(QStringLiteral("Image"));
    add<MonthCalendar>(QStringLiteral("MonthCalendar"));
    add<FlatPainter>(QStringLiteral("FlatPainter"));
    add<DbEdit>(QStringLiteral("DBEdit"));
    add<DbGrid>(QStringLiteral("DBGrid"));
    // Layouts write this button as "BitBtn", not by its class name.
    add<BitButton>(QStringLiteral("BitBtn"));
    add<data::Table>(QStringLiteral("Table"));
    add<data::Query>(QStringLiteral("Query"));
    add<data::DataSource>(QStringLiteral("DataSource"));
    add<report::Report>(QStringLiteral("Report"));
    add<report::Band>(QStringLiteral("Band"));
    add<report::ReportLabel>(QStringLiteral("ReportLabel"));
    add<report::DataText>(QStringLiteral("DataText"));
    add<report::Shape>(QStringLiteral("Shape"));
    // The report's windows tell their failures in the same error box as every form.
    report::setFailureHandler([](const QString& message) { showErrorBox(message); });
}

QObject* ComponentRegistry::create(const QString& kind) const
{
    // The lookup is an exact, case-sensitive match on the layout name.
    const auto it = m_factories.find(kind);
    if (it == m_factories.end())
        throw Error(QStringLiteral("Class %1 not found").arg(kind));
    // The returned object has no parent; whoever calls create must parent or delete it.
    return (*it)();
}

} // namespace platform::forms
