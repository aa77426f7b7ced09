# One-line faults in the collision checks' bounded memory: the record store's
# blocks in a scratch file, the sort of hashes and pairs in runs merged back,
# the pairing of records in a run of one hash, and the scratch file's read at
# an offset. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/mem_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# id, file, line, old, new
M = [
# common/report/external_sort.*: runs written, merged, and the sort made new
("XS01","common/report/external_sort.h",32,"if (held_.size() == heldAtMost_)","if (held_.size() > heldAtMost_)"),
("XS02","common/report/external_sort.cpp",63,"held_.clear();",";"),
("XS03","common/report/external_sort.cpp",61,".end = inFile_ + held_.size(),",".end = inFile_ + held_.size() - 1,"),
("XS04","common/report/external_sort.cpp",78,"if (!held_.empty())","if (false)"),
("XS05","common/report/external_sort.cpp",40,"next += piece.size();","next += 1;"),
("XS06","common/report/external_sort.cpp",114,"std::push_heap(heads_.begin(), heads_.end(), kSmallestOnTop);",";"),
("XS07","common/report/external_sort.cpp",87,"std::make_heap(heads_.begin(), heads_.end(), kSmallestOnTop);",";"),
("XS08","common/report/external_sort.cpp",94,"release();",";"),
("XS09","common/report/external_sort.cpp",71,"sortNumbers(held_.data(), held_.size());",";"),
# common/report/record_store.cpp: blocks to the scratch file and read back
("XR01","common/report/record_store.cpp",210,"held_ += blockSize_;",";"),
("XR02","common/report/record_store.cpp",223,"block.offset = inFile_;","block.offset = 0;"),
("XR03","common/report/record_store.cpp",225,"inFile_ += usedInBlock_;",";"),
("XR04","common/report/record_store.cpp",222,"file_->write(block.memory.get(), usedInBlock_);","file_->write(block.memory.get(), blockSize_);"),
("XR05","common/report/record_store.cpp",275,"std::min(kLongestRecord, block.used - at)","kLongestRecord"),
("XR06","common/report/record_store.cpp",278,"decode(into.stored_.data(), into);",";"),
# common/report/collision_index.cpp: the first record of each key in a run of one hash, the findings
("XC01","common/report/collision_index.cpp",65,"firsts.push_back(id);",";"),
("XC02","common/report/collision_index.cpp",67,"repeats.add(std::uint64_t{*holder} << 32 | id);","repeats.add(std::uint64_t{firsts.front()} << 32 | id);"),
("XC03","common/report/collision_index.cpp",83,"more && pair >> 32 == holder;","more;"),
("XC04","common/report/collision_index.cpp",92,".count = 1 + others.size(),",".count = others.size(),"),
# common/files.cpp: the read at an offset
("XF01","common/files.cpp",692,"static_cast<off_t>(offset)","static_cast<off_t>(0)"),
]
