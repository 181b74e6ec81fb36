/*
 * Turns a RecordMove into dataset calls; Previous and Next first test bof or eof, so a press at
 * that end lands on the first or last row instead.
 */
#include "RecordMove.h"

#include "platform/data/Dataset.h"

void moveRecord(platform::data::Dataset& table, RecordMove move)
{
    switch (move) {
    case RecordMove::First:
        table.first();
        break;
    case RecordMove::Previous:
        if (table.bof())
            table.first();
        else
            table.prior();
        break;
    case RecordMove::Next:
        if (table.eof())
            table.last();
        else
            table.next();
        break;
    case RecordMove::Last:
        table.last();
        break;
    }
}
