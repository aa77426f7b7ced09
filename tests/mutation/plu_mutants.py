# One-line faults in the PLU report's runs of records left out, its unread
# fields, its names for the code page and the summary's count behind a break,
# in the form the mutation runner reads:
#   MUTANTS=tests/mutation/plu_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# The line is a hint: the runner applies a fault where its old text stands
# nearest to it.
# id, file, line, old, new
M = [
# plu_converter/plu_left_out.cpp: a run of records left out
("PL01","plu_converter/plu_left_out.cpp",57,"holdsData_ = holdsData_ || !holdsNothingButItsNumber(record);","holdsData_ = !holdsNothingButItsNumber(record);"),
("PL02","plu_converter/plu_left_out.cpp",50,"if (count_ == 0) {","if (count_ <= 1) {"),
("PL03","plu_converter/plu_left_out.cpp",54,"holdsData_ = false;",";"),
("PL04","plu_converter/plu_left_out.cpp",64,"if (count_ == 0)","if (false)"),
("PL05","plu_converter/plu_left_out.cpp",69,"sink.count(Kind::PluEmptyNotConverted, count_);","sink.count(Kind::PluEmptyNotConverted);"),
("PL06","plu_converter/plu_left_out.cpp",70,"count_ = 0;",";"),
("PL07","plu_converter/plu_left_out.cpp",78,"const bool run = count_ > 1;","const bool run = count_ > 0;"),
("PL08","plu_converter/plu_left_out.cpp",86,".last = run ? last.at(lastIndex_)",".last = run ? first.at(firstIndex_)"),
("PL09","plu_converter/plu_left_out.cpp",58,"lastIndex_ = index;",";"),
# plu_converter/plu_findings.cpp: where a run ends, the last part of the file, names seen, unread fields
("PL10","plu_converter/plu_findings.cpp",113,"leftOut_.end(sink_);",";"),
("PL11","plu_converter/plu_findings.cpp",131,"leftOut_.end(sink_);",";"),
("PL12","plu_converter/plu_findings.cpp",139,"leftOut_.end(sink_);",";"),
("PL13","plu_converter/plu_findings.cpp",151,"leftOut_.end(sink_);",";"),
("PL14","plu_converter/plu_findings.cpp",140,"if (bytes.find_first_not_of('\\0') == std::string_view::npos)","if (bytes[0] == '\\0')"),
("PL15","plu_converter/plu_findings.cpp",114,"nameSeen(record);",";"),
("PL16","plu_converter/plu_findings.cpp",125,"nameSeen(record);",";"),
("PL17","plu_converter/plu_findings.cpp",76,"if (end != start)","if (true)"),
("PL18","plu_converter/plu_findings.cpp",79,"digit-- > 0;","digit-- > 1;"),
("PL19","plu_converter/plu_findings.cpp",82,"fields_[count_++]","fields_[count_]"),
("PL20","plu_converter/plu_findings.cpp",83,"static_cast<std::size_t>(end - start)","static_cast<std::size_t>(end - start - 1)"),
# plu_converter/plu_table.cpp: the records behind a break, counted
("PL21","plu_converter/plu_table.cpp",101,"bytes += ahead.size();","bytes += kRecordSize;"),
("PL22","plu_converter/plu_table.cpp",92,"return index - first;","return index;"),
("PL23","plu_converter/plu_table.cpp",191,"summary.recordsSkipped += findings","summary.recordsSkipped = findings"),
("PL24","plu_converter/plu_table.cpp",146,"if (summary.stoppedOutOfSequence)","if (findings)"),
]
