#!/usr/bin/env bash
# Writes a man page from sections of the README, so that the page and the README say the
# same: the README's markdown (paragraphs, indented examples, `code`, *emphasis*, lists,
# ### headings) turned into man(7) requests.
#   manpage.sh README.md NAME "ONE-LINE SUMMARY" "SYNOPSIS LINE" ... -- "SECTION" ...
# Each SECTION is the title of a "## " section of the README; it is taken with its "### "
# subsections, up to the next "## ".
set -euo pipefail
readme=$1 name=$2 summary=$3
shift 3
synopsis=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do synopsis+=("$1"); shift; done
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || { echo "manpage.sh: no README section named" >&2; exit 2; }

upper=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
printf '.TH %s 1 "" "%s" "User Commands"\n' "$upper" "$name"
printf '.SH NAME\n%s \\- %s\n.SH SYNOPSIS\n' "$name" "$summary"
for s in "${synopsis[@]}"; do printf '.nf\n%s\n.fi\n' "$(printf '%s' "$s" | sed 's/\\/\\e/g; s/-/\\-/g')"; done

sections=$(printf '%s\n' "$@")
awk -v sections="$sections" '
  BEGIN { n = split(sections, want, "\n"); for (i = 1; i <= n; i++) wanted[want[i]] = 1 }
  # Text of a line as roff: backslashes escaped, `code` bold (its dashes real minus signs),
  # *emphasis* italic, and a line that would start with a request character guarded.
  function inline(s,   out, i, c, code, em) {
    gsub(/\\/, "\\e", s)
    out = ""; code = 0; em = 0
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      if (c == "`") { out = out (code ? "\\fR" : "\\fB"); code = !code; continue }
      if (!code && c == "*" && substr(s, i + 1, 1) != " " && (em || substr(s, i + 1) ~ /^[^ *][^*]*\*/)) {
        out = out (em ? "\\fR" : "\\fI"); em = !em; continue
      }
      if (c == "-" && (code || substr(s, i + 1, 1) == "-" || substr(s, i - 1, 1) == "-")) c = "\\-"
      out = out c
    }
    if (out ~ /^[.\x27]/) out = "\\&" out
    return out
  }
  function end_example() { if (example) { print ".fi"; print ".RE"; example = 0 } }
  /^## / { title = substr($0, 4); taking = (title in wanted); if (taking) { end_example(); printf ".SH \"%s\"\n", toupper(title) }; next }
  /^# / { taking = 0; next }
  /^<!--/ { next }
  !taking { next }
  /^### / { end_example(); printf ".SS \"%s\"\n", substr($0, 5); para = 0; next }
  /^    / {
    if (!example) { print ".PP"; print ".RS 4"; print ".nf"; example = 1 }
    line = substr($0, 5); gsub(/\\/, "\\e", line); gsub(/-/, "\\-", line)
    if (line ~ /^[.\x27]/) line = "\\&" line
    print line; next
  }
  /^[ \t]*$/ { if (example) { blank_in_example++ } ; para = 0; next }
  {
    if (example) end_example()
    sub(/^  /, "")  # the following lines of a list item
    if ($0 ~ /^(- |[0-9]+\. )/) { sub(/^(- |[0-9]+\. )/, ""); print ".IP \\(bu 2"; para = 1 }
    else if (!para) { print ".PP"; para = 1 }
    print inline($0)
  }
  END { end_example() }
' "$readme"
