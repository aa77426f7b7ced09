#!/bin/bash
# Measures the conversions and the window programs against this machine's
# own floor, all in one run, and prints the figures as tables:
#
#   bash bench/run.sh
#
# - throughput: regconv on each input beside `cp` of the same file into the
#   same folder (hyperfine). regconv ends its write with fsync, so a second
#   floor, cp followed by `sync FILE`, is timed too; and beside dd: copying
#   the file with `conv=fsync`, and only reading it (`of=/dev/null`);
# - the conversions with the migration report (--raport) beside the same
#   conversion without it, on the shop files and the 200 MB section file;
# - peak memory of each conversion on its small and its large input, with
#   the report on the shop's section file, and of the check's grouped report
#   on a shop's file of 100,000 codes;
# - the check with names decoded beside the same with --kodowanie=bajty;
# - the check of code names made to share one hash under a fixed function
#   beside as many random names, and the scratch space the check of a shop's
#   file joined to itself 339 times (210 MB) takes at its peak;
# - the window programs' conversion with the count its "raport" command
#   shows, beside the same conversion without it, on the shop files; and the
#   report window's text for the 200 MB section file (time, peak memory);
# - window start-up until the main window is mapped, beside a bare Qt window;
# - Google Benchmark micro-benchmarks of the inner loops.
#
# Installs what it needs, builds in build-bench/ (Release, -O2, hardened as
# the package's programs are: CONVERTERS_HARDENING), and generates its
# inputs once into bench/data/ (git-ignored; delete the folder to make them
# anew). Absolute times drift on a shared machine; the ratios, taken in the
# same run, are the figures that count.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
data=$root/bench/data
results=$build/bench-results

install_missing() {
    bash scripts/install-deps.sh
    bash scripts/install-packages.sh hyperfine time strace xvfb xauth xdotool libbenchmark-dev libx11-dev
}

build_all() {
    # What ships is timed: the programs with the hardening flags of the
    # package and the release. The tests are not timed, so not built.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCONVERTERS_HARDENING=ON -DCONVERTERS_BUILD_BENCH=ON -DCONVERTERS_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j2
}

# Generates one input unless it is there already and newer than the
# generator; a half-written file from an interrupted run never takes the
# final name.
generate() { # KIND COUNT FILE
    [ -f "$3" ] && [ "$3" -nt "$build/bench/bench_generate" ] && return
    "$build/bench/bench_generate" "$1" "$2" "$3.part"
    mv "$3.part" "$3"
}

regconv=""
section_10=$data/section-10MB.ctx
section_200=$data/section-200MB.ctx
section_shop=$data/section-shop.ctx
section_large_shop=$data/section-shop-100000.ctx
section_repeated=$data/section-shop-339-times.ctx
plu_small=$data/plu-1980.000
plu_large=$data/plu-100MB.000

has_ctx() { "$regconv" --help | grep -q " ctx ŹRÓDŁO"; }

# Timing of one input: the conversion, cp, cp with the copy synced, dd with
# the copy flushed and dd reading alone. Appends "label bytes conv cp cpsync
# conv_user conv_sys" (means) to $results/throughput and "label conv ddsync
# ddread" (medians) to $results/dd.
time_input() { # LABEL FILE RUNS CONVERSION...
    local label=$1 file=$2 runs=$3
    shift 3
    local copy="$file.copy"
    # No shell between hyperfine and the program, except the one that runs
    # cp and sync one after the other (its start, about 1 ms, counts there).
    hyperfine --shell=none --style basic --warmup 1 --runs "$runs" --export-csv "$results/$label.csv" \
        --command-name conversion "$*" \
        --command-name cp "cp '$file' '$copy'" \
        --command-name cp+sync "sh -c \"cp '$file' '$copy' && sync '$copy'\"" \
        --command-name dd+fsync "dd if='$file' of='$copy' bs=1M conv=fsync status=none" \
        --command-name dd-read "dd if='$file' of=/dev/null bs=1M status=none" >"$results/$label.log"
    rm -f "$copy"
    awk -F, -v label="$label" -v bytes="$(stat -c %s "$file")" '
        NR > 1 { mean[$1] = $2; user[$1] = $5; sys[$1] = $6 }
        END { print label, bytes, mean["conversion"], mean["cp"], mean["cp+sync"], user["conversion"], sys["conversion"] }
    ' "$results/$label.csv" >>"$results/throughput"
    awk -F, -v label="$label" '
        NR > 1 { median[$1] = $4 }
        END { print label, median["conversion"], median["dd+fsync"], median["dd-read"] }
    ' "$results/$label.csv" >>"$results/dd"
}

