#!/bin/bash
# Writes the seed inputs of the fuzz targets into OUTPUT/plu_table_fuzz and
# OUTPUT/section_file_fuzz: the cases the unit tests build (the worked
# examples, numbering breaks, short and odd lines), as small files generated
# here so that no binary needs to be kept in the repository.
set -euo pipefail
output="${1:?usage: make_seeds.sh OUTPUT}"
plu="$output/plu_table_fuzz"
ctx="$output/section_file_fuzz"
mkdir -p "$plu" "$ctx"

# One 34-byte ORVA-R4 record: number, price (hundredths), name (up to 14
# bytes, zero-filled), barcode bytes 2..8 as 14 hex digits, bytes 23, 24, 25.
record() {
  local number=$1 price=$2 name=$3 barcode=$4 b23=$5 b24=$6 b25=$7
  printf "\\x$(printf %02x $((number & 255)))\\x$(printf %02x $((number >> 8 & 255)))"
  for i in 0 2 4 6 8 10 12; do printf "\\x${barcode:$i:2}"; done
  printf '%s' "$name"
  head -c $((14 - ${#name})) /dev/zero
  printf "\\x$(printf %02x "$b23")\\x$(printf %02x "$b24")\\x$(printf %02x "$b25")"
  for shift in 0 8 16 24; do printf "\\x$(printf %02x $((price >> shift & 255)))"; done
  head -c 4 /dev/zero
}

zeros=00000000000000
record 1 105 "WODA 1,5L" 00000000000123 0 0 16 >"$plu/worked-examples"
record 2 1250 "" "$zeros" 32 149 48 >>"$plu/worked-examples"
: >"$plu/empty"
head -c 33 /dev/zero >"$plu/short"
{ record 1 7 "ABCDEFGHIJKLMN" fedcba98765432 224 255 240; printf 'xyz'; } >"$plu/full-name-and-tail"
{ record 1 999 "A" "$zeros" 31 20 15; record 2 -1 "B" "$zeros" 0 21 0; record 4 100 "C" "$zeros" 0 128 0; record 5 0 "" "$zeros" 0 0 0; } >"$plu/gap-in-numbering"
{ record 1981 0 "X" "$zeros" 0 0 0; record 1 0 "Y" "$zeros" 0 0 0; record 65535 0 "" "$zeros" 0 0 0; record 2 0 "" "$zeros" 0 0 0; } >"$plu/skipped-numbers"
{ record 1 0 $'TAB\tLF\nCR\r' "$zeros" 0 0 0; record 2 0 "" "$zeros" 0 0 0; record 2 0 "" "$zeros" 0 0 0; } >"$plu/control-bytes-and-repeat"
record 0 0 "" "$zeros" 0 0 0 >"$plu/number-zero"

groups='[Grupy]'
group='01,Pieczywo i wyroby cukier22,0000012,50Ot,003000000000001,000000000,00000000000001,0000000000A  B  C'
codes='[Kody]'
code='1234567890123456,Chleb wiejski krojony 500g01,0000003,99St,00000000000012,000000000,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789012345'
deposit='01,000000050,00000000000001,000000000,00000000000002,000000000,00000000000003,000000000,00000000000004,000000000'
deposits='[Kaucje]'
printf '%s\r\n' "$groups" "$group" "02,Napoje${group:10}" "$codes" "$code" "${code/St,/Za,}" "$deposits" "$deposit" >"$ctx/all-sections"
printf '%s\n' "$groups" "$group" "$deposits" "$deposit" >"$ctx/lf-lines-no-codes"
printf '%s\r' "$codes" "${code/St,/ot,}" "" "[Kody]" "$code" >"$ctx/cr-lines-and-odd-price-type"
printf '%s\r\n%s\r\n%s\x1a%s\r\n' "$groups" "${group:0:40}" "${group:0:20}" "$group" >"$ctx/short-lines-and-ctrl-z"
printf '%s\r\n%s' "$deposits" "$deposit$deposit" >"$ctx/long-last-line-without-end"
printf '%s\r\n%s\r\n%s\r\n' "$groups" "[Ko nie sekcja" "$code" >"$ctx/group-section-ended-by-non-tag"
printf '\r\n%s\r\n%s\r\n' "$groups" "$group" >"$ctx/blank-first-line"
: >"$ctx/empty"

# Any fixture files kept with the tests join the seeds as they are.
fixtures="$(dirname "$0")/../tests/fixtures"
if [ -d "$fixtures" ]; then
  find "$fixtures" -type f -name '*.000' -exec cp -t "$plu" {} +
  find "$fixtures" -type f -name '*.ctx' -exec cp -t "$ctx" {} +
fi
