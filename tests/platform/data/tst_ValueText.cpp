#include "platform/Error.h"
#include "platform/data/ValueText.h"

#include <QDateTime>
#include <QtTest>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <string>

using platform::data::acceptsCharacter;
using platform::data::FieldKind;
using platform::data::formatValue;
using platform::data::parseText;
using platform::data::toDoubleChecked;

// These declarations let FieldKind and long double be columns of the QTest data tables; without
// them addColumn and QFETCH for these types would not compile.
Q_DECLARE_METATYPE(platform::data::FieldKind)
Q_DECLARE_METATYPE(long double)

namespace {

// Shared locale for tests whose rows carry no locale; en_US reads dates month first and uses a
// point as decimal separator.
const QLocale enUS(QStringLiteral("en_US"));

// The message parseText throws, or the empty text when it throws nothing.
QString parseError(FieldKind kind, const QString& text, const QString& field, const QLocale& locale)
{
    // The parsed value is thrown away; only the exception matters here. An exception of any other
    // type is not caught and fails the test as an unexpected throw.
    try {
        parseText(kind, text, field, locale);
    } catch (const platform::Error& e) {
        return e.message();
    }
    // An empty result means parseText accepted the text, which refusesText then reports as a
    // mismatch against the expected message.
    return QString();
}

// A year that a two-digit year must not be read as, and the one it must, for the window of the
// hundred years starting fifty years before today.
int windowFirstYear()
{
    // Derived from the current year Y, the window runs from Y - 50 to Y + 49; for a Y of 2030 that
    // is 1980 to 2079, so "80" must read as 1980 and "79" as 2079.
    return QDate::currentDate().year() - 50;
}

} // namespace

class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void formatsFloat_data();
    void formatsFloat();
    void formatsOtherKinds_data();
    void formatsOtherKinds();
    void parsesValues_data();
    void parsesValues();
    void refusesText_data();
    void refusesText();
    void emptyTextIsNull_data();
    void emptyTextIsNull();
    void readsTwoDigitYearsInTheWindow_data();
    void readsTwoDigitYearsInTheWindow();
    void dateTextReadsBack_data();
    void dateTextReadsBack();
    void floatTextReadsBack_data();
    void floatTextReadsBack();
    void acceptsTypedCharacters_data();
    void acceptsTypedCharacters();
    void roundsLongDoubleOnce_data();
    void roundsLongDoubleOnce();
    void numbersIgnoreTheProcessLocale();
};

// The rows fix the display rules for Float: at most 15 significant digits, fixed notation from
// 0.0001 up to numbers with 15 digits before the separator, scientific beyond that with an
// upper-case E, no plus sign and no padded exponent, and the locale's decimal separator.
void TestValueText::formatsFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    const QString en = QStringLiteral("en_US");
    QTest::newRow("whole amount") << 512.0 << en << "512";
    QTest::newRow("fraction") << 512.5 << en << "512.5";
    QTest::newRow("negative") << -412.25 << en << "-412.25";
    QTest::newRow("zero") << 0.0 << en << "0";
    // Negative zero must not show a minus sign.
    QTest::newRow("negative zero") << -0.0 << en << "0";
    // 0.1 + 0.2 is not exactly 0.3 as a double, but the error sits past the 15th significant
    // digit, so rounding hides it.
    QTest::newRow("0.1+0.2 at 15 digits") << (0.1 + 0.2) << en << "0.3";
    QTest::newRow("one third") << 1.0 / 3.0 << en << "0.333333333333333";
    // The value has 16 significant digits; rounding to 15 turns the final 5.6 into 6, giving
    // 123456789012346.
    QTest::newRow("rounded to 15 digits") << 123456789012345.6 << en << "123456789012346";
    QTest::newRow("15 digits before separator") << 999999999999999.0 << en << "999999999999999";
    // 1e15 needs 16 digits before the separator, so it is the first value shown in scientific
    // form.
    QTest::newRow("16 digits before separator") << 1e15 << en << "1E15";
    // Rounding to 15 digits gives 1e15, so the choice of notation has to be made after rounding,
    // not on the raw value.
    QTest::newRow("rounds up to 16 digits") << 999999999999999.9 << en << "1E15";
    QTest::newRow("1E16") << 1e16 << en << "1E16";
    QTest::newRow("large negative") << -2.5e20 << en << "-2.5E20";
    QTest::newRow("smallest fixed") << 0.0001 << en << "0.0001";
    // 0.00009999 lies just below 0.0001, the smallest value shown in fixed notation, so it
    // switches to scientific.
    QTest::newRow("just below 0.0001") << 0.00009999 << en << "9.999E-5";
    QTest::newRow("5.5E-5") << 5.5e-5 << en << "5.5E-5";
    QTest::newRow("negative small") << -1e-5 << en << "-1E-5";
    // Leading zeros are not significant: fixed notation still keeps 15 significant digits,
    // rounding the tail 234567 to 2346.
    QTest::newRow("small fixed with 15 digits")
        << 0.00012345678901234567 << en << "0.000123456789012346";
    // A tiny residue is not cut to zero; it is shown in full 15-digit scientific form.
    QTest::newRow("rounding residue") << (0.1 + 0.2 - 0.3) << en << "5.55111512312578E-17";
    QTest::newRow("largest double") << DBL_MAX << en << "1.79769313486232E308";
    QTest::newRow("denormal") << 4.9406564584124654e-324 << en << "4.94065645841247E-324";
    QTest::newRow("comma locale fixed") << 512.5 << "de_DE"
                                        << "512,5";
    QTest::newRow("comma locale scientific") << -5.5e-5 << "de_DE"
                                             << "-5,5E-5";
    // de_DE normally groups thousands, but field text never carries grouping, since it must read
    // back as typed.
    QTest::newRow("comma locale no grouping") << 1234567.0 << "de_DE"
                                              << "1234567";
}