# One conversion without and with its report, alternating in one hyperfine
# run: the report written to a file beside the input (as a user would:
# a second safe write, with its own flushes), and to standard output, which
# hyperfine throws away (what making the report costs). Appends "label
# without with_file with_output cpu_without cpu_file cpu_output report_bytes"
# (medians; CPU: mean user + system time) to $results/report.
time_report() { # LABEL RUNS REPORT_FILE COMMAND_WITHOUT COMMAND_WITH_FILE COMMAND_WITH_OUTPUT
    local label=$1 runs=$2 report=$3
    hyperfine --shell=none --style basic --warmup 1 --runs "$runs" --export-csv "$results/report-$label.csv" \
        --command-name without "$4" --command-name file "$5" --command-name output "$6" >"$results/report-$label.log"
    awk -F, -v label="$label" -v bytes="$(stat -c %s "$report")" '
        NR > 1 { median[$1] = $4; cpu[$1] = $5 + $6 }
        END { print label, median["without"], median["file"], median["output"], cpu["without"], cpu["file"], cpu["output"], bytes }
    ' "$results/report-$label.csv" >>"$results/report"
    rm -f "$report"
}

measure_report() {
    : >"$results/report"
    if has_ctx; then
        time_report section-shop 50 "$data/raport-shop.txt" "$regconv ctx '$section_shop'" \
            "$regconv --raport='$data/raport-shop.txt' ctx '$section_shop'" "$regconv --raport=- ctx '$section_shop'"
        time_report section-200MB 10 "$data/raport-200MB.txt" "$regconv ctx '$section_200'" \
            "$regconv --raport='$data/raport-200MB.txt' ctx '$section_200'" "$regconv --raport=- ctx '$section_200'"
    fi
    time_report plu-1980 50 "$data/raport-plu.txt" "$regconv plu '$plu_small' '$data/plu-1980.txt'" \
        "$regconv --raport='$data/raport-plu.txt' plu '$plu_small' '$data/plu-1980.txt'" \
        "$regconv --raport=- plu '$plu_small' '$data/plu-1980.txt'"
}

# The check (sprawdz) with the names decoded in the page recognised from
# them, beside the same check with --kodowanie=bajty (the bytes as \xNN):
# what recognising and decoding cost. Appends "label decoded bytes" (medians)
# to $results/check.
time_check() { # LABEL RUNS KIND FILE
    local label=$1 runs=$2
    # sprawdz exits 4 where something would be lost: no failure here.
    hyperfine --shell=none --style basic --ignore-failure --warmup 1 --runs "$runs" \
        --export-csv "$results/check-$label.csv" --command-name decoded "$regconv sprawdz $3 '$4'" \
        --command-name bytes "$regconv --kodowanie=bajty sprawdz $3 '$4'" >"$results/check-$label.log"
    awk -F, -v label="$label" 'NR > 1 { median[$1] = $4 } END { print label, median["decoded"], median["bytes"] }' \
        "$results/check-$label.csv" >>"$results/check"
}

measure_check() {
    : >"$results/check"
    if has_ctx; then
        time_check section-shop 50 ctx "$section_shop"
        time_check section-shop-100000 10 ctx "$section_large_shop"
    fi
    time_check plu-1980 50 plu "$plu_small"
}

# The check of N code names made to share one hash under the fixed function
# the collision index once used, beside N random names of the same length
# and characters, alternating in one hyperfine run. Appends "codes random
# one_hash" (medians) to $results/collisions.
time_collisions() { # CODES RUNS
    local random=$data/section-names-$1.ctx oneHash=$data/section-names-one-hash-$1.ctx
    generate section-names "$1" "$random"
    generate section-names-one-hash "$1" "$oneHash"
    hyperfine --shell=none --style basic --ignore-failure --warmup 1 --runs "$2" \
        --export-csv "$results/collisions-$1.csv" --command-name random "$regconv sprawdz ctx '$random'" \
        --command-name one-hash "$regconv sprawdz ctx '$oneHash'" >"$results/collisions-$1.log"
    awk -F, -v codes="$1" 'NR > 1 { median[$1] = $4 } END { print codes, median["random"], median["one-hash"] }' \
        "$results/collisions-$1.csv" >>"$results/collisions"
}

