// Sorting the 64-bit numbers of the collision checks. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace report {

// Sorts `size` numbers from `first` on, smallest first, in place. Fewer
// than 2^32 of them: the counts of the sort are 32 bits.
void sortNumbers(std::uint64_t* first, std::size_t size);

} // namespace report