void TestValueText::formatsFloat()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(formatValue(FieldKind::Float, QVariant(value), QLocale(locale)), text);
}

// Null shows as empty text for every kind; text comes back untouched, blanks included; a date time
// drops its time part only when the time is exactly midnight.
void TestValueText::formatsOtherKinds_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    const QString en = QStringLiteral("en_US");
    const QDate day(2003, 3, 28);
    QTest::newRow("null float") << FieldKind::Float << QVariant() << en << "";
    QTest::newRow("null text") << FieldKind::WideText << QVariant() << en << "";
    QTest::newRow("null date") << FieldKind::DateTime << QVariant() << en << "";
    QTest::newRow("integer") << FieldKind::Integer << QVariant(123456) << en << "123456";
    QTest::newRow("negative integer") << FieldKind::Integer << QVariant(-7) << en << "-7";
    QTest::newRow("auto increment") << FieldKind::AutoInc << QVariant(qint64(42)) << en << "42";
    QTest::newRow("text unchanged")
        << FieldKind::WideText << QVariant(QStringLiteral(" 員工 1 ")) << en << " 員工 1 ";
    QTest::newRow("midnight shows the date only")
        << FieldKind::DateTime << QVariant(QDateTime(day, QTime(0, 0))) << en << "3/28/2003";
    QTest::newRow("time of day shown")
        << FieldKind::DateTime << QVariant(QDateTime(day, QTime(14, 5, 9))) << en
        << "3/28/2003 2:05:09 PM";
    // One second past midnight is not midnight, so the time is shown, with hour 0 written as 12
    // AM.
    QTest::newRow("one second past midnight")
        << FieldKind::DateTime << QVariant(QDateTime(day, QTime(0, 0, 1))) << en
        << "3/28/2003 12:00:01 AM";
    // The clerk's locale: the day period as text, no time zone, no stray format letters.
    QTest::newRow("Traditional Chinese")
        << FieldKind::DateTime << QVariant(QDateTime(day, QTime(14, 5, 9))) << "zh_TW"
        << "2003/3/28 下午2:05:09";
    QTest::newRow("German") << FieldKind::DateTime << QVariant(QDateTime(day, QTime(14, 5, 9)))
                            << "de_DE"
                            << "28.03.2003 14:05:09";
}

void TestValueText::formatsOtherKinds()
{
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(formatValue(kind, value, QLocale(locale)), text);
}