# The most bytes the scratch files of one command held at once, from its
# system calls: each scratch file (made in a folder of its own, given as
# TMPDIR) grows by its writes and is gone when closed.
peak_scratch() { # COMMAND...
    local folder=$results/scratch
    rm -rf "$folder"
    mkdir -p "$folder"
    TMPDIR=$folder strace -f -o "$results/scratch.strace" -e trace=openat,write,lseek,close -e signal=none -s 0 \
        "$@" >/dev/null || true
    rm -rf "$folder"
    awk -v folder="$folder" '
        function grow(fd, end) {
            if (end > size[fd]) { held += end - size[fd]; size[fd] = end }
            if (held > peak) peak = held
        }
        { sub(/^[0-9]+ +/, ""); fd = $0; sub(/^[a-z0-9]+\(/, "", fd); sub(/[,)].*/, "", fd); result = $NF }
        /^openat\(/ && index($0, folder) && result >= 0 { scratch[result] = 1; size[result] = 0; at[result] = 0; next }
        /^write\(/ && (fd in scratch) && result > 0 { at[fd] += result; grow(fd, at[fd]); next }
        /^lseek\(/ && (fd in scratch) { at[fd] = result; next }
        /^close\(/ && (fd in scratch) { held -= size[fd]; delete scratch[fd] }
        END { print peak + 0 }
    ' "$results/scratch.strace"
}

measure_collisions() {
    : >"$results/collisions"
    has_ctx || return 0
    time_collisions 16000 5
    time_collisions 64000 5
    echo "$(stat -c %s "$section_repeated") $(peak_scratch "$regconv" sprawdz ctx "$section_repeated") $("$regconv" sprawdz ctx "$section_repeated" | wc -c)" \
        >"$results/scratch"
}

# The window programs' menu commands without a screen (bench/window_report):
# the conversion as the window runs it, counting what "raport (N)" shows,
# beside the same conversion without the count, alternating in one hyperfine
# run. Appends "label plain counted" (medians) to $results/window.
time_window_count() { # LABEL RUNS KIND SOURCE TARGET
    local label=$1 runs=$2 tool=$build/bench/window_report
    hyperfine --shell=none --style basic --warmup 1 --runs "$runs" --export-csv "$results/window-$label.csv" \
        --command-name plain "$tool plain $3 '$4' '$5'" --command-name counted "$tool counted $3 '$4' '$5'" \
        >"$results/window-$label.log"
    awk -F, -v label="$label" 'NR > 1 { median[$1] = $4 } END { print label, median["plain"], median["counted"] }' \
        "$results/window-$label.csv" >>"$results/window"
}

measure_window_report() {
    : >"$results/window"
    if has_ctx; then
        time_window_count section-shop 50 ctx "$section_shop" -
    fi
    time_window_count plu-1980 50 plu "$plu_small" "$data/plu-1980.txt"
    # The ctx window converts first, then "raport" reads the source again;
    # the tool times that read alone, and the peak is the whole process's.
    if has_ctx; then
        /usr/bin/time -v "$build/bench/window_report" text ctx "$section_200" >"$results/window-text.log" 2>&1
        awk -F': ' '/^raport: / { seconds = $2 + 0 } /Maximum resident set size/ { kb = $2 }
            END { print seconds, kb }' "$results/window-text.log" >"$results/window-text"
    fi
}

# Maximum resident set of one command, in KiB.
peak_rss() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

measure_throughput() {
    : >"$results/throughput"
    : >"$results/dd"
    if has_ctx; then
        time_input section-shop "$section_shop" 50 "$regconv ctx '$section_shop'"
        time_input section-10MB "$section_10" 20 "$regconv ctx '$section_10'"
        time_input section-200MB "$section_200" 10 "$regconv ctx '$section_200'"
    fi
    time_input plu-1980 "$plu_small" 50 "$regconv plu '$plu_small' '$data/plu-1980.txt'"
    time_input plu-100MB "$plu_large" 10 "$regconv plu '$plu_large' '$data/plu-100MB.txt'"
    # What starting the program alone costs here, part of every figure above.
    hyperfine --shell=none --style basic --warmup 5 --runs 50 --export-csv "$results/start.csv" \
        "$regconv --help" >"$results/start.log"
}

measure_memory() {
    : >"$results/memory"
    echo "regconv-help $(peak_rss "$regconv" --help) -" >>"$results/memory"
    echo "cp $(peak_rss cp "$plu_small" "$plu_small.copy") $(peak_rss cp "$plu_large" "$plu_large.copy")" >>"$results/memory"
    rm -f "$plu_small.copy" "$plu_large.copy"
    if has_ctx; then
        echo "ctx $(peak_rss "$regconv" ctx "$section_10") $(peak_rss "$regconv" ctx "$section_200")" >>"$results/memory"
    fi
    echo "plu $(peak_rss "$regconv" plu "$plu_small" "$data/plu-1980.txt") $(peak_rss "$regconv" plu "$plu_large" "$data/plu-100MB.txt")" \
        >>"$results/memory"
    if has_ctx; then
        echo "ctx+report $(peak_rss "$regconv" --raport="$data/raport.txt" ctx "$section_shop") $(peak_rss "$regconv" --raport="$data/raport.txt" ctx "$section_200")" \
            >>"$results/memory"
        rm -f "$data/raport.txt"
        # The grouped report waits for the file's end: its findings are kept
        # in a scratch file, not in memory.
        echo "check-shop $(peak_rss "$regconv" sprawdz ctx "$section_shop") $(peak_rss "$regconv" sprawdz ctx "$section_large_shop")" \
            >>"$results/memory"
    fi
}

# Start-up under a private Xvfb: rounds alternate between the programs so a
# slow spell of the machine hits each of them alike.
measure_startup() {
    local names=(minimal_window minimal_window+label) programs=("$build/bench/minimal_window" "$build/bench/minimal_window")
    local arguments=("" --label) program
    # The Qt window programs build in a qt/ subfolder; a program left at an
    # older place in build-bench/ is never timed by mistake.
    for program in "$build/plu_converter/qt/plu_converter" "$build/ctx_converter/qt/ctx_converter"; do
        if [ ! -x "$program" ]; then
            echo "warning: $program was not built; its start-up is not timed" >&2
            continue
        fi
        names+=("$(basename "$program")")
        programs+=("$program")
        arguments+=("")
    done
    local display_file=$results/display
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    local xvfb=$!
    for _ in $(seq 50); do [ -s "$display_file" ] && break; sleep 0.1; done
    local runtime_dir
    runtime_dir=$(mktemp -d)
    : >"$results/startup"
    (
        export DISPLAY=":$(cat "$display_file")" XDG_RUNTIME_DIR=$runtime_dir
        # Once each, the slow way: xdotool must find a visible window of the
        # program's own, so the map event timed below is the program's window.
        for i in "${!names[@]}"; do
            "${programs[i]}" ${arguments[i]:+"${arguments[i]}"} 2>/dev/null &
            local pid=$!
            timeout 20 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null ||
                echo "warning: no visible window of ${names[i]} found by xdotool" >&2
            kill "$pid"
            wait "$pid" 2>/dev/null || true
        done
        for round in $(seq 0 20); do
            for i in "${!names[@]}"; do
                local times
                times=$("$build/bench/startup_timer" 1 "${programs[i]}" ${arguments[i]:+"${arguments[i]}"} 2>/dev/null)
                # round 0 warms the caches and is not counted
                [ "$round" -gt 0 ] && echo "${names[i]} $times" >>"$results/startup"
            done
        done
    )
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$runtime_dir"
}

median_of() { # NAME COLUMN FILE: median of that column over NAME's lines
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' "$3" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

print_tables() {
    echo
    echo "## Figures ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo))"
    echo
    echo "Throughput: mean wall time; ratio to cp of the same file into the same folder, and to cp followed by sync of the copy."
    echo
    echo "| input | size | regconv | cp | cp+sync | x cp | x cp+sync | MB/s | CPU user+sys | target |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"
    awk '{
        target = ""
        if ($1 == "section-200MB") target = "<= 2.5 x cp"
        if ($1 == "plu-100MB") target = "<= 1.5 x cp"
        if ($1 == "plu-1980") target = "< 5 ms"
        printf "| %s | %.1f MB | %.1f ms | %.1f ms | %.1f ms | %.2f | %.2f | %.0f | %.1f ms | %s |\n",
            $1, $2 / 1e6, $3 * 1e3, $4 * 1e3, $5 * 1e3, $3 / $4, $3 / $5, $2 / 1e6 / $3, ($6 + $7) * 1e3, target
    }' "$results/throughput"
    echo
    echo "Against dd, in the same runs (medians): copying the file with its flush (\`dd bs=1M conv=fsync\`), and reading it alone"
    echo "(\`dd bs=1M of=/dev/null\`)."
    echo
    echo "| input | regconv | dd conv=fsync | x dd conv=fsync | dd read | x dd read | target |"
    echo "|---|---:|---:|---:|---:|---:|---|"
    awk '{
        target = ""
        if ($1 == "section-200MB") target = "<= 1.2 x dd conv=fsync"
        if ($1 == "plu-100MB") target = "<= 1.5 x dd read"
        if ($1 == "section-shop" || $1 == "plu-1980") target = "< 2 ms, or <= 1.2 x dd conv=fsync"
        printf "| %s | %.1f ms | %.1f ms | %.2f | %.1f ms | %.2f | %s |\n", $1, $2 * 1e3, $3 * 1e3, $2 / $3, $4 * 1e3, $2 / $4, target
    }' "$results/dd"
    awk -F, 'NR == 2 { printf "\nStarting regconv alone (regconv --help) takes %.1f ms wall, %.1f ms processor time.\n", $2 * 1e3, ($5 + $6) * 1e3 }' \
        "$results/start.csv"
    # The conversion itself, in memory: columns name,iterations,real_time,cpu_time,time_unit,...
    awk -F, '$1 == "\"PluConvertArticles\"" { printf "The 1,980 PLU records alone, in memory (micro-benchmark): %.2f ms.\n", $4 / 1e6 }' \
        "$results/micro.csv"
    echo
    echo "The migration report: each conversion without it, with --raport=FILE (a report file beside the input) and with"
    echo "--raport=- (the report to standard output, thrown away), alternating in one hyperfine run (medians; CPU = mean"
    echo "user + system time)."
    echo
    echo "| input | without | with, to a file | ratio | with, to output | ratio | CPU without / file / output | report | target |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
    awk '{
        printf "| %s | %.1f ms | %.1f ms | %.2f | %.1f ms | %.2f | %.1f / %.1f / %.1f ms | %.1f KB | <= 1.5 x |\n",
            $1, $2 * 1e3, $3 * 1e3, $3 / $2, $4 * 1e3, $4 / $2, $5 * 1e3, $6 * 1e3, $7 * 1e3, $8 / 1e3
    }' "$results/report"
    echo
    echo "Peak memory (maximum resident set, /usr/bin/time -v):"
    echo
    echo "| command | small input | large input | difference | target |"
    echo "|---|---:|---:|---:|---|"
    awk '{
        target = ($1 == "ctx" || $1 == "plu") ? "same within 1 MB, < 16 MB" : "(reference)"
        if ($1 == "ctx+report") target = "shop file < 16 MB"
        if ($1 == "check-shop") target = "< 16 MB"
        large = ($3 == "-") ? "-" : sprintf("%.1f MB", $3 / 1024)
        diff = ($3 == "-") ? "-" : sprintf("%+.2f MB", ($3 - $2) / 1024)
        printf "| %s | %.1f MB | %s | %s | %s |\n", $1, $2 / 1024, large, diff, target
    }' "$results/memory"
    echo
    echo "(small / large input: section files of 10 MB / 200 MB; PLU files of 1,980 records / 100 MB, also for cp;"
    echo "ctx+report: the shop's section file (5,000 codes) / the 200 MB section file;"
    echo "check-shop: regconv sprawdz ctx, the grouped text report, on shop files of 5,000 / 100,000 codes.)"
    echo
    echo "The check with names decoded in the page recognised from them, beside --kodowanie=bajty (medians):"
    echo
    echo "| input | decoded | bytes | ratio |"
    echo "|---|---:|---:|---:|"
    awk '{ printf "| %s | %.1f ms | %.1f ms | %.2f |\n", $1, $2 * 1e3, $3 * 1e3, $2 / $3 }' "$results/check"
    if [ -s "$results/collisions" ]; then
        echo
        echo "The check (regconv sprawdz ctx) of N code names of one hash under a fixed function, beside N random ones"
        echo "(medians):"
        echo
        echo "| code names | random | of one fixed hash | ratio | target |"
        echo "|---:|---:|---:|---:|---|"
        awk '{ printf "| %d | %.1f ms | %.1f ms | %.2f | near 1 |\n", $1, $2 * 1e3, $3 * 1e3, $3 / $2 }' "$results/collisions"
        awk '{ printf "\nThe check of a shop\x27s file joined to itself 339 times (%.0f MB): its scratch files held at most %.0f MB at once\n(%.2f x the file; the report it wrote: %.0f MB).\n", $1 / 1e6, $2 / 1e6, $2 / $1, $3 / 1e6 }' \
            "$results/scratch"
    fi
    echo
    echo "The window programs' conversion with the count \"raport (N)\" shows, beside the same without it (medians;"
    echo "bench/window_report runs the menu commands against a port that shows nothing):"
    echo
    echo "| input | without the count | with it | ratio |"
    echo "|---|---:|---:|---:|"
    awk '{ printf "| %s | %.1f ms | %.1f ms | %.2f |\n", $1, $2 * 1e3, $3 * 1e3, $3 / $2 }' "$results/window"
    if [ -s "$results/window-text" ]; then
        awk '{ printf "\nThe report window\x27s text for the 200 MB section file: %.2f s; the process (conversion, then the\nreport) at its peak %.1f MB (target: the window program under 64 MB in all).\n", $1, $2 / 1024 }' \
            "$results/window-text"
    fi
    echo
    echo "Window start-up until the main window is mapped (Xvfb, medians of 20 alternating runs; processor"
    echo "time = user + system time the program had used by then, steadier than wall time on a busy machine):"
    echo
    echo "| program | wall | x minimal | processor | x minimal | target |"
    echo "|---|---:|---:|---:|---:|---|"
    local wall_floor cpu_floor name
    wall_floor=$(median_of minimal_window 2 "$results/startup")
    cpu_floor=$(median_of minimal_window 3 "$results/startup")
    for name in $(awk '{ print $1 }' "$results/startup" | awk '!seen[$0]++'); do
        awk -v name="$name" -v wall="$(median_of "$name" 2 "$results/startup")" -v cpu="$(median_of "$name" 3 "$results/startup")" \
            -v wall_floor="$wall_floor" -v cpu_floor="$cpu_floor" 'BEGIN {
            target = name == "minimal_window" ? "(floor)" : name ~ /^minimal/ ? "(reference)" : "<= 1.5 x minimal"
            printf "| %s | %.1f ms | %.2f | %.1f ms | %.2f | %s |\n", name, wall, wall / wall_floor, cpu, cpu / cpu_floor, target
        }'
    done
}

install_missing
build_all
regconv=$build/regconv/regconv
mkdir -p "$data" "$results"

echo "Generating inputs (once) in $data"
if has_ctx; then
    generate section-shop 5000 "$section_shop"
    generate section-shop 100000 "$section_large_shop"
    generate section 10000000 "$section_10"
    generate section 200000000 "$section_200"
    generate section-repeated 339 "$section_repeated"
fi
generate plu 1980 "$plu_small"
generate plu-tail 100000000 "$plu_large"

echo "Micro-benchmarks (in memory):"
"$build/bench/micro_benchmarks" --benchmark_min_time=0.5 --benchmark_out="$results/micro.csv" --benchmark_out_format=csv

echo "Timing conversions and cp (hyperfine logs in $results)"
measure_throughput
echo "Timing conversions with the report"
measure_report
echo "Timing the check, decoded and as bytes"
measure_check
echo "Timing the check of names of one hash; the scratch space of a large check"
measure_collisions
measure_memory
echo "Timing the window programs' count and report"
measure_window_report
echo "Timing window start-up"
measure_startup
print_tables | tee "$results/figures.md"
rm -f "$data"/*_K63.ctx "$data"/*.txt
