#!/bin/sh
# The Debian package: `cpack -G DEB` gives vantor_<version>_<arch>.deb with
# the programs, the guide, the manual pages, the copyright file and the
# changelog, owned by root with the usual modes; lintian finds no error in it;
# unpacked into a scratch root with dpkg-deb (no dpkg database is touched),
# its vantor computes what the build tree's does and its vantor-plot runs.
#
# Usage: deb_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
# Exit status 77 (a skip for CTest) when dpkg-deb or lintian is missing.
set -u

cpack=$1 build=$2 src=$3 version=$4

for tool in dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "$tool is not installed (Debian: dpkg-dev, lintian): Debian package test skipped"
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vantor-deb-test.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }
check() { # NAME COMMAND...: passes when the command succeeds
  name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

# Runs one vantor on the examples in a fresh folder, with no controlling
# terminal so that the final key wait returns at once.
run_vantor() { # VANTOR FOLDER
  mkdir -p "$2/examples"
  cp "$src/examples/response.txt" "$src/examples/excitation.txt" "$2/examples/"
  (
    cd "$2" || exit 1
    answers="examples/response.txt examples/excitation.txt p.txt 1 10 1 b.txt"
    if command -v setsid >/dev/null 2>&1; then
      echo "$answers" | setsid -w "$1" >console.txt 2>&1
    else
      echo "$answers" | "$1" >console.txt 2>&1
    fi
  )
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >cpack.log 2>&1
check "cpack -G DEB succeeds" test "$?" -eq 0
arch=$(dpkg --print-architecture)
deb=pkg/vantor_${version}_$arch.deb
check "it writes $(basename "$deb")" test -f "$deb"
ls pkg/*.deb >debs.txt 2>/dev/null
check "... and no other .deb" test "$(wc -l <debs.txt)" -eq 1

dpkg-deb -f "$deb" >control.txt 2>&1
field() { sed -n "s/^$1: //p" control.txt; }
check "control: Package vantor" test "$(field Package)" = vantor
check "control: Version $version" test "$(field Version)" = "$version"
check "control: Architecture $arch" test "$(field Architecture)" = "$arch"
check "control: Section science" test "$(field Section)" = science
check "control: a Maintainer with a mail address" grep -q '^Maintainer: .* <[^@ ]*@[^> ]*>$' control.txt
check "control: Recommends gnuplot" grep -q '^Recommends: .*gnuplot' control.txt
check "control: a synopsis and a long description" grep -q '^ vantor-plot draws' control.txt

# Every member owned by root; programs and directories 755, other files 644.
dpkg-deb -c "$deb" >contents.txt 2>&1
check "every member is owned by root/root" \
  test -z "$(awk '$2 != "root/root"' contents.txt)"
check "programs and directories are rwxr-xr-x, other files rw-r--r--" test -z "$(awk '
  { mode = $1; path = $6 }
  mode ~ /^d/ || path ~ /\/usr\/bin\// { if (mode != (substr(mode, 1, 1) "rwxr-xr-x")) print; next }
  mode != "-rw-r--r--" { print }' contents.txt)"

mkdir root
dpkg-deb -x "$deb" root
check "the package holds /usr/bin/vantor and /usr/bin/vantor-plot" \
  test -x root/usr/bin/vantor -a -x root/usr/bin/vantor-plot
doc=root/usr/share/doc/vantor
check "the guide, its picture and the examples are in /usr/share/doc/vantor" \
  test -f $doc/README.md -a -f $doc/docs/example.png -a -f $doc/examples/response.txt \
    -a -f $doc/examples/excitation.txt
check "the copyright file is /usr/share/doc/vantor/copyright" test -s $doc/copyright
check "the changelog is /usr/share/doc/vantor/changelog.gz, of this version" \
  sh -c "gzip -dc $doc/changelog.gz | head -n 1 | grep -q '^vantor ($version) '"
for page in vantor vantor-plot; do
  gz=root/usr/share/man/man1/$page.1.gz
  check "the manual page $page(1) is gzipped in /usr/share/man/man1" gzip -t "$gz"
  # gzip -n: no file name (flag bit 3) and no time stamp in the header.
  header=$(od -An -tu1 -N8 "$gz" | tr -s ' ')
  check "... compressed with -n (no name, no time stamp)" test "$header" = " 31 139 8 0 0 0 0 0"
  check "... and names the program" sh -c "gzip -dc '$gz' | grep -q '^\\.TH $(echo $page | tr a-z- A-Z-) 1'"
done

lintian --no-tag-display-limit "$deb" >lintian.txt 2>&1
lintian_status=$?
check "lintian reports no error" test "$lintian_status" -eq 0 -a -z "$(grep '^E:' lintian.txt)"
echo "--- lintian"; cat lintian.txt

run_vantor "$build/vantor" tree
run_vantor "$tmp/root/usr/bin/vantor" packaged
check "the packaged vantor runs" test -s packaged/p.txt -a -s packaged/b.txt
check "the packaged vantor computes what the build tree's does" cmp -s tree/p.txt packaged/p.txt
check "... breakpoints too" cmp -s tree/b.txt packaged/b.txt
check "... and says the same on the console" cmp -s tree/console.txt packaged/console.txt

root/usr/bin/vantor-plot -h >help.txt 2>&1
check "the packaged vantor-plot runs (-h)" grep -q "^Usage: vantor-plot" help.txt
if command -v gnuplot >/dev/null 2>&1; then
  (cd packaged && "$tmp/root/usr/bin/vantor-plot" examples/response.txt examples/excitation.txt \
     p.txt b.txt -o run.svg)
  check "the packaged vantor-plot draws the run" test "$?" -eq 0 -a -s packaged/run.svg
else
  echo "skip drawing with the packaged vantor-plot (gnuplot is not installed)"
fi

if [ "$failed" -ne 0 ]; then
  echo "--- cpack log"; cat cpack.log
  echo "--- control"; cat control.txt
  echo "--- contents"; cat contents.txt
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
