/*
 * Computes one row's salary totals through a reader and a store callback, so the same rule can run
 * on any row source. The four item sums are built in long double and rounded once. The three
 * derived figures read back what was just stored, so they agree with the stored, rounded sums. The
 * Dataset overload binds both callbacks to the view's own named fields.
 */
#include "common/TotalsRule.h"

#include "platform/data/Dataset.h"
#include "platform/data/ValueText.h"

#include <cfloat>

// The running sums carry a 64-bit significand so that a total is rounded to double once, at its
// store; a double running sum differs in the last bit for some amounts (0.1 + 0.2 + 0.3).
static_assert(LDBL_MANT_DIG == 64, "the totals need an extended-precision long double");

namespace {

const char* const EarningsApproved[]
    = { "m_i1", "m_i2", "m_i3", "m_i4", "m_i5", "m_i6", "m_i7", "m_i8", "m_i9" };
const char* const EarningsActual[]
    = { "m_u1", "m_u2", "m_u3", "m_u4", "m_u5", "m_u6", "m_u7", "m_u8", "m_u9" };
const char* const DeductionsApproved[]
    = { "m_di1", "m_di2", "m_di3", "m_di4", "m_di5", "m_di6", "m_di7" };
const char* const DeductionsActual[]
    = { "m_du1", "m_du2", "m_du3", "m_du4", "m_du5", "m_du6", "m_du7" };

template <std::size_t N> double sumOf(const AmountReader& read, const char* const (&items)[N])
{
    // The sum starts from the first item rather than from zero, so N must be at least one; the
    // arrays here hold nine or seven items.
    long double sum = read(items[0]);
    for (std::size_t i = 1; i < N; ++i)
        sum += static_cast<long double>(read(items[i]));
    return platform::data::toDoubleChecked(sum);
}

} // namespace

void applyTotalsRule(const AmountReader& read, const TotalStore& store)
{
    store("m_i10", sumOf(read, EarningsApproved));
    store("m_u10", sumOf(read, EarningsActual));
    store("m_di8", sumOf(read, DeductionsApproved));
    store("m_du8", sumOf(read, DeductionsActual));
    // Reads back the stored m_u10 rather than reusing the sum, so m_in equals the stored total to
    // the last bit.
    store("m_in", read("m_u10"));
    store("m_um", read("m_du8"));
    // Example: a stored m_u10 of 5000.5 and m_du8 of 1200.25 give m_km 3800.25; a difference
    // beyond the double range throws before m_km is stored.
    const long double earnings = read("m_u10");
    const long double deductions = read("m_du8");
    store("m_km", platform::data::toDoubleChecked(earnings - deductions));
}

void applyTotalsRule(platform::data::Dataset& view)
{
    applyTotalsRule([&](const char* f) { return view.fieldByName(QLatin1String(f)).asFloat(); },
        [&](const char* f, double v) { view.fieldByName(QLatin1String(f)).setAsFloat(v); });
}
