#pragma once

namespace platform::data {
class Dataset;
}

// The record move buttons of the employee and payroll forms. Every move settles the pending
// change of the table first (the dataset does that), so a move whose save fails does not move.
enum class RecordMove {
    First, // the first row
    Previous, // the first row when already at the beginning, else one row back
    Next, // the last row when already at the end, else one row on
    Last, // the last row
};

void moveRecord(platform::data::Dataset& table, RecordMove move);
