#!/bin/bash
# Turns CHANGELOG.md into what the Linux package carries:
#   changelog.sh debian CHANGELOG.md PACKAGE "NAME <ADDRESS>"
#     the Debian change log (gzipped, the package's changelog.gz);
#   changelog.sh appstream CHANGELOG.md
#     the <release> elements of the AppStream metadata.
# A line outside the file's form (a "## VERSION (YYYY-MM-DD)" heading, items
# that begin with "- ", continued on lines indented by two spaces) stops it
# with the line's number, so a malformed entry fails the build rather than
# vanish from the package; so does a version not dated after the one below
# it, as each entry of a Debian change log must be later than the last.
set -euo pipefail
format=$1
changelog=$2

fail() {
  echo "$changelog:$1: $2" >&2
  exit 1
}

# Calls emit_release VERSION DATE ITEM... for each version, the newest first;
# an item's continued lines are joined to it with a newline.
each_release() {
  local line number=0 version="" date="" items=()
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    if [[ $line =~ ^##\ ([0-9]+\.[0-9]+\.[0-9]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
      local next_version=${BASH_REMATCH[1]} next_date=${BASH_REMATCH[2]}
      if [ -n "$version" ]; then
        [[ $next_date < $date ]] || fail "$number" "version $next_version is not dated before version $version above it"
        emit_release "$version" "$date" "${items[@]}"
      fi
      version=$next_version date=$next_date items=()
    elif [ -z "$version" ] || [ -z "$line" ]; then
      continue # the preface, and blank lines between items
    elif [[ $line == "- "* ]]; then
      items+=("${line#- }")
    elif [[ $line == "  "[![:space:]]* ]] && [ ${#items[@]} -gt 0 ]; then
      items[-1]+=$'\n'"${line#  }"
    else
      fail "$number" "neither a version heading, an item nor an item's continued line: $line"
    fi
    [ ${#line} -le 76 ] || fail "$number" "longer than 76 characters"
  done <"$changelog"
  [ -n "$version" ] || fail "$number" "no version heading"
  emit_release "$version" "$date" "${items[@]}"
}

case $format in
debian)
  package=$3
  maintainer=$4
  emit_release() {
    local version=$1 date=$2
    shift 2
    [ $# -gt 0 ] || fail "?" "version $version lists no change"
    printf '%s (%s) unstable; urgency=medium\n\n' "$package" "$version"
    local item
    for item; do
      printf '  * %s\n' "${item//$'\n'/$'\n'    }"
    done
    printf '\n -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -d "$date" -R)"
  }
  ;;
appstream)
  # One line of XML text; `code` becomes <code>code</code>. (The
  # replacements are quoted: an unquoted & would stand for the match.)
  xml_text() {
    local text=${1//$'\n'/ }
    text=${text//&/'&amp;'}
    text=${text//</'&lt;'}
    text=${text//>/'&gt;'}
    while [[ $text =~ ^([^\`]*)\`([^\`]*)\`(.*)$ ]]; do
      text="${BASH_REMATCH[1]}<code>${BASH_REMATCH[2]}</code>${BASH_REMATCH[3]}"
    done
    printf '%s' "$text"
  }
  emit_release() {
    printf '    <release version="%s" date="%s">\n      <description>\n        <ul>\n' "$1" "$2"
    shift 2
    local item
    for item; do
      printf '          <li>%s</li>\n' "$(xml_text "$item")"
    done
    printf '        </ul>\n      </description>\n    </release>\n'
  }
  ;;
*)
  echo "changelog.sh: no format \"$format\" (debian or appstream)" >&2
  exit 2
  ;;
esac
each_release
