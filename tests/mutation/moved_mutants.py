# The mutation runner's own faults whose code has since moved or been
# rewritten, each as the same slip where that code stands now, under the
# runner's id (the runner reports the old form GONE):
#   MUTANTS=tests/mutation/moved_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# When code named here moves again, its line moves with it.
# id, file, line, old, new
M = [
# The end of a run: the source is closed (and its read checked) by one helper.
("P27","common/conversion_run.cpp",11,"source.close();",";"),
# The file layer
("F03","common/files.cpp",482,"::unlink(temporaryPath_.c_str());",";"),
("F05","common/files.cpp",236,"if (links == kMaxLinks)","if (links > kMaxLinks)"),
("F10","common/files.cpp",275,"return {info.st_dev, info.st_ino};","return {info.st_dev, 0};"),
("F12","common/files.cpp",405,"if (!S_ISREG(targetInfo.st_mode)) {","if (false) {"),
# Not the runner's: the same slip on the source's own folder check.
("F12S","common/files.cpp",333,"if (S_ISDIR(info.st_mode)) {","if (false) {"),
# regconv: exit statuses, arguments, where the summary goes
("R01","regconv/outcome.cpp",28,"return kUsageError;","return kFileError;"),
# Equivalent: only the plu command ends out of sequence, and no run weighs that
# against a loss (its status meets only a failed close of standard output).
("R02","regconv/outcome.cpp",16,"/*kOutOfSequence*/ 2,","/*kOutOfSequence*/ 1,"),
("R03","regconv/commands.cpp",25,"arguments.size() != count","arguments.size() < count"),
("R04","regconv/commands.cpp",32,"if (argument.empty())","if (false)"),
("R05","common/files.cpp",548,"return *first == *second;","return false;"),
("R06","regconv/commands.cpp",145,"? terminal.errors : terminal.output","? terminal.output : terminal.errors"),
("R07","regconv/commands.cpp",120,"if (!summary.stoppedOutOfSequence)","if (summary.stoppedOutOfSequence)"),
("R08","regconv/commands.cpp",46,"if (source == kStandardStream)","if (false)"),
("R10","regconv/dispatch.cpp",86,"|| name == \"-h\" ",""),
("R12","regconv/commands.cpp",123,"std::to_string(at.recordIndex + 1)","std::to_string(at.recordIndex)"),
("R13","regconv/commands.cpp",134,"if (sources.empty())","if (false)"),
# The section file conversion, split along its seams: the line scan, the
# reader, the layouts, the target line, the target's name (S21 and S22 still
# stand in section_file.cpp). S20, whether a limit field reaches the
# character it raises, is now whether the part carriedOf() gives it is empty.
# Equivalent: of the section line only its tag (6 characters) and the part a
# report quotes (60) are read, so keeping 119 characters of it shows nowhere.
("S01","ctx_converter/section_reader.h",14,"= 120;","= 119;"),
("S02","ctx_converter/line_scan.h",37,"_mm_set1_epi8(31)","_mm_set1_epi8(25)"),
("S03","ctx_converter/line_scan.h",55,"return at + kBlock + ","return at + "),
("S04","ctx_converter/line_scan.h",18," || c == kEndOfFile",""),
("S05","ctx_converter/section_reader.h",62,"line_.size() == kLineWindow","line_.size() > kLineWindow"),
("S06","ctx_converter/section_reader.h",69,"c < 0 || c == kEndOfFile","c < 0"),
("S07","ctx_converter/section_reader.h",72,"c == kCarriageReturn && in_.peek() == kLineFeed","c == kCarriageReturn && in_.peek() == kCarriageReturn"),
("S08","ctx_converter/section_layout.h",36,"25, Ending::Comma, Keep::Name, 16}","25, Ending::Comma, Keep::Name, 15}"),
("S09","ctx_converter/section_layout.h",44,"\"LOI\",        10, Ending::Open,  Keep::First, 9}","\"LOI\",        10, Ending::Open,  Keep::First, 10}"),
("S10","ctx_converter/section_layout.h",53,"Keep::AllButFirst, 2}","Keep::AllButFirst, 1}"),
("S11","ctx_converter/section_layout.h",79,"\"LDIz\",       10, Ending::Open,  Keep::First, 9}","\"LDIz\",       10, Ending::Open,  Keep::First, 8}"),
("S12","ctx_converter/field_keep.h",112,"{\"Do,\", \"Wp,\"}","{\"Do,\", \"Pr,\"}"),
("S13","ctx_converter/field_keep.h",114,"= \"Wp,\";","= \"Pr,\";"),
("S14","ctx_converter/section_layout.h",88,"{\"[Ko\", \"[Ka\"}","{\"[Ko\", \"[Kb\"}"),
("S15","ctx_converter/short_text.h",25,"text.size() > 2","text.size() > 3"),
("S16","ctx_converter/target_line.h",66,"n >= 4","n >= 3"),
("S17","ctx_converter/target_line.h",70,"end_[n / 2] = from[n / 2];",";"),
("S18","ctx_converter/field_keep.h",101,"c < '8'","c <= '8'"),
("S19","ctx_converter/field_keep.h",102," || raised == kEndOfFile",""),
("S20","ctx_converter/target_line.h",106,"if (!carried.empty())","if (carried.size() > 1)"),
("S23","ctx_converter/target_name.cpp",17,"at + length > text.size()","at + length >= text.size()"),
("S24","ctx_converter/target_name.cpp",49,"kDropped = 4;","kDropped = 3;"),
("S26","ctx_converter/section_reader.h",40,"c < 0 || c == kEndOfFile","c < 0"),
("S27","ctx_converter/section_reader.h",32,"substr(0, kTagLength) == tag","substr(0, kTagLength - 1) == tag.substr(0, kTagLength - 1)"),
("S28","ctx_converter/target_name.cpp",16,"lead < 0xF8 ? 4 : 1","lead < 0xF8 ? 4 : 2"),
]
