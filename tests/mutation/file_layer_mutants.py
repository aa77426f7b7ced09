# One-line faults in the file layer's ending signals and its scratch file:
# which signals remove the temporary files, the ones ignored at start, the
# unnamed scratch file and the named one that replaces it where a file
# system has none. Same form as report_mutants.py:
#   MUTANTS=tests/mutation/file_layer_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# All ten are killed (core_tests' ScratchFile* and hardening_tests' signal
# cases). Not among them: dropping the ending signals' hold around the named
# scratch file's creation and removal, which only a signal falling between
# those two calls could show, a matter of timing that no test here relies on.
# id, file, line, old, new
M = [
# common/files.cpp: the signals that end the program
("FL01","common/files.cpp",143,"{SIGINT, SIGTERM, SIGHUP, SIGPIPE}","{SIGINT, SIGTERM, SIGHUP}"),
("FL02","common/files.cpp",143,"{SIGINT, SIGTERM, SIGHUP, SIGPIPE}","{SIGINT, SIGTERM, SIGPIPE}"),
("FL03","common/files.cpp",571,"|| current.sa_handler == SIG_IGN",""),
# common/files.cpp: the scratch file
("FL04","common/files.cpp",587,"folder != nullptr && *folder != '\\0'","folder != nullptr"),
("FL05","common/files.cpp",633,"retriedOnInterrupt([&] { return ::unlink(name.c_str()); }) != 0","false"),
("FL06","common/files.cpp",635,"::close(fd);",";"),
("FL07","common/files.cpp",636,"fail(error, FileOperation::Create, name);","fail(error, FileOperation::Create, pattern);"),
("FL08","common/files.cpp",650,"errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL","errno != EOPNOTSUPP && errno != EINVAL"),
("FL09","common/files.cpp",650,"errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL","false"),
("FL10","common/files.cpp",632,"fail(errno, FileOperation::Create, pattern);","fail(errno, FileOperation::Create, name);"),
]
