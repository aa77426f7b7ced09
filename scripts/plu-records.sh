# Sourced by the scripts that make ORVA-R4 test databases.
#
# plu_record NUMBER NAME: one 34-byte record with that number and the name
# cut or filled with zero bytes to 14; all else zero but the price of 1.25
# (bytes 26-29, little-endian 125).
plu_record() {
  local number=$1 name=$2
  printf "\\$(printf '%03o' $((number & 255)))\\$(printf '%03o' $((number >> 8)))"
  head -c 7 /dev/zero
  { printf '%s' "$name"; head -c 14 /dev/zero; } | head -c 14
  head -c 3 /dev/zero
  printf '\175\000\000\000'
  head -c 4 /dev/zero
}
