# One-line faults in the section report's newer code: the fields it names,
# the separators it checks, the lines it reads as no records, the blank
# lines and line ends it passes over, and the names it hands on. Same form
# as report_mutants.py:
#   MUTANTS=tests/mutation/ctx_mutants.py python3 ../shared/tools/mutation/run.py . ../mutation-work
# id, file, line, old, new
M = [
# the layouts: which fields end in a separator, and what a dropped one is called
("C01","ctx_converter/section_layout.h",36,"25, Ending::Comma, Keep::Name, 16}","25, Ending::Open,  Keep::Name, 16}"),
("C02","ctx_converter/section_layout.h",40,"3,  Ending::Comma, Keep::Limit}","3,  Ending::Open,  Keep::Limit}"),
("C03","ctx_converter/section_layout.h",46,"\"pole 12\",","\"pole 11\","),
# the separator: where it is looked for and what the target holds instead
("C04","ctx_converter/section_findings.cpp",27,"(field.ending == Ending::Comma || value.back() == ',')","(value.back() == ',')"),
("C05","ctx_converter/section_findings.cpp",293," || at.value.size() < at.field.width",""),
("C06","ctx_converter/section_findings.cpp",293,"at.field.ending != Ending::Comma || ",""),
("C07","ctx_converter/section_findings.cpp",297,"written.add(carriedPart(at.field, at.value)).add(',');","written.add(carriedPart(at.field, at.value));"),
("C08","ctx_converter/section_findings.cpp",298,"written.add(limitFor(carriedPart(at.field, at.value)[0])).add(',');",";"),
# the fields of a dropped-data finding
("C09","ctx_converter/section_findings.cpp",322,"{layout[i].name, columnCount(offset + 1), columnCount(layout[i].width), value}","{layout[i].name, columnCount(offset + 1), columnCount(value.size()), value}"),
("C10","ctx_converter/section_findings.cpp",328,"columnCount(kLayoutEnd + 1)","columnCount(kLayoutEnd)"),
# lines read as records that are none, and the names handed on
("C11","ctx_converter/section_findings.cpp",182,"if (line.empty()) {","if (false) {"),
("C12","ctx_converter/section_findings.cpp",59,"place.type = section.type;",";"),
("C13","ctx_converter/section_findings.cpp",192,"sink_.nameSeen(record.name);",";"),
# blank lines, the run a block makes, and what follows Ctrl-Z
("C14","ctx_converter/section_findings.cpp",53,"find_first_not_of(\" \\t\")","find_first_not_of(\" \")"),
("C15","ctx_converter/section_findings.cpp",367,"holdsSomething || !holdsNothing(piece)","holdsSomething"),
("C16","ctx_converter/section_findings.cpp",397,"if (block.last > block.first)","if (block.last >= block.first)"),
("C17","ctx_converter/section_findings.cpp",378,"if (!holdsSomething)","if (false)"),
("C18","ctx_converter/section_reader.cpp",24,"{kLineFeed, kCarriageReturn, kEndOfFile}","{kLineFeed, kEndOfFile}"),
]
