/*
 * Reduces the outcomes of a run to one exit status: reported() makes one from an exception,
 * worse() picks between two.
 */
#include "outcome.h"

#include "console.h"

#include <exception>
#include <string_view>

namespace regconv {

namespace {
constexpr std::string_view kHelpHint = " (pomoc: regconv --help)";
} // namespace

int worse(int a, int b)
{
    // Indexed by the status's own number, so the entries must follow ExitStatus: worse(1, 3)
    // compares ranks 3 and 2 and returns 1.
    constexpr int kRank[] = {/*kConverted*/ 0, /*kFileError*/ 3, /*kUsageError*/ 4, /*kOutOfSequence*/ 2,
                             /*kWouldLose*/ 1};
    return kRank[a] >= kRank[b] ? a : b;
}

int reported(Console& errors, const std::function<int()>& step,
             const std::function<void(const std::exception&)>& alsoTell)
{
    try {
        return step();
    } catch (const UsageError& error) {
        errors.print(error.message + std::string(kHelpHint) + "\n");
        return kUsageError;
    } catch (const std::exception& error) { // IoError, and the rare bad_alloc
        if (alsoTell)
            alsoTell(error);
        errors.print("regconv: " + std::string(error.what()) + "\n");
        return kFileError;
    }
}

} // namespace regconv
