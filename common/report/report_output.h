// What the text and the tab-separated report share: the output that shows
// a source's bytes so that a person can read them, and the ids of weights
// and record types. For the two writers alone.
#pragma once

#include "report/code_page.h"
#include "report/findings.h"
#include "shown_name.h"
#include "streams.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace report {

// Output through a BufferedWriter, with bytes of the source shown so that a
// person can read them and no tab or line break gets into a line.
class Out {
public:
    explicit Out(ByteSink& sink);

    Out& text(std::string_view text)
    {
        if (!text.empty()) // an empty view may have no data to copy from
            out_.write(text);
        return *this;
    }
    Out& number(std::uint64_t value)
    {
        char digits[20];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.write({digits, static_cast<std::size_t>(end - digits)});
        return *this;
    }
    // Bytes of the source in the page set by showIn(): printable ASCII as
    // it is, a letter of the page as its UTF-8, every other byte and the
    // backslash as "\xNN"; `alsoEscaped` names one more character to
    // escape.
    Out& bytes(std::string_view bytes, char alsoEscaped = '\\');
    // A source's value in quotes; a quote inside is escaped, as is the
    // backslash, so that where the value ends is never in doubt.
    Out& quoted(std::string_view bytes) { return text("\"").bytes(bytes, '"').text("\""); }
    void showIn(CodePage page) { page_ = page; }
    // A file name as shownFileName shows it: UTF-8 letters stay, control
    // characters, bidirectional controls, bytes that are no UTF-8 and (but
    // on Windows) the backslash are escaped.
    Out& fileName(std::string_view name) { return text(shownFileName(name)); }
    // A message of the program's own, such as an IoError's, whose names
    // are shown already: escaped as a name, but for the backslash.
    Out& message(std::string_view message) { return text(shownMessage(message)); }
    void flush() { out_.flush(); }

private:
    BufferedWriter out_;
    CodePage page_ = CodePage::Bytes;
};

// The ASCII ids of the tab-separated form; the text names record types by
// them too.
constexpr std::string_view weightId(Weight weight)
{
    switch (weight) {
    case Weight::Collision: return "kolizja";
    case Weight::ToAct: return "do_poprawienia";
    case Weight::ByRule: return "wg_reguly";
    case Weight::FileError: return "blad_pliku";
    }
    return {};
}

constexpr std::string_view typeId(RecordType type)
{
    switch (type) {
    case RecordType::None: return {};
    case RecordType::Article: return "artykul";
    case RecordType::Group: return "grupa";
    case RecordType::Code: return "kod";
    case RecordType::Deposit: return "kaucja";
    }
    return {};
}

} // namespace report