// parsesValues compares the metatype as well as the value, so Integer must come back as qint32 and
// Float as double; a qlonglong 22 would fail even though it compares equal.
void TestValueText::parsesValues_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QVariant>("value");

    const QString en = QStringLiteral("en_US");
    QTest::newRow("float") << FieldKind::Float << "512.5" << en << QVariant(512.5);
    QTest::newRow("float nearest double") << FieldKind::Float << "0.1" << en << QVariant(0.1);
    QTest::newRow("float exponent") << FieldKind::Float << "-1e3" << en << QVariant(-1000.0);
    QTest::newRow("float signed exponent")
        << FieldKind::Float << "5.5E-5" << en << QVariant(5.5e-5);
    QTest::newRow("float leading separator") << FieldKind::Float << "+.5" << en << QVariant(0.5);
    QTest::newRow("float trailing separator") << FieldKind::Float << "1." << en << QVariant(1.0);
    QTest::newRow("float blanks around") << FieldKind::Float << " 7 " << en << QVariant(7.0);
    QTest::newRow("float largest")
        << FieldKind::Float << "1.7976931348623157E308" << en << QVariant(DBL_MAX);
    // Underflow quietly becomes zero, while a value beyond the double range is refused (see
    // refusesText).
    QTest::newRow("float underflow is zero") << FieldKind::Float << "1E-400" << en << QVariant(0.0);
    QTest::newRow("float comma locale") << FieldKind::Float << "1,5"
                                        << "de_DE" << QVariant(1.5);
    QTest::newRow("integer") << FieldKind::Integer << "22" << en << QVariant(qint32(22));
    QTest::newRow("integer plus") << FieldKind::Integer << "+12" << en << QVariant(qint32(12));
    QTest::newRow("integer smallest")
        << FieldKind::Integer << "-2147483648" << en << QVariant(qint32(INT_MIN));
    QTest::newRow("integer largest")
        << FieldKind::Integer << "2147483647" << en << QVariant(qint32(INT_MAX));
    QTest::newRow("text unchanged")
        << FieldKind::WideText << " a 員 " << en << QVariant(QStringLiteral(" a 員 "));
    // "03" falls inside the two-digit year window, so it reads as 2003; that holds while the
    // current year is between 1954 and 2053.
    QTest::newRow("date, two-digit year") << FieldKind::DateTime << "3/28/03" << en
                                          << QVariant(QDateTime(QDate(2003, 3, 28), QTime(0, 0)));
    QTest::newRow("date, four-digit year") << FieldKind::DateTime << "3/28/1903" << en
                                           << QVariant(QDateTime(QDate(1903, 3, 28), QTime(0, 0)));
    QTest::newRow("date and long time") << FieldKind::DateTime << "3/28/2003 2:05:09 PM" << en
                                        << QVariant(QDateTime(QDate(2003, 3, 28), QTime(14, 5, 9)));
    QTest::newRow("date and 24-hour time without seconds")
        << FieldKind::DateTime << "3/28/03 14:05" << en
        << QVariant(QDateTime(QDate(2003, 3, 28), QTime(14, 5)));
    // In the 12-hour form 12 AM is hour 0 and 12 PM is hour 12; the lower-case pm in the next row
    // must be accepted too.
    QTest::newRow("midnight in AM/PM") << FieldKind::DateTime << "3/28/03 12:00 AM" << en
                                       << QVariant(QDateTime(QDate(2003, 3, 28), QTime(0, 0)));
    QTest::newRow("noon in AM/PM") << FieldKind::DateTime << "3/28/03 12:30 pm" << en
                                   << QVariant(QDateTime(QDate(2003, 3, 28), QTime(12, 30)));
    // A date without a year takes the current year, computed when the rows are built.
    QTest::newRow("date without year")
        << FieldKind::DateTime << "3/28" << en
        << QVariant(QDateTime(QDate(QDate::currentDate().year(), 3, 28), QTime(0, 0)));
    QTest::newRow("leap day") << FieldKind::DateTime << "2/29/2004" << en
                              << QVariant(QDateTime(QDate(2004, 2, 29), QTime(0, 0)));
    QTest::newRow("Traditional Chinese")
        << FieldKind::DateTime << "2003/3/28 下午2:05:09"
        << "zh_TW" << QVariant(QDateTime(QDate(2003, 3, 28), QTime(14, 5, 9)));
    // de_DE reads day first, so 1.2.03 is the first of February, and the two-digit year follows
    // the same window as en_US.
    QTest::newRow("German day first")
        << FieldKind::DateTime << "1.2.03"
        << "de_DE" << QVariant(QDateTime(QDate(2003, 2, 1), QTime(0, 0)));
}

