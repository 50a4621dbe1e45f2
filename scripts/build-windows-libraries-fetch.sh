#!/usr/bin/env bash
# Fetches the original source of a Debian source package and unpacks it:
#   scripts/build-windows-libraries-fetch.sh <source package> <work directory>
# leaves the unpacked tree in <work directory>/<source package>/src.
#
# apt runs on a private configuration under <work directory>/apt: its own
# source list, package lists and cache, so the machine's apt files stay as they
# are. Its deb-src entries are made at run time from the URIs:, Suites:,
# Components: and Signed-By: of the machine's own Debian sources in
# /etc/apt/sources.list.d/*.sources. apt checks the .dsc against the signed
# archive index; this script checks every file against the .dsc's SHA-256 sums
# and unpacks it with Debian's patches applied.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 <source package> <work directory>" >&2
  exit 2
fi
package="$1"
case "$package" in
  *[!a-z0-9.+-]* | "" | [!a-z0-9]*)
    echo "build-windows-libraries-fetch: '$package' is not a Debian source package name" >&2
    exit 2
    ;;
esac
mkdir -p "$2"
work="$(cd "$2" && pwd)"
apt_dir="$work/apt"
package_dir="$work/$package"

if [ -f "$package_dir/src/.fetched" ]; then
  fetched="$(cat "$package_dir/src/.fetched")"
  echo "build-windows-libraries-fetch: $package ${fetched:+$fetched }already in $package_dir/src"
  exit 0
fi

mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: > "$apt_dir/sources.list"

# One deb-src stanza for each deb stanza of the machine's deb822 sources.
shopt -s nullglob
machine_sources=(/etc/apt/sources.list.d/*.sources)
shopt -u nullglob
if [ ${#machine_sources[@]} -eq 0 ]; then
  echo "build-windows-libraries-fetch: no /etc/apt/sources.list.d/*.sources to take the archive from" >&2
  exit 1
fi
awk '
  function flush() {
    if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "" && enabled != "no") {
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites,
             (components != "" ? components : "main")
      if (signedby != "") printf "Signed-By: %s\n", signedby
      printf "\n"
      count++
    }
    types = uris = suites = components = signedby = enabled = ""
  }
  /^[ \t]*#/ { next }
  /^[ \t]*$/ { flush(); next }
  {
    field = tolower($1); sub(/:$/, "", field)
    value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
    if (field == "types") types = value
    else if (field == "uris") uris = value
    else if (field == "suites") suites = value
    else if (field == "components") components = value
    else if (field == "signed-by") signedby = value
    else if (field == "enabled") enabled = tolower(value)
  }
  END { flush(); if (count == 0) exit 1 }
' "${machine_sources[@]}" > "$apt_dir/sources.list.d/debian-source.sources" || {
  echo "build-windows-libraries-fetch: the machine's sources name no Debian archive (Types: deb with URIs: and Suites:)" >&2
  exit 1
}

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)
echo "build-windows-libraries-fetch: updating the private source lists in $apt_dir"
apt-get "${apt_options[@]}" -q update >"$apt_dir/update.log" 2>&1 || {
  cat "$apt_dir/update.log" >&2
  exit 1
}

# Newest version first; a mirror that lacks one suite's files (a security
# archive often does) falls back to the next version the lists know.
mapfile -t versions < <(apt-cache "${apt_options[@]}" madison "$package" |
  awk -F'|' -v p="$package" '{ gsub(/ /, "", $1); gsub(/ /, "", $2) } $1 == p && $3 ~ /Sources/ { print $2 }' |
  sort -u -r -V)
if [ ${#versions[@]} -eq 0 ]; then
  echo "build-windows-libraries-fetch: the archive has no source package $package" >&2
  exit 1
fi
# Versions that could not be downloaded are named once a version could; apt's
# error lines are shown only when none could.
fetched=""
unavailable=()
for version in "${versions[@]}"; do
  rm -rf "$package_dir"
  mkdir -p "$package_dir/download"
  if (cd "$package_dir/download" &&
      apt-get "${apt_options[@]}" -q source --download-only "$package=$version" >"$package_dir/fetch.log" 2>&1); then
    fetched="$version"
    break
  fi
  unavailable+=("$version")
  cp "$package_dir/fetch.log" "$work/$package-$version.fetch.log"
done
if [ -z "$fetched" ]; then
  echo "build-windows-libraries-fetch: no version of $package could be downloaded (${versions[*]}):" >&2
  for version in "${unavailable[@]}"; do
    grep '^E:' "$work/$package-$version.fetch.log" | head -3 >&2 || true
  done
  exit 1
fi
for version in "${unavailable[@]}"; do rm -f "$work/$package-$version.fetch.log"; done
if [ ${#unavailable[@]} -gt 0 ]; then
  echo "build-windows-libraries-fetch: using $package $fetched (the archive lists ${unavailable[*]}, which its mirror does not serve)"
else
  echo "build-windows-libraries-fetch: using $package $fetched, the newest version"
fi

shopt -s nullglob
dsc_files=("$package_dir"/download/*.dsc)
shopt -u nullglob
if [ ${#dsc_files[@]} -ne 1 ]; then
  echo "build-windows-libraries-fetch: expected one .dsc for $package, found ${#dsc_files[@]}" >&2
  exit 1
fi
dsc="${dsc_files[0]}"

# Every file the .dsc lists under Checksums-Sha256 must be there with that sum and size.
checked=0
orig=""
while read -r sum size name; do
  file="$package_dir/download/$name"
  if [ ! -f "$file" ]; then
    echo "build-windows-libraries-fetch: $name, listed in $(basename "$dsc"), was not downloaded" >&2
    exit 1
  fi
  actual_sum="$(sha256sum "$file" | cut -d' ' -f1)"
  actual_size="$(stat -c %s "$file")"
  if [ "$actual_sum" != "$sum" ] || [ "$actual_size" != "$size" ]; then
    echo "build-windows-libraries-fetch: $name does not match $(basename "$dsc") (sha256 $actual_sum, $actual_size bytes)" >&2
    exit 1
  fi
  checked=$((checked + 1))
  case "$name" in *.orig.tar.*) orig="$file" ;; esac
done < <(awk '
  /^Checksums-Sha256:/ { inside = 1; next }
  inside && /^ / { print $1, $2, $3; next }
  inside { inside = 0 }
' "$dsc")
if [ "$checked" -eq 0 ] || [ -z "$orig" ]; then
  echo "build-windows-libraries-fetch: $(basename "$dsc") lists no original tarball under Checksums-Sha256" >&2
  exit 1
fi
echo "build-windows-libraries-fetch: $checked files of $(basename "$dsc") match their SHA-256 sums"

# dpkg-source checks the sums once more and applies Debian's patches (security fixes among them).
dpkg-source --no-copy -x "$dsc" "$package_dir/src" >"$package_dir/unpack.log" 2>&1 || {
  cat "$package_dir/unpack.log" >&2
  exit 1
}
echo "$fetched" >"$package_dir/src/.fetched"
echo "build-windows-libraries-fetch: $package unpacked in $package_dir/src"
