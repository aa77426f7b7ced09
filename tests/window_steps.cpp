#include "window_steps.h"

#include <array>
#include <string_view>

namespace {

// The phrases that are no menu command; any other phrase is one.
struct Phrase {
    std::string_view words; // the whole phrase, or its first word when it names a file
    WindowStep::What what;
    bool namesFile;
};

constexpr std::array kPhrases{
    Phrase{"usuń", WindowStep::What::RemoveFile, true},
    Phrase{"upuść", WindowStep::What::DropFile, true},
    Phrase{"błąd anuluj", WindowStep::What::CancelNextError, false},
    Phrase{"zamknij", WindowStep::What::CloseBox, false},
};

} // namespace

WindowStep parseStep(const std::string& phrase)
{
    const std::size_t space = phrase.find(' ');
    const std::string head = phrase.substr(0, space);
    const std::string object = space == std::string::npos ? "" : phrase.substr(space + 1);
    for (const Phrase& known : kPhrases) {
        if (known.namesFile && head == known.words && !object.empty())
            return {known.what, "", object};
        if (!known.namesFile && phrase == known.words)
            return {known.what, "", ""};
    }
    if (object == "cancel")
        return {WindowStep::What::CancelledCommand, head, ""};
    return {WindowStep::What::Command, head, object};
}
