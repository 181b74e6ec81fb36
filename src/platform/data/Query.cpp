/*
 * Turns SQL text with ":name" markers into a statement with numbered placeholders and a list of
 * named parameters, then prepares and binds that statement for the dataset. Setting the text
 * closes the query and parses it again, keeping the values of parameters whose names survive.
 * prepareSelect binds each parameter by its place in the list, which is the order in which names
 * first appear in the text.
 */
#include "Query.h"

#include "platform/Error.h"

namespace platform::data {

Query::Query(QObject* parent)
    : DatasetComponent(parent)
{
}

void Query::setSql(const QStringList& lines)
{
    // Closes before the text changes, so an open query never shows rows of a text it no longer
    // has.
    close();
    m_sql = lines;
    parse();
}

// Finds ":name" markers outside quoted texts, identifiers and comments and puts a numbered
// placeholder in their place; a name used twice is one parameter. "::" stands for a colon.
void Query::parse()
{
    // Joining with newlines makes each "--" comment end where its line ends.
    const QString text = m_sql.join(QLatin1Char('\n'));
    std::vector<Parameter> parameters;
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            // A quote or bracket with no closing pair copies the rest of the text as it is.
            while (j < n && text[j] != close)
                ++j;
            out += text.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            int j = text.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            out += text.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += text.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && text[i + 1] == QLatin1Char(':')) {
                // Example: "a::b" becomes "a:b", with no parameter.
                out += QLatin1Char(':');
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            // A colon followed by a digit or by no name character is copied as a plain character.
            if (j > i + 1 && !text[i + 1].isDigit()) {
                const QString name = text.mid(i + 1, j - i - 1);
                // Example: "x = :id or y = :ID" gives "x = ?1 or y = ?1" and one parameter, id.
                size_t k = 0;
                while (k < parameters.size()
                    && parameters[k].name.compare(name, Qt::CaseInsensitive) != 0)
                    ++k;
                if (k == parameters.size()) {
                    // Keep a value set before the text changed when the parameter stays.
                    Parameter p { name, QVariant() };
                    // m_parameters still holds the previous list here; it is replaced only after
                    // the loop.
                    if (Parameter* old = findParam(name))
                        p.value = old->value;
                    parameters.push_back(p);
                }
                out += QStringLiteral("?%1").arg(k + 1);
                // Steps back one because the loop's ++i then lands on the first character after
                // the name.
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    m_parameters = std::move(parameters);
    m_statementText = out.toUtf8();
}

Query::Parameter* Query::findParam(const QString& name)
{
    for (Parameter& p : m_parameters)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Query::Parameter& Query::paramByName(const QString& name)
{
    if (Parameter* p = findParam(name))
        return *p;
    fail(QStringLiteral("Parameter '%1' not found").arg(name));
}

std::vector<Dataset::ColumnInfo> Query::describe(Connection& connection)
{
    // Preparing is enough to learn the columns; the rows are read by the statement that
    // prepareSelect() makes, with the parameters bound.
    return Statement(connection, m_statementText).columns();
}

Statement Query::prepareSelect(Connection& connection, const QStringList&)
{
    Statement statement(connection, m_statementText);
    // Placeholder ?k+1 gets parameter k; the column list is not used.
    for (size_t k = 0; k < m_parameters.size(); ++k)
        statement.bind(int(k + 1), m_parameters[k].value);
    return statement;
}

} // namespace platform::data