void TestValueText::parsesValues()
{
    QFETCH(FieldKind, kind);
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(QVariant, value);
    // The field name "f" never shows, since none of these rows is refused.
    const QVariant parsed = parseText(kind, text, QStringLiteral("f"), QLocale(locale));
    QCOMPARE(parsed.metaType(), value.metaType());
    QCOMPARE(parsed, value);
}

// Float and Integer messages quote the text and the field name; date messages quote only the text;
// a number beyond the double range gets the fixed "Floating point overflow" text instead.
void TestValueText::refusesText_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("message");

    const QString en = QStringLiteral("en_US");
    QTest::newRow("two separators")
        << FieldKind::Float << "1.2.3"
        << "u_add2" << en << "'1.2.3' is not a valid floating point value for field 'u_add2'";
    QTest::newRow("minus inside") << FieldKind::Float << "1-2"
                                  << "m_u3" << en
                                  << "'1-2' is not a valid floating point value for field 'm_u3'";
    QTest::newRow("letters, display label")
        << FieldKind::Float << "abc"
        << "加班一級" << en << "'abc' is not a valid floating point value for field '加班一級'";
    // Only the locale's own decimal separator is taken; the other one is refused rather than
    // skipped as grouping.
    QTest::newRow("comma on a point locale")
        << FieldKind::Float << "1,5"
        << "u_add2" << en << "'1,5' is not a valid floating point value for field 'u_add2'";
    QTest::newRow("point on a comma locale")
        << FieldKind::Float << "1.5"
        << "u_add2"
        << "de_DE"
        << "'1.5' is not a valid floating point value for field 'u_add2'";
    QTest::newRow("exponent without digits")
        << FieldKind::Float << "1E"
        << "m_u1" << en << "'1E' is not a valid floating point value for field 'm_u1'";
    QTest::newRow("separator alone")
        << FieldKind::Float << "."
        << "m_u1" << en << "'.' is not a valid floating point value for field 'm_u1'";
    QTest::newRow("exponent alone")
        << FieldKind::Float << "E5"
        << "m_u1" << en << "'E5' is not a valid floating point value for field 'm_u1'";
    // A text of blanks alone is not empty, so it is refused instead of becoming null as in
    // emptyTextIsNull.
    QTest::newRow("blank") << FieldKind::Float << " "
                           << "m_u1" << en
                           << "' ' is not a valid floating point value for field 'm_u1'";
    QTest::newRow("infinity word")
        << FieldKind::Float << "inf"
        << "m_u1" << en << "'inf' is not a valid floating point value for field 'm_u1'";
    QTest::newRow("hexadecimal") << FieldKind::Float << "0x10"
                                 << "m_u1" << en
                                 << "'0x10' is not a valid floating point value for field 'm_u1'";
    QTest::newRow("beyond double") << FieldKind::Float << "1E309"
                                   << "m_u1" << en << "Floating point overflow";
    QTest::newRow("beyond double, negative") << FieldKind::Float << "-2E308"
                                             << "m_u1" << en << "Floating point overflow";
    // 1E309 still fits a long double and so counts as an overflow, but 1E5000 does not fit even
    // that and is refused as invalid text.
    QTest::newRow("beyond extended")
        << FieldKind::Float << "1E5000"
        << "m_u1" << en << "'1E5000' is not a valid floating point value for field 'm_u1'";
    // Integer fields hold 32 bits; one past INT_MAX is invalid text, not an overflow.
    QTest::newRow("integer too large")
        << FieldKind::Integer << "2147483648"
        << "m_day" << en << "'2147483648' is not a valid integer value for field 'm_day'";
    QTest::newRow("integer too small")
        << FieldKind::Integer << "-2147483649"
        << "m_day" << en << "'-2147483649' is not a valid integer value for field 'm_day'";
    QTest::newRow("integer many digits")
        << FieldKind::Integer << "99999999999999999999999"
        << "m_day" << en
        << "'99999999999999999999999' is not a valid integer value for field 'm_day'";
    QTest::newRow("integer fraction")
        << FieldKind::Integer << "1.5"
        << "m_offday" << en << "'1.5' is not a valid integer value for field 'm_offday'";
    QTest::newRow("integer sign only")
        << FieldKind::Integer << "-"
        << "m_offday" << en << "'-' is not a valid integer value for field 'm_offday'";
    QTest::newRow("date garbage") << FieldKind::DateTime << "hello"
                                  << "u_indate" << en << "'hello' is not a valid date and time";
    QTest::newRow("no such day") << FieldKind::DateTime << "2/30/03"
                                 << "m_date" << en << "'2/30/03' is not a valid date and time";
    QTest::newRow("month 13") << FieldKind::DateTime << "13/1/03"
                              << "m_date" << en << "'13/1/03' is not a valid date and time";
    // en_US reads month first, so 28 would be the month and the text is refused.
    QTest::newRow("day first on a month-first locale")
        << FieldKind::DateTime << "28/3/03"
        << "m_date" << en << "'28/3/03' is not a valid date and time";
    QTest::newRow("hour 25") << FieldKind::DateTime << "3/28/03 25:00"
                             << "m_date" << en << "'3/28/03 25:00' is not a valid date and time";
    QTest::newRow("13 PM") << FieldKind::DateTime << "3/28/03 13:00 PM"
                           << "m_date" << en << "'3/28/03 13:00 PM' is not a valid date and time";
    QTest::newRow("hour without minutes")
        << FieldKind::DateTime << "3/28/03 10"
        << "m_date" << en << "'3/28/03 10' is not a valid date and time";
    QTest::newRow("trailing text") << FieldKind::DateTime << "3/28/03 x"
                                   << "m_date" << en << "'3/28/03 x' is not a valid date and time";
    QTest::newRow("time alone") << FieldKind::DateTime << "10:30"
                                << "m_date" << en << "'10:30' is not a valid date and time";
    // The year is limited to four digits, so year 10000 is refused.
    QTest::newRow("year 10000") << FieldKind::DateTime << "1/1/10000"
                                << "m_date" << en << "'1/1/10000' is not a valid date and time";
}

