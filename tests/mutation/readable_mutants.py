# One-line faults in the readable report: the findings kept until a file's
# end (the spool and its scratch file), the text report's order, the code
# page chosen and shown, a file that could not be read, and regconv's
# --kodowanie. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/readable_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# id, file, line, old, new
M = [
# the spool
("RS01","common/report/finding_spool.cpp",196,"if (!only || kindOf(entry) == *only)","if (!only || kindOf(entry) != *only)"),
("RS02","common/report/finding_spool.cpp",93,"if (left_ == 0 && at_ == piece_.size())","if (left_ == 0 || at_ == piece_.size())"),
("RS03","common/report/finding_spool.cpp",186,"inFile_ += pending_.size();","inFile_ = pending_.size();"),
("RS04","common/report/finding_spool.cpp",200,"if (file_) {","if (!file_) {"),
("RS05","common/report/finding_spool.cpp",175,"if (pending_.size() >= kSpillAt)","if (pending_.size() < kSpillAt)"),
("RS06","common/report/finding_spool.cpp",221,"field.width = static_cast<std::uint32_t>(in.number());","field.width = static_cast<std::uint32_t>(in.number()) + 1;"),
("RS07","common/report/finding_spool.cpp",226,"finding_.last = in.record();","in.record();"),
# the sink: page, file errors
("RN01","common/report/findings.h",230,"if (!page_)","if (page_)"),
("RN02","common/report/findings.cpp",53,"page_ ? PageChoice::Given : (recognised.recognised ? PageChoice::Recognised : PageChoice::Assumed)","page_ ? PageChoice::Given : PageChoice::Recognised"),
("RN03","common/report/findings.cpp",37,"if (!fileOpen_ || fileFailed_)","if (!fileOpen_)"),
("RN04","common/report/findings.cpp",27,"names_ = {};",";"),
# the text report
("RT01","common/report/text_report.cpp",61,"if (file.counts[index(Kind::FileNotOpened)] > 0) {","if (file.counts[index(Kind::FileNotOpened)] > 1) {"),
("RT02","common/report/text_report.cpp",181,"out_.text(last ? \"rekordy \" : \"rekord \").number(record.record + 1);","out_.text(last ? \"rekordy \" : \"rekord \").number(record.record);"),
("RT03","common/report/text_report.cpp",183,"out_.text(\"–\").number(last->record + 1);","out_.text(\"–\").number(last->record);"),
("RT04","common/report/text_report.cpp",98,"if (!cutShort)","if (cutShort)"),
("RT05","common/report/text_report.cpp",161,"out_.text(run ? names.many : names.one);","out_.text(names.one);"),
# Equivalent: no record a conversion names has an empty number and a name (a section record's number is
# the line's first columns, empty only for an empty line, whose name is empty too; a PLU number is always written).
("RT06","common/report/text_report.cpp",175,"return record.type != RecordType::None && record.number.empty() && record.name.empty();","return record.type != RecordType::None && record.number.empty();"),
("RT07","common/report/text_report.cpp",222,"out_.text(any ? \" \" : separator).text(\"-> \").quoted(finding.target);","out_.text(separator).text(\"-> \").quoted(finding.target);"),
("RT08","common/report/text_report.cpp",230,"if (field.width > 1)","if (field.width > 0)"),
("RT09","common/report/report_output.h",40,"text(\"\\\"\").bytes(bytes, '\"').text(\"\\\"\")","text(\"\\\"\").bytes(bytes).text(\"\\\"\")"),
("RT10","common/report/text_report.cpp",82,"if (infoOf(finding.kind).weight != Weight::FileError)","if (infoOf(finding.kind).weight == Weight::FileError)"),
("RT11","common/report/text_report.cpp",71,"const std::uint64_t failed = counts[index(Kind::FileNotOpened)] + counts[index(Kind::ConversionStopped)];","const std::uint64_t failed = counts[index(Kind::FileNotOpened)];"),
# the tab-separated report
("RV01","common/report/tab_separated_report.cpp",48,"if (file.counts[static_cast<std::size_t>(Kind::FileNotOpened)] == 0)","if (true)"),
("RV02","common/report/tab_separated_report.cpp",129,"return index == kNowhere ? out_ : out_.number(index + 1);","return index == kNowhere ? out_ : out_.number(index);"),
("RV03","common/report/tab_separated_report.cpp",102,".text(\": \").bytes(field.value, ';');",".text(\": \").bytes(field.value);"),
("RV04","common/report/tab_separated_report.cpp",87,"recordNumber(finding.last.record).text(\"\\t\");","recordNumber(finding.record.record).text(\"\\t\");"),
# the window's conversion stops reading at a break
("RP01","plu_converter/plu_table.cpp",190,"else if (summary.stoppedOutOfSequence && afterBreak == AfterBreak::ReadOn)","else if (summary.stoppedOutOfSequence)"),
("RP02","plu_converter/plu_window.cpp",140,"AfterBreak::Stop);","AfterBreak::ReadOn);"),
# regconv
("RC01","regconv/dispatch.cpp",56,"if (options.codePage)","if (false)"),
("RC02","regconv/dispatch.cpp",86,"if (options.codePage && !options.report && name != \"sprawdz\")","if (options.codePage && !options.report && name == \"plu\")"),
("RC03","regconv/report_file.cpp",94,"fileError->operation() == FileOperation::Open","fileError->operation() != FileOperation::Open"),
("RC04","regconv/report_file.cpp",82,"findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink, options.codePage)","findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink)"),
("RC05","regconv/outcome.cpp",28,"alsoTell(error);",";"),
]
