# One-line faults in the readable report: the findings kept until a file's
# end (the spool and its scratch file), the text report's order, the code
# page chosen and shown, a file that could not be read, and regconv's
# --kodowanie. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/readable_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# id, file, line, old, new
M = [
# the spool
("RS01","common/report/finding_spool.cpp",207,"if (!only || kindOf(entry) == *only)","if (!only || kindOf(entry) != *only)"),
("RS02","common/report/finding_spool.cpp",113,"if (left_ == 0 && at_ == piece_.size())","if (left_ == 0 || at_ == piece_.size())"),
("RS03","common/report/finding_spool.cpp",200,"inFile_ += pending_.size();","inFile_ = pending_.size();"),
("RS04","common/report/finding_spool.cpp",210,"if (file_) {","if (!file_) {"),
("RS05","common/report/finding_spool.cpp",191,"if (pending_.size() >= kSpillAt)","if (pending_.size() < kSpillAt)"),
("RS06","common/report/finding_spool.cpp",231,"field.width = static_cast<std::uint32_t>(in.number());","field.width = static_cast<std::uint32_t>(in.number()) + 1;"),
("RS07","common/report/finding_spool.cpp",234,"finding_.last = in.record();","in.record();"),
# the sink: page, file errors
("RN01","common/report/findings.h",242,"if (!page_)","if (page_)"),
("RN02","common/report/findings.cpp",73,"page_ ? PageChoice::Given : (recognised.recognised ? PageChoice::Recognised : PageChoice::Assumed)","page_ ? PageChoice::Given : PageChoice::Recognised"),
("RN03","common/report/findings.cpp",54,"if (!fileOpen_ || fileFailed_)","if (!fileOpen_)"),
("RN04","common/report/findings.cpp",41,"names_ = {};",";"),
# the text report
("RT01","common/report/text_report.cpp",62,"if (file.counts[index(Kind::FileNotOpened)] > 0) {","if (file.counts[index(Kind::FileNotOpened)] > 1) {"),
("RT02","common/report/text_report.cpp",233,"out_.text(last ? \"rekordy \" : \"rekord \").number(record.record + 1);","out_.text(last ? \"rekordy \" : \"rekord \").number(record.record);"),
("RT03","common/report/text_report.cpp",235,"out_.text(\"–\").number(last->record + 1);","out_.text(\"–\").number(last->record);"),
("RT04","common/report/text_report.cpp",116,"if (!cutShort)","if (cutShort)"),
("RT05","common/report/text_report.cpp",217,"out_.text(run ? names.many : names.one);","out_.text(names.one);"),
# Equivalent: no record a conversion names has an empty number and a name (a section record's number is
# the line's first columns, empty only for an empty line, whose name is empty too; a PLU number is always written).
("RT06","common/report/text_report.cpp",202,"return record.type != RecordType::None && record.number.empty() && record.name.empty();","return record.type != RecordType::None && record.number.empty();"),
("RT07","common/report/text_report.cpp",274,"out_.text(any ? \" \" : separator).text(\"-> \").quoted(finding.target);","out_.text(separator).text(\"-> \").quoted(finding.target);"),
("RT08","common/report/text_report.cpp",284,"if (field.width > 1)","if (field.width > 0)"),
("RT09","common/report/report_output.h",43,"text(\"\\\"\").bytes(bytes, '\"').text(\"\\\"\")","text(\"\\\"\").bytes(bytes).text(\"\\\"\")"),
("RT10","common/report/text_report.cpp",82,"if (infoOf(finding.kind).weight != Weight::FileError)","if (infoOf(finding.kind).weight == Weight::FileError)"),
("RT11","common/report/text_report.cpp",80,"const std::uint64_t failed = counts[index(Kind::FileNotOpened)] + counts[index(Kind::ConversionStopped)];","const std::uint64_t failed = counts[index(Kind::FileNotOpened)];"),
# the tab-separated report
("RV01","common/report/tab_separated_report.cpp",90,"if (file.counts[static_cast<std::size_t>(Kind::FileNotOpened)] == 0)","if (true)"),
("RV02","common/report/tab_separated_report.cpp",182,"return index == kNowhere ? out_ : out_.number(index + 1);","return index == kNowhere ? out_ : out_.number(index);"),
("RV03","common/report/tab_separated_report.cpp",163,".text(\": \").bytes(field.value, ';');",".text(\": \").bytes(field.value);"),
("RV04","common/report/tab_separated_report.cpp",129,"recordNumber(finding.last.record).text(\"\\t\");","recordNumber(finding.record.record).text(\"\\t\");"),
# the window's conversion stops reading at a break
("RP01","plu_converter/plu_table.cpp",192,"else if (summary.stoppedOutOfSequence && afterBreak == AfterBreak::ReadOn)","else if (summary.stoppedOutOfSequence)"),
("RP02","plu_converter/plu_window.cpp",140,"AfterBreak::Stop);","AfterBreak::ReadOn);"),
# regconv
("RC01","regconv/dispatch.cpp",62,"if (options.codePage)","if (false)"),
("RC02","regconv/dispatch.cpp",97,"if (options.codePage && !options.report && name != \"sprawdz\")","if (options.codePage && !options.report && name == \"plu\")"),
("RC03","regconv/report_file.cpp",129,"fileError->operation() == FileOperation::Open","fileError->operation() != FileOperation::Open"),
("RC04","regconv/report_file.cpp",93,"findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink, options.codePage)","findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink)"),
("RC05","regconv/outcome.cpp",31,"alsoTell(error);",";"),
]