void TestValueText::refusesText()
{
    QFETCH(FieldKind, kind);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, locale);
    QFETCH(QString, message);
    QCOMPARE(parseError(kind, text, field, QLocale(locale)), message);
}

void TestValueText::emptyTextIsNull_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::newRow("float") << FieldKind::Float;
    QTest::newRow("integer") << FieldKind::Integer;
    QTest::newRow("date") << FieldKind::DateTime;
    QTest::newRow("text") << FieldKind::WideText;
}

void TestValueText::emptyTextIsNull()
{
    QFETCH(FieldKind, kind);
    // QString() is a null string and QStringLiteral("") is empty but not null; both must give a
    // null value for every kind.
    QVERIFY(parseText(kind, QString(), QStringLiteral("f"), enUS).isNull());
    QVERIFY(parseText(kind, QStringLiteral(""), QStringLiteral("f"), enUS).isNull());
}

void TestValueText::readsTwoDigitYearsInTheWindow_data()
{
    QTest::addColumn<int>("year"); // the year the two digits must be read as
    const int first = windowFirstYear();
    QTest::newRow("first year of the window") << first;
    QTest::newRow("last year of the window") << first + 99;
    QTest::newRow("year 2003") << 2003;
}

void TestValueText::readsTwoDigitYearsInTheWindow()
{
    QFETCH(int, year);
    // The year is reduced to two zero-padded digits, so 2003 becomes "1/15/03" and a year ending
    // in 05 gives "05", not "5".
    const QString text = QStringLiteral("1/15/%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    QCOMPARE(
        parseText(FieldKind::DateTime, text, QStringLiteral("m_date"), enUS).toDateTime().date(),
        QDate(year, 1, 15));
}

// Nine locales, the C locale among them, each with a time in the afternoon, one in the morning
// with seconds, and midnight, which is shown as a date alone and must still read back as midnight.
void TestValueText::dateTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("value");
    const QDateTime afternoon(QDate(2024, 12, 31), QTime(23, 59, 58));
    const QDateTime morning(QDate(2010, 1, 2), QTime(9, 0, 1));
    const QDateTime midnight(QDate(2003, 3, 28), QTime(0, 0));
    for (const char* name :
        { "en_US", "zh_TW", "de_DE", "ja_JP", "ko_KR", "fi_FI", "th_TH", "ar_EG", "C" }) {
        QTest::addRow("%s afternoon", name) << QString::fromLatin1(name) << afternoon;
        QTest::addRow("%s morning", name) << QString::fromLatin1(name) << morning;
        QTest::addRow("%s midnight", name) << QString::fromLatin1(name) << midnight;
    }
}

