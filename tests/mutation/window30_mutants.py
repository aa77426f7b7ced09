# One-line faults in the windows' "raport" command: when it can be chosen,
# the count on its caption, the report window's text and caption, the
# report saved in either form, and the part of a long report a window
# shows. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/window30_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# id, file, line, old, new
M = [
# the command and its count
("WR01","common/window/report_command.cpp",105,"port_.setCommand(kReportCommandName, caption, !source_.empty());","port_.setCommand(kReportCommandName, caption, true);"),
("WR02","common/window/report_command.cpp",82,"toActOn_.reset();",";"),
("WR03","common/window/report_command.cpp",96,"toActOn_ = counting.findings().toActOn();","toActOn_ = 0;"),
# a count without scratch space: the conversion runs again without it, and only then
("WR17","common/window/report_command.cpp",89,"if (error.fileName() == source_ || error.fileName() == target)","if (!target.empty())"),
("WR18","common/window/report_command.cpp",89,"if (error.fileName() == source_ || error.fileName() == target)","if (target.empty())"),
("WR20","common/window/report_command.cpp",89,"|| error.fileName() == target)","|| target.empty())"),
("WR19","common/window/report_command.cpp",93,"conversion(nullptr);",";"),
("WR04","common/window/report_command.cpp",103,"if (toActOn_)","if (!toActOn_)"),
("WR05","common/report/findings.cpp",48,"if (keeping_ == Keeping::Findings)","if (keeping_ != Keeping::Findings)"),
("WR06","plu_converter/plu_window.cpp",91,"report.setSource(SourceFileName);",";"),
("WR16","plu_converter/plu_window.cpp",104,"report.setSource(SourceFileName);",";"),
("WR07","ctx_converter/ctx_window.cpp",69,"report.setSource(SourceFileName);",";"),
# Equivalent: a conversion given a report reads behind a break whatever it is told, so Stop
# changes nothing where the window passes its counting report; a PLU count never needs the
# scratch file whose failure would run the conversion without it.
("WR08","plu_converter/plu_window.cpp",152,"counting);","counting, AfterBreak::Stop);"),
# the report window and the save
("WR09","common/window/report_command.cpp",125,"source_.substr(fileNameStart(source_))","source_"),
("WR10","common/window/report_command.cpp",38,"dot == std::string_view::npos || dot <= nameStart ? source.size() : dot;","dot == std::string_view::npos || nameStart > source.size() ? source.size() : dot;"),
("WR11","common/window/report_command.cpp",48,"return extension == \".tsv\";","return extension != \".txt\";"),
("WR12","common/window/report_command.cpp",139,"SafeOutputFile file(*chosen, source);","SafeOutputFile file(*chosen);"),
("WR13","common/window/report_command.cpp",141,"file.commit();",";"),
("WR14","common/window/report_command.cpp",47,"c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);",";"),
("WR15","common/window/report_command.cpp",144,"void ReportCommand::closeClick() { port_.closeReport(); }","void ReportCommand::closeClick() {}"),
# the head of a long report
("WH01","common/window/report_text.cpp",38,"if (lines_ < lineLimit_ && kept_.size() + partial_.size() <= byteLimit_ && ends) {","if (lines_ <= lineLimit_ && kept_.size() + partial_.size() <= byteLimit_ && ends) {"),
("WH02","common/window/report_text.cpp",38,"if (lines_ < lineLimit_ && kept_.size() + partial_.size() <= byteLimit_ && ends) {","if (lines_ < lineLimit_ && partial_.size() <= byteLimit_ && ends) {"),
("WH03","common/window/report_text.cpp",29,"if (!inLeftOutLine_)","if (inLeftOutLine_)"),
# Equivalent in what is shown: the bound only keeps a line too long to be shown from being
# held whole in memory until its end; no test measures memory.
("WH04","common/window/report_text.cpp",35,"if (!ends && partial_.size() <= byteLimit_)","if (!ends)"),
("WH06","common/window/report_text.cpp",46,"partial_.clear();",";"),
]
