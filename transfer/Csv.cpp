#include "transfer/Csv.h"

#include <algorithm>

namespace veskaro::transfer {

namespace {

class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    CsvParse readAll() {
        CsvParse result;
        while (pos_ < text_.size()) {
            if (atLineBreak()) {
                skipLineBreak();
                continue;
            }
            CsvRow row;
            row.place = {row_, line_};
            if (!readRecord(row, result)) return result;
            result.rows.push_back(std::move(row));
        }
        return result;
    }

private:
    bool atLineBreak() const {
        return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n');
    }

    // CRLF counts as one break, and so does a lone CR or LF. Outside quotes a break ends
    // a row as well as a line.
    void skipLineBreak() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
        ++row_;
    }

    bool fail(CsvParse& result, CsvProblem problem, std::string message, size_t line) {
        result.problem = problem;
        result.error = std::move(message);
        result.errorPlace = {row_, line};
        return false;
    }

    bool readRecord(CsvRow& row, CsvParse& result) {
        for (;;) {
            std::string field;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!readQuoted(field, result)) return false;
                if (pos_ < text_.size() && text_[pos_] != ',' && !atLineBreak()) {
                    return fail(result, CsvProblem::TextAfterQuote, "text after a closing quote",
                                line_);
                }
            } else {
                while (pos_ < text_.size() && text_[pos_] != ',' && !atLineBreak()) {
                    field += text_[pos_++];
                }
            }
            row.fields.push_back(std::move(field));
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (atLineBreak()) skipLineBreak();
            return true;
        }
    }

    bool readQuoted(std::string& field, CsvParse& result) {
        size_t openedOn = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                return fail(result, CsvProblem::UnterminatedQuote, "unterminated quote", openedOn);
            char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return true;
            }
            // Line breaks inside quotes belong to the field, byte for byte.
            if (c == '\n' || (c == '\r' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n'))) {
                ++line_;
            }
            field += c;
            ++pos_;
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
    size_t row_ = 1;
};

}  // namespace

CsvParse parseCsv(std::string_view text) { return CsvReader(text).readAll(); }

void appendCsvField(std::string& out, std::string_view field) {
    // One pass over the field: find_first_of would search the set once per character.
    const bool plain = std::none_of(field.begin(), field.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace veskaro::transfer
