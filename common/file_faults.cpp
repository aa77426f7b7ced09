/*
 * Keeps one process-wide hook that file calls consult for an injected error or short write.
 */
#include "files.h"

namespace file_faults {
namespace {
Hook& currentHook()
{
    // Built on first use, whatever the static initialisation order.
    static Hook hook;
    return hook;
}
} // namespace

void setHook(Hook hook) { currentHook() = std::move(hook); }

Answer answerFor(Call call, const std::string& file, const std::string& name)
{
    const Hook& hook = currentHook();
    return hook ? hook(call, file, name) : Answer{};
}
} // namespace file_faults
