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
("F03","common/files.cpp",451,"::unlink(temporaryPath_.c_str());",";"),
("F05","common/files.cpp",205,"if (links == kMaxLinks)","if (links > kMaxLinks)"),
("F10","common/files.cpp",244,"return {info.st_dev, info.st_ino};","return {info.st_dev, 0};"),
("F12","common/files.cpp",302,"if (S_ISDIR(info.st_mode)) {","if (false) {"),
# regconv: exit statuses, arguments, where the summary goes
("R01","regconv/outcome.cpp",27,"return kUsageError;","return kFileError;"),
("R02","regconv/outcome.cpp",16,"/*kOutOfSequence*/ 2,","/*kOutOfSequence*/ 1,"),
("R03","regconv/commands.cpp",23,"arguments.size() != count","arguments.size() < count"),
("R04","regconv/commands.cpp",30,"if (argument.empty())","if (false)"),
("R05","common/files.cpp",527,"return *first == *second;","return false;"),
("R06","regconv/commands.cpp",149,"? terminal.errors : terminal.output","? terminal.output : terminal.errors"),
("R07","regconv/commands.cpp",124,"if (!summary.stoppedOutOfSequence)","if (summary.stoppedOutOfSequence)"),
("R08","regconv/commands.cpp",50,"if (source == kStandardStream)","if (false)"),
("R10","regconv/dispatch.cpp",59,"|| name == \"-h\" ",""),
("R12","regconv/commands.cpp",127,"std::to_string(at.recordIndex)","std::to_string(at.recordIndex + 1)"),
("R13","regconv/commands.cpp",138,"if (sources.empty())","if (false)"),
]
