/*
 * Turns a result row's stored values into the type the caller asks for, and supplies the default
 * way to run a WriteJob. Lookups by name resolve to a position through column(), and the getters
 * read through at(), so a column that does not exist behaves like a null one.
 */
#include "db/Database.h"

#include <cstdio>

#include "protocol/CommaList.h"

namespace server {

namespace {

const Value& nullValue() {
    // Static because at() hands out a reference, which has to outlive the call.
    static const Value v = nullptr;
    return v;
}

}  // namespace

int Row::column(std::string_view name) const {
    if (!names_) return -1;
    for (size_t i = 0; i < names_->size(); ++i) {
        if ((*names_)[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const Value& Row::at(size_t col) const {
    return col < values_.size() ? values_[col] : nullValue();
}

bool Row::isNull(size_t col) const {
    return std::holds_alternative<std::nullptr_t>(at(col));
}

int64_t Row::getInt(size_t col) const {
    const Value& v = at(col);
    if (auto i = std::get_if<int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto s = std::get_if<std::string>(&v)) return textToInt64(*s);
    return 0;
}

int64_t Row::getInt(std::string_view name) const {
    int col = column(name);
    return col < 0 ? 0 : getInt(static_cast<size_t>(col));
}

std::string Row::getText(size_t col) const {
    const Value& v = at(col);
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char buf[32];
        // Seventeen significant digits identify a finite double exactly, so comparing two of them
        // as text misses no difference.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    return "";
}

void Database::write(WriteJob job) {
    std::unique_ptr<Transaction> tx = begin();
    if (!tx) {
        // The work has not run at this point, yet done is still called, so whoever waits for the
        // job gets an answer.
        job.done(false);
        return;
    }
    if (job.work(*tx)) tx->commit();  // a no-op when the work committed it itself
    job.done(true);
}

std::string Row::getText(std::string_view name) const {
    int col = column(name);
    return col < 0 ? "" : getText(static_cast<size_t>(col));
}

}  // namespace server
