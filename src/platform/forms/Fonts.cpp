#include "platform/forms/Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform::forms {

void registerFontSubstitutes()
{
    // The CJK face comes last everywhere: the Latin faces have no Chinese glyphs, and the
    // captions are Chinese.
    const QString cjkSans = QStringLiteral("Noto Sans CJK TC");
    const QStringList latinSans { QStringLiteral("Liberation Sans"), cjkSans };
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), latinSans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), latinSans);
    QFont::insertSubstitutions(
        QStringLiteral("新細明體"), { QStringLiteral("AR PL UMing TW"), cjkSans });
    QFont::insertSubstitutions(
        QStringLiteral("標楷體"), { QStringLiteral("AR PL UKai TW"), cjkSans });
}

} // namespace platform::forms
