# One-line faults in what keeps a run safe to show and to read: file names
# shown with their controls escaped, the tab-separated report's cells marked
# as text, regconv's report targets, its standard output flushed and checked
# per source, the finding spool's compact entries, a source that fails once,
# and the window's count that may fail alone. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/safety_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# All 34 are killed. Three needed tests of their own: SN04 (the last
# surrogate, U+DFFF; ShownFileName's "last surrogate"), RF02 (standard
# output's failure told as a write; RegconvReportFailure's
# OnStandardOutputKeepsEveryOldTarget) and RF03 (a report file that fails on
# a later source, after an earlier new target is in place;
# ReportFileAfterSeveralTargets' FailingOnALaterSourceSaysTheEarlierTargetIsInPlace).
# id, file, line, old, new
M = [
# common/shown_name.cpp: what is escaped in a name shown
("SN01","common/shown_name.cpp",20,"(code >= 0x7F && code <= 0x9F)","code == 0x7F"),
("SN02","common/shown_name.cpp",21,"(code >= 0x202A && code <= 0x202E)","(code >= 0x202A && code < 0x202E)"),
("SN03","common/shown_name.cpp",62,"if (code < least || ","if ("),
("SN04","common/shown_name.cpp",62,"code <= 0xDFFF","code < 0xDFFF"),
("SN05","common/shown_name.cpp",54,"if (text.size() < length)","if (text.size() <= length)"),
("SN06","common/shown_name.cpp",58,"if (!isContinuation(byte))","if (false)"),
("SN07","common/shown_name.cpp",105,"return shown(message, false);","return shown(message, true);"),
# common/io_error.cpp: the message of a file error
("IE01","common/io_error.cpp",95,"case EPIPE: return \"odbiorca potoku przestał czytać\";",""),
("IE02","common/io_error.cpp",29,"+ shownFileName(fileName)","+ fileName"),
# common/report/tab_separated_report.cpp: cells marked as text
("TS01","common/report/tab_separated_report.cpp",27,"\"=+-@\\\"'\"","\"=+-@\\\"\""),
("TS02","common/report/tab_separated_report.cpp",34,"(value.front() != '-' && value.front() != '+')","(value.front() != '-')"),
("TS03","common/report/tab_separated_report.cpp",37,"find_first_of(\".,\")","find_first_of(\".\")"),
("TS04","common/report/tab_separated_report.cpp",43,"return allDigits(digits.substr(0, point)) && allDigits(digits.substr(point + 1));","return allDigits(digits.substr(0, point));"),
("TS05","common/report/tab_separated_report.cpp",51," || value == \"-\"",""),
("TS06","common/report/tab_separated_report.cpp",52,"|| isSignedNumber(value))","|| false)"),
("TS07","common/report/tab_separated_report.cpp",89,"std::string(textMark(shown)) + shown","shown"),
("TS08","common/report/tab_separated_report.cpp",115,"out_.text(textMark(finding.source)).message(finding.source)","out_.message(finding.source)"),
# regconv/console.cpp: standard output flushed per source, its failure told once
("CO01","regconv/console.cpp",41,"told_ = error_ != 0;",";"),
("CO02","regconv/console.cpp",40,"keepError(std::fflush(file_) != 0);",";"),
# regconv/report_file.cpp, commands.cpp: the report's target and its failures
("RF01","regconv/report_file.cpp",111,"flushStandardOutput();",";"),
("RF02","regconv/report_file.cpp",121,"FileOperation::Write, \"standardowe wyjście\"","FileOperation::Close, \"standardowe wyjście\""),
("RF03","regconv/report_file.cpp",153,"if (file_ && file_->failed() && targetsInPlace.empty())","if (file_ && file_->failed())"),
("RF04","regconv/report_file.cpp",175,"report == kStandardStream ? kStandardOutputName : report","report"),
("RF05","regconv/report_file.cpp",176,"file == kStandardStream ? stream : file","file"),
("RF06","regconv/report_file.cpp",177,"if (sameFile(reportReaches, fileReaches) && !isDevice(fileReaches))","if (sameFile(reportReaches, fileReaches))"),
("RF07","regconv/commands.cpp",180,"refuseReportNamed(std::string(kStandardStream), *source, kStandardInputName, \"plikiem źródłowym\");",";"),
# regconv/dispatch.cpp: options and the words a message quotes
("DI01","regconv/dispatch.cpp",66,"if (options.tabSeparated)","if (false)"),
("DI02","regconv/dispatch.cpp",45,"+ shownFileName(name)","+ name"),
# common/report/findings.cpp: a source that fails is told once
("FN01","common/report/findings.cpp",59,"fileFailed_ = true;",";"),
# common/report/finding_spool.cpp: variable-length numbers and places
("FS01","common/report/finding_spool.cpp",24,"while (value >= 0x80) {","while (value > 0x80) {"),
("FS02","common/report/finding_spool.cpp",38,"number(value + 1);","number(value);"),
("FS03","common/report/finding_spool.cpp",71,"if (byte < 0x80)","if (byte <= 0x80)"),
("FS04","common/report/finding_spool.cpp",116,"shift += 7","shift += 8"),
# common/window/report_command.cpp: a count that fails leaves no number
("WC01","common/window/report_command.cpp",94,"return;",";"),
]
