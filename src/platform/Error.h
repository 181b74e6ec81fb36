#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// Every failure the platform reports is one of these, carrying the text the clerk will read
// (UTF-8 in what()). The application object shows it in the error box; nothing else formats it.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    Error(const QString& component, const QString& message)
        : Error(component.isEmpty() ? message : QStringLiteral("%1: %2").arg(component, message))
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace platform
