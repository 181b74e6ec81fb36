#pragma once

#include <functional>

namespace platform::data {
class Dataset;
}

// Reads a stored amount (or a total stored earlier in the same run) of the row being computed;
// an empty amount reads as 0.
using AmountReader = std::function<double(const char* field)>;
// Stores a computed field of that row.
using TotalStore = std::function<void(const char* field, double value)>;

// The salary totals of one row: m_i10, m_u10, m_di8, m_du8 summed item by item with a 64-bit
// significand and rounded once, then gross pay m_in, deductions m_um and net pay m_km from the
// stored m_u10 and m_du8. Stores in the order m_i10, m_u10, m_di8, m_du8, m_in, m_um, m_km.
// A total beyond the double range throws platform::Error("Floating point overflow"); the
// stores after it are not made. Both calculate-fields events of the program call this.
void applyTotalsRule(const AmountReader& read, const TotalStore& store);

// The rule on a view's own fields: what a calculate-fields handler calls with its dataset.
void applyTotalsRule(platform::data::Dataset& view);