// What a field shows must be what the clerk can leave in the edit and have read back unchanged.
void TestValueText::dateTextReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, value);
    const QLocale loc(locale);
    const QString text = formatValue(FieldKind::DateTime, QVariant(value), loc);
    // The parsed value must equal the original exactly, seconds included, so the display form may
    // not drop any part it needs.
    QCOMPARE(
        parseText(FieldKind::DateTime, text, QStringLiteral("m_date"), loc).toDateTime(), value);
}

// These values are exact within 15 significant digits, so their text reads back to the same
// double; a value like 1/3, shown as 0.333333333333333, would not.
void TestValueText::floatTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    for (const char* name : { "en_US", "de_DE" }) {
        QTest::addRow("%s fraction", name) << -412.25 << QString::fromLatin1(name);
        QTest::addRow("%s scientific", name) << 5.5e-5 << QString::fromLatin1(name);
        QTest::addRow("%s large", name) << 1.5e300 << QString::fromLatin1(name);
    }
}

void TestValueText::floatTextReadsBack()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    const QLocale loc(locale);
    const QString text = formatValue(FieldKind::Float, QVariant(value), loc);
    QCOMPARE(parseText(FieldKind::Float, text, QStringLiteral("m_u1"), loc).toDouble(), value);
}

// Float takes digits, signs, E in either case and the locale's decimal separator only; Integer
// refuses the separator and E; DateTime and WideText take any character.
void TestValueText::acceptsTypedCharacters_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("accepted");

    const QString en = QStringLiteral("en_US");
    const QString de = QStringLiteral("de_DE");
    QTest::newRow("float digit") << FieldKind::Float << QChar(u'7') << en << true;
    QTest::newRow("float plus") << FieldKind::Float << QChar(u'+') << en << true;
    QTest::newRow("float minus") << FieldKind::Float << QChar(u'-') << en << true;
    QTest::newRow("float E") << FieldKind::Float << QChar(u'E') << en << true;
    QTest::newRow("float e") << FieldKind::Float << QChar(u'e') << en << true;
    QTest::newRow("float point") << FieldKind::Float << QChar(u'.') << en << true;
    QTest::newRow("float comma on point locale") << FieldKind::Float << QChar(u',') << en << false;
    QTest::newRow("float comma on comma locale") << FieldKind::Float << QChar(u',') << de << true;
    QTest::newRow("float point on comma locale") << FieldKind::Float << QChar(u'.') << de << false;
    QTest::newRow("float letter") << FieldKind::Float << QChar(u'x') << en << false;
    QTest::newRow("float blank") << FieldKind::Float << QChar(u' ') << en << false;
    QTest::newRow("float Chinese") << FieldKind::Float << QChar(u'元') << en << false;
    // Only ASCII digits count; a full-width digit is refused even though it is a digit.
    QTest::newRow("float full-width digit") << FieldKind::Float << QChar(u'７') << en << false;
    // Backspace is let through, so that filtering keystrokes does not stop the clerk from
    // deleting.
    QTest::newRow("float backspace") << FieldKind::Float << QChar(u'\b') << en << true;
    QTest::newRow("integer digit") << FieldKind::Integer << QChar(u'0') << en << true;
    QTest::newRow("integer minus") << FieldKind::Integer << QChar(u'-') << en << true;
    QTest::newRow("integer point") << FieldKind::Integer << QChar(u'.') << en << false;
    QTest::newRow("integer E") << FieldKind::Integer << QChar(u'E') << en << false;
    QTest::newRow("date anything") << FieldKind::DateTime << QChar(u'x') << en << true;
    QTest::newRow("text Chinese") << FieldKind::WideText << QChar(u'員') << en << true;
}

void TestValueText::acceptsTypedCharacters()
{
    QFETCH(FieldKind, kind);
    QFETCH(QChar, character);
    QFETCH(QString, locale);
    QFETCH(bool, accepted);
    QCOMPARE(acceptsCharacter(kind, character, QLocale(locale)), accepted);
}

