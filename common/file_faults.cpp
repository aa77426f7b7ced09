#include "files.h"

namespace file_faults {
namespace {
Hook& currentHook()
{
    static Hook hook;
    return hook;
}
} // namespace

void setHook(Hook hook) { currentHook() = std::move(hook); }

int injectedError(Call call, const std::string& path)
{
    const Hook& hook = currentHook();
    return hook ? hook(call, path) : 0;
}
} // namespace file_faults
