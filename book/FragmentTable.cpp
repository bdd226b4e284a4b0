#include "book/FragmentTable.h"

bool FragmentTable::fill() {
    return fill(booktables::fragmentRows());
}

bool FragmentTable::fill(std::span<const booktables::FragmentRow> rows) {
    if (!resize(static_cast<std::uint32_t>(rows.size()))) {
        // Nothing is written: row steps here would land in the default
        // element and make it look like a real fragment.
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const booktables::FragmentRow& row = rows[i];
        Fragment& f = at(static_cast<std::int64_t>(i));
        f.setPosition(row.first, row.last, row.line);
        f.setWavName(row.wavName);
        f.setStart(row.start.hours, row.start.minutes, row.start.seconds, row.start.milliseconds);
        f.setEnd(row.end.hours, row.end.minutes, row.end.seconds, row.end.milliseconds);
    }
    return true;
}

bool FragmentTable::copyFragment(std::int64_t k, Fragment& target) const {
    int found = 0;
    at(k, found).copyTo(target);
    return found == 1;
}