// Each expected double is x rounded once to nearest with ties to even; 2^-53 is half the spacing
// of doubles just above 1.0, so the rows probe exact ties and values just past them.
void TestValueText::roundsLongDoubleOnce_data()
{
    QTest::addColumn<long double>("x");
    QTest::addColumn<double>("expected"); // NaN: throws "Floating point overflow"

    const long double one = 1.0L;
    const long double max = DBL_MAX;
    const double overflow = std::nan("");
    QTest::newRow("exact") << one << 1.0;
    // 1 + 2^-53 lies halfway between 1.0 and 1 + 2^-52; the tie goes to the even neighbour, 1.0.
    QTest::newRow("tie goes to even, down") << one + std::ldexp(one, -53) << 1.0;
    QTest::newRow("tie goes to even, up")
        << one + 3 * std::ldexp(one, -53) << 1.0 + std::ldexp(1.0, -51);
    QTest::newRow("above a tie rounds up")
        << one + std::ldexp(one, -53) + std::ldexp(one, -60) << 1.0 + std::ldexp(1.0, -52);
    QTest::newRow("largest double") << max << DBL_MAX;
    // Doubles near DBL_MAX are 2^971 apart, so adding 2^969 stays below the midpoint and rounds
    // back down to DBL_MAX.
    QTest::newRow("below half an ulp past the largest") << max + std::ldexp(one, 969) << DBL_MAX;
    // Adding 2^970 reaches the midpoint exactly; ties to even round it past DBL_MAX, so it must be
    // reported as overflow.
    QTest::newRow("half an ulp past the largest") << max + std::ldexp(one, 970) << overflow;
    QTest::newRow("twice the largest") << max * 2 << overflow;
    QTest::newRow("negative twice the largest") << -max * 2 << overflow;
    // 2^-1100 is far below half the smallest denormal, 2^-1074, so it rounds to zero with no
    // error.
    QTest::newRow("tiny") << std::ldexp(one, -1100) << 0.0;
}

void TestValueText::roundsLongDoubleOnce()
{
    QFETCH(long double, x);
    QFETCH(double, expected);
    // No finite expected value is NaN, so NaN can mark the rows that must throw.
    if (std::isnan(expected)) {
        try {
            toDoubleChecked(x);
            QFAIL("no overflow reported");
        } catch (const platform::Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Floating point overflow"));
        }
    } else {
        QCOMPARE(toDoubleChecked(x), expected);
    }
}

// The application sets the C library's locale from the clerk's environment; typed numbers must
// read the same whatever it is, and never stop short at a separator the C library does not use.
void TestValueText::numbersIgnoreTheProcessLocale()
{
    // The name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // The C library's de_DE uses a comma, so number reading that went through the C locale would
    // stop at the point in "12.5" or misread "12,5".
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup makes it)");
    const QLocale deDE(QStringLiteral("de_DE"));
    const double comma
        = parseText(FieldKind::Float, QStringLiteral("12,5"), QStringLiteral("m_u1"), deDE)
              .toDouble();
    const double small
        = parseText(FieldKind::Float, QStringLiteral("0,0001"), QStringLiteral("m_u1"), deDE)
              .toDouble();
    const double point
        = parseText(FieldKind::Float, QStringLiteral("12.5"), QStringLiteral("m_u1"), enUS)
              .toDouble();
    const QString refused
        = parseError(FieldKind::Float, QStringLiteral("12.5"), QStringLiteral("m_u1"), deDE);
    // The double converts implicitly to the QVariant that formatValue takes.
    const QString shown = formatValue(FieldKind::Float, 512.25, deDE);
    // The locale is restored before any QCOMPARE, because a failing QCOMPARE returns from the slot
    // and would leave de_DE in force for the tests after it.
    std::setlocale(LC_NUMERIC, previous.c_str());

    QCOMPARE(comma, 12.5);
    QCOMPARE(small, 0.0001);
    QCOMPARE(point, 12.5);
    QCOMPARE(
        refused, QStringLiteral("'12.5' is not a valid floating point value for field 'm_u1'"));
    QCOMPARE(shown, QStringLiteral("512,25"));
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestValueText)
#include "tst_ValueText.moc"
