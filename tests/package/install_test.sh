#!/usr/bin/env bash
# Install test of the Debian package: unpacks it into a temporary root (dpkg-deb -x), checks the
# file list, the computed dependencies, the desktop file, the AppStream file, the manual pages
# and the systemd unit, then runs the installed quintor-cli from there and from a relocated
# prefix with a temporary program folder: first start, import, evaluation of a tip file.
#   bash tests/package/install_test.sh lotto-quintor_VERSION_ARCH.deb
# The shipped archive of all draws is imported by `import` without a file.
set -euo pipefail
deb=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR=$tmp/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
root=$tmp/root
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }
step() { echo "-- $*"; }

step "Entpacken"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$tmp/control"

step "Dateiliste"
id=de.vorndahl.LottoQuintor
doc=usr/share/doc/lotto-quintor
# The modules the program opens on first use, in its private library folder.
modules=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/lotto-quintor
expected=(
  usr/bin/quintor usr/bin/quintor-cli usr/bin/quintor-service
  "$modules/quintor_sound.so" "$modules/quintor_charts.so"
  usr/share/lotto-quintor/yippee.wav
  usr/share/lotto-quintor/draws/Lottonumbers_complete.json usr/share/lotto-quintor/draws/LICENSE
  usr/share/lotto-quintor/draws/README.md
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/128x128/apps/$id.png"
  "usr/share/icons/hicolor/256x256/apps/$id.png"
  usr/share/man/man1/quintor.1.gz usr/share/man/man1/quintor-cli.1.gz usr/share/man/man1/quintor-service.1.gz
  usr/lib/systemd/user/quintor-service.service
  "$doc/anleitung.md" "$doc/copyright" "$doc/changelog.gz"
)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "im Paket fehlt /$f"; done
for f in usr/bin/quintor usr/bin/quintor-cli usr/bin/quintor-service; do
  [ -x "$root/$f" ] || fail "/$f ist nicht ausführbar"
done
# Every shipped data file, and nothing else, under /usr/share/lotto-quintor.
diff <(cd "$source_dir/data" && find . -type f | sort) <(cd "$root/usr/share/lotto-quintor" && find . -type f | sort) \
  || fail "/usr/share/lotto-quintor enthält nicht genau die mitgelieferten Daten"
# Every picture the guide shows is installed beside it.
grep -o 'bilder/[a-z0-9-]*\.png' "$source_dir/docs/anleitung.md" | sort -u | while read -r pic; do
  [ -f "$root/$doc/$pic" ] || echo "$pic"
done > "$tmp/missing-pictures"
[ ! -s "$tmp/missing-pictures" ] || fail "Bilder der Anleitung fehlen: $(tr '\n' ' ' < "$tmp/missing-pictures")"
# Nothing outside the usual places, nothing under /usr/local or /etc.
outside=$(cd "$root" && find . -type f | grep -Ev "^\./usr/(bin|share|lib/systemd/user)/|^\./$modules/" || true)
[ -z "$outside" ] || fail "Dateien an unerwartetem Ort: $outside"

step "Abhängigkeiten (dpkg-shlibdeps)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6charts6 libqt6multimedia6 libsqlite3-0 libcurl4 libgmime-3.0-0; do
  grep -qxF "$lib" <<<"$names" || fail "Depends nennt $lib nicht"
done

# The program itself does not link the sound and chart libraries; its modules do, and find them.
needed=$(readelf -d "$root/usr/bin/quintor" | grep NEEDED || true)
for lib in libQt6Multimedia libQt6Charts libQt6OpenGL libQt6Network libGLX libOpenGL libpulse; do
  ! grep -q "$lib" <<<"$needed" || fail "/usr/bin/quintor braucht $lib"
done
for m in quintor_sound quintor_charts; do
  missing=$(ldd "$root/$modules/$m.so" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$m.so findet nicht: $missing"
done

step "Desktop-Datei und AppStream"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Desktop-Datei nennt das Symbol nicht"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q '<summary>Tipprechner' "$root/usr/share/metainfo/$id.metainfo.xml" || fail "AppStream ohne deutsche Zusammenfassung"

step "Handbuchseiten"
for page in quintor quintor-cli quintor-service; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>"$tmp/man.err") \
    || fail "man $page"
  [ ! -s "$tmp/man.err" ] || fail "man $page warnt: $(cat "$tmp/man.err")"
  grep -q "ÜBERSICHT" <<<"$text" || fail "man $page: keine Übersicht"
done
# The command list of quintor-cli is its own help: every command appears.
cli_page=$(zcat "$root/usr/share/man/man1/quintor-cli.1.gz")
for cmd in import draws evaluate stats tips census backtest tipfile printout cost update; do
  grep -q "\\\\fB$cmd\\\\fR" <<<"$cli_page" || fail "man quintor-cli nennt den Befehl $cmd nicht"
