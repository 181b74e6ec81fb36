#pragma once

// A generated payroll database in the program's schema: `employees` rows of t_user and, month
// by month, one m_money row per employee. Its callers differ in a few details of the employee
// rows; those are the options below, each defaulting to the plainest form.

#include <QByteArray>
#include <QString>

namespace bench {

struct PayrollShape {
    int employees = 0;
    int months = 0;
    // Share of the random amounts (salary amounts, and u_add1..3 with randomAllowances) left
    // empty. Zero draws no coin at all, so the amounts follow the seed exactly as without it.
    double emptyAmounts = 0;
    unsigned seed = 42;

    // Employee numbers: "E" and the number padded to this many digits.
    int numberDigits = 5;
    // Numbers given out of order ((row x 7919) mod employees), so the search order is not the
    // browsing order; the salary rows keep the row index.
    bool shuffledNumbers = false;
    QByteArray grade; // u_lv; empty leaves it empty
    QByteArray department; // u_class; empty leaves it empty
    // u_add1..3 as random amounts (drawn before the salary amounts); otherwise u_add1 is the
    // row index mod 7 and u_add2, u_add3 stay empty.
    bool randomAllowances = false;
    // Journal and sync off while writing, the journal mode back to DELETE at the end.
    bool fastWrites = false;
};

// Writes the database to `path`, replacing a file already there; ends the benchmark on an error.
void generatePayroll(const QString& path, const PayrollShape& shape);

} // namespace bench