done

step "systemd-Einheit (installiert, nicht eingeschaltet)"
unit=$root/usr/lib/systemd/user/quintor-service.service
grep -q '^ExecStart=/usr/bin/quintor-service --home ' "$unit" || fail "ExecStart der Einheit"
grep -q '^WantedBy=default.target' "$unit" || fail "Install-Abschnitt der Einheit"
[ ! -e "$tmp/control/postinst" ] || fail "das Paket hat ein postinst-Skript (die Einheit soll nicht eingeschaltet werden)"
[ -z "$(find "$root" -path '*.wants/*')" ] || fail "das Paket schaltet die Einheit ein"

step "Die installierten Programme"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/quintor" --help > "$tmp/help" || fail "quintor --help"
grep -q -- "--home" "$tmp/help" || fail "quintor --help nennt --home nicht"
"$root/usr/bin/quintor-service" --help 2>&1 | grep -q "Aufruf: quintor-service" || fail "quintor-service --help"

# A relocated prefix: the same files below another folder.
mkdir -p "$tmp/opt/Lotto Quintor"
cp -a "$root/usr/." "$tmp/opt/Lotto Quintor/"
cat > "$tmp/draws.csv" <<'CSV'
02.04.2025,1,2,4,5,6,7,9,1
05.04.2025,3,11,17,28,36,44,20,7
CSV
printf '03,11,17,28,36,44:Normal\r\n03,11,17,20,01,02:Normal\r\n' > "$tmp/tipps.txt"
for prefix in "$root/usr" "$tmp/opt/Lotto Quintor"; do
  cli=$prefix/bin/quintor-cli
  home=$tmp/home-$(basename "$prefix" | tr ' ' _)
  mkdir -p "$home"
  "$cli" --home "$home" import "$tmp/draws.csv" > "$tmp/out" 2>&1 || { fail "import ($prefix): $(cat "$tmp/out")"; continue; }
  # First start copied the shipped data from this prefix into the program folder.
  cmp -s "$home/vew/610.txt" "$prefix/share/lotto-quintor/vew/610.txt" || fail "erster Start ($prefix): vew/ nicht kopiert"
  cmp -s "$home/yippee.wav" "$prefix/share/lotto-quintor/yippee.wav" || fail "erster Start ($prefix): yippee.wav nicht kopiert"
  "$cli" --home "$home" evaluate --date 05.04.2025 --json "$tmp/tipps.txt" > "$tmp/out" 2>&1 \
    || { fail "evaluate ($prefix): $(cat "$tmp/out")"; continue; }
  grep -q '"entries":\["6","3 + Z"\]' "$tmp/out" || fail "evaluate ($prefix): unerwartetes Ergebnis $(cat "$tmp/out")"
done

step "Das mitgelieferte Archiv aller Ziehungen"
cmp -s "$root/usr/share/lotto-quintor/draws/LICENSE" "$source_dir/data/draws/LICENSE" || fail "Lizenztext des Archivs verändert"
grep -q 'LGPL-3.0' "$root/$doc/copyright" || fail "copyright nennt die Lizenz des Archivs nicht"
for prefix in "$root/usr" "$tmp/opt/Lotto Quintor"; do
  cli=$prefix/bin/quintor-cli
  home=$tmp/archive-$(basename "$prefix" | tr ' ' _)
  mkdir -p "$home"
  # Without a file, import takes the archive shipped below this prefix.
  "$cli" --home "$home" import > "$tmp/out" 2>&1 || { fail "import ohne Datei ($prefix): $(cat "$tmp/out")"; continue; }
  head -3 "$tmp/out" | sed 's/^/   /'
  # The first draw of all, 09.10.1955, as a tip: six hits.
  first=$("$cli" --home "$home" draws --to 09.10.1955)
  echo "   $first"
  tip=$(cut -d, -f2-7 <<<"$first" | tr , '\n' | awk '{printf "%s%02d", (NR>1?",":""), $1}')
  printf '%s:Normal\r\n' "$tip" > "$tmp/first.txt"
  "$cli" --home "$home" evaluate --date 09.10.1955 --json "$tmp/first.txt" > "$tmp/out" 2>&1 \
    || fail "evaluate gegen das Archiv: $(cat "$tmp/out")"
  grep -q '"entries":\["6' "$tmp/out" || fail "evaluate gegen das Archiv: $(cat "$tmp/out")"
  count=$("$cli" --home "$home" draws | wc -l)
  [ "$count" -eq 5031 ] || fail "$count statt 5031 Ziehungen importiert ($prefix)"
done

if [ "$failures" -gt 0 ]; then
  echo "Installationstest: $failures Fehler" >&2
  exit 1
fi
echo "Installationstest bestanden."
