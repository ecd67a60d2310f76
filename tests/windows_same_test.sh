#!/usr/bin/env bash
# VARNOK.exe under wine against the Linux build of the same sources, run after run in
# copies of the same directory: the same sorted bytes, the same plain screen on standard
# error (with the line ends of Windows, CR LF) and the same exit status, on the example
# pair, the PNG, the toner spread and the sheet (copies, papers, both sides), the real plots
# beside the project (../shared/plots, copied, never kept), generated pairs, plots with odd
# bytes, Unicode names and the runs that stop; and the release zip.
#   windows_same_test.sh VARNOK.exe SOURCE-DIR LINUX-BUILD-DIR
source "$(dirname "$0")/wine_support.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/given"
cp "$src"/examples/board-fill.ps "$src"/examples/board-nofill.ps "$work/given/"

fail=0
cases=0
# uncompressed FILE: a PDF rewritten by qpdf with its streams uncompressed, the same for the
# same drawing: the Linux build compresses with libdeflate, the Windows one with zlib.
uncompressed() {
    head -c 4 "$1" | grep -q '^%PDF' || return 0
    qpdf --qdf --object-streams=disable --stream-data=uncompress --deterministic-id "$1" "$1.qdf" &&
        mv "$1.qdf" "$1"
}
# same NAME ARGS...: runs both builds with ARGS in a copy each of given/ and compares.
same() {
    local name=$1
    shift
    cases=$((cases + 1))
    rm -rf "$work/linux" "$work/windows"
    cp -a "$work/given" "$work/linux"
    cp -a "$work/given" "$work/windows"
    (cd "$work/linux" && TERM=dumb "$linux/VARNOK" "$@" >../linux.out 2>../linux.screen </dev/null)
    local linuxstatus=$?
    (cd "$work/windows" && wine "$exe" "$@" >../windows.out 2>../windows.screen </dev/null)
    local windowsstatus=$?
    # A failure with an empty screen is wine not starting the program under load (every run
    # of VARNOK shows its banner first, or says what stopped it): made once more, afresh.
    if [ "$windowsstatus" != 0 ] && [ ! -s "$work/windows.screen" ]; then
        echo "note: $name: wine started nothing (status $windowsstatus), run again"
        rm -rf "$work/windows"
        cp -a "$work/given" "$work/windows"
        (cd "$work/windows" && wine "$exe" "$@" >../windows.out 2>../windows.screen </dev/null)
        windowsstatus=$?
    fi
    local why=""
    [ "$linuxstatus" = "$windowsstatus" ] || why="status $windowsstatus, Linux $linuxstatus; "
    # The same screen, with the line ends of Windows; the system's reason below "Cannot
    # write" is in each system's own words.
    local pdf
    for pdf in "$work"/linux/*.pdf "$work"/windows/*.pdf "$work/linux.out" "$work/windows.out"; do
        [ -f "$pdf" ] && uncompressed "$pdf"
    done
    sed -i 's/$/\r/' "$work/linux.screen"
    # The help names the manual as each system has it: VARNOK.TXT on Windows.
    sed -i 's/man VARNOK  the manual/VARNOK.TXT  the manual/' "$work/linux.screen" "$work/linux.out"
    sed -i '/^Cannot write >.*< !\r$/{n;s/.*/(the reason)\r/}' "$work/linux.screen" "$work/windows.screen"
    cmp -s "$work/linux.screen" "$work/windows.screen" || why+="screen differs; "
    cmp -s "$work/linux.out" "$work/windows.out" || why+="standard output differs; "
    diff -r "$work/linux" "$work/windows" >/dev/null || why+="files differ; "
    if [ -z "$why" ]; then
        echo "ok: $name (status $linuxstatus)"
    else
        echo "FAILED: $name: $why"
        diff "$work/linux.screen" "$work/windows.screen" | cat -A | head -20
        diff -r "$work/linux" "$work/windows" | head -5
        fail=1
    fi
}

same "example pair" board-fill.ps board-nofill.ps board-sorted.ps
printf '%%!PS an older plot' >"$work/given/old.ps"
same "over an older output" board-fill.ps board-nofill.ps old.ps
same "help" "/?"
same "help with more arguments" "/?" board-fill.ps board-nofill.ps out.ps
same "too few names" board-fill.ps board-nofill.ps
same "too many names" board-fill.ps board-nofill.ps out.ps more.ps
same "unknown option" board-fill.ps --out board-nofill.ps out.ps
same "-- ends the options" -- --help board-nofill.ps out.ps
same "an option after the names" board-fill.ps board-nofill.ps out.ps --mirror
same "print aids" board-fill.ps --drill-aid board-nofill.ps out.ps --mirror --negative --scale=1.05,0.95
SOURCE_DATE_EPOCH=1767225600 same "PDF" board-fill.ps board-nofill.ps out.pdf --mirror --negative
SOURCE_DATE_EPOCH=1767225600 same "PDF to standard output" --pdf board-fill.ps board-nofill.ps -
same "print aid with a bad value" board-fill.ps board-nofill.ps out.ps --drill-aid=0.3cm
same "print aid out of range" --scale=0.8 board-fill.ps board-nofill.ps out.ps
same "missing input" none.ps board-nofill.ps out.ps
same "output is an input" board-fill.ps board-nofill.ps board-nofill.ps
same "output in a missing directory" board-fill.ps board-nofill.ps nodir/out.ps
mkdir "$work/given/dir.ps"
same "input is a directory" dir.ps board-nofill.ps out.ps
same "output is a directory" board-fill.ps board-nofill.ps dir.ps
rmdir "$work/given/dir.ps"

# The PNG, the toner spread and the sheet, a row each: NAME|OUTPUTS|OPTIONS AND PLOTS, run
# once for each output. Both builds compress the PNG's rows with zlib (Debian's 1.2.13 each):
# the same bytes. The bottom side is the example EPS board with a track of the top's left out.
cp "$src/examples/board-fill.eps" "$src/examples/board-nofill.eps" "$work/given/"
sed '/^76200 101600 254000 101600 7620 l\r$/d' "$src/examples/board-fill.eps" >"$work/given/bottom-fill.eps"
cp "$src/examples/board-nofill.eps" "$work/given/bottom-nofill.eps"
while IFS='|' read -r -u 3 name outputs args; do
    for output in $outputs; do
        # shellcheck disable=SC2086 # the row's options and plots, a word each
        SOURCE_DATE_EPOCH=1767225600 same "$name, $output" $args "$output"
    done
done 3<<'ROWS'
PNG|out.png|--dpi=600 board-fill.ps board-nofill.ps
PNG on a canvas with every aid|out.img|--png --dpi=1016.5 --canvas=4500x6000 --negative --mirror --ruler --drill-aid --spread=0.05mm board-fill.eps board-nofill.eps
PNG to standard output|-|--png --dpi=300 board-fill.ps board-nofill.ps
PNG refusing copies|out.png|--copies=2 board-fill.ps board-nofill.ps
toner spread|out.ps out.pdf|--spread=0.05mm board-fill.ps board-nofill.ps
toner spread under the negative, mirrored|out.eps out.pdf|--spread=-1mil --negative --mirror board-fill.eps board-nofill.eps
copies|out.ps out.pdf|--copies=2 --mirror board-fill.ps board-nofill.ps
copies in rows with every aid|out.eps out.pdf|--copies=2x2 --gap=3 --drill-aid --negative --ruler --scale=1.02 board-fill.eps board-nofill.eps
copies that do not fit|out.ps|--copies=4 board-fill.ps board-nofill.ps
paper|out.ps out.pdf|--paper=a4 --copies=3 board-fill.eps board-nofill.eps
paper of a size of its own|out.ps out.pdf|--paper=100x150mm board-fill.eps board-nofill.eps
both sides|out.eps out.pdf|board-fill.eps board-nofill.eps bottom-fill.eps bottom-nofill.eps
both sides mirrored on a paper|out.ps out.pdf|--mirror --paper=a4 --spread=0.03mm board-fill.eps board-nofill.eps bottom-fill.eps bottom-nofill.eps
both sides that do not fit|out.ps|board-fill.ps board-nofill.ps board-fill.ps board-nofill.ps
ROWS
rm "$work/given"/*.eps

# The other layouts' example pairs with every aid.
for suffix in .eps -3pages.ps; do
    cp "$src/examples/board-fill$suffix" "$src/examples/board-nofill$suffix" "$work/given/"
    same "print aids, example pair board-fill$suffix" --drill-aid=12mil --mirror --negative --scale=1.1 \
        "board-fill$suffix" "board-nofill$suffix" "sorted$suffix"
    rm "$work/given/board-fill$suffix" "$work/given/board-nofill$suffix"
done

# Odd bytes: a Ctrl-Z in the body, lone CRs, bare LFs, NULs, a last line without its end.
{
    sed -n '1,/^gsave 0 0 SelectPage/p' "$src/examples/board-fill.ps"
    printf '1 2 3 4 5 l\n6 7\r8 9 10 l\r\n\0 11 l\r\n12 13 h\r\n\x1a14 15 l\r\n'
} >"$work/given/odd1.ps"
{
    sed -n '1,/^gsave 0 0 SelectPage/p' "$src/examples/board-nofill.ps"
    printf '1 2 3 s\r\n4 5 6 h\r\n%% 7 h\r\n8 9 10 p'
} >"$work/given/odd2.ps"
same "odd bytes" odd1.ps odd2.ps odd-sorted.ps
rm "$work/given"/odd*.ps

# Names beyond ASCII, with blanks.
cp "$work/given/board-fill.ps" "$work/given/板 füll.ps"
cp "$work/given/board-nofill.ps" "$work/given/板 leer.ps"
same "Unicode names" "板 füll.ps" "板 leer.ps" "板 sortiert.ps"
same "Unicode name missing" "板 füll.ps" "Ω.ps" "板 sortiert.ps"
rm "$work/given"/板*

# The real plots, with their LF line ends and in a DOS copy.
plots=$src/../shared/plots
if [ -d "$plots" ]; then
    for plot in "$plots"/*.ps "$plots"/*.eps; do
        [ -f "$plot" ] || continue
        name=$(basename "$plot")
        cp "$plot" "$work/given/$name"
        sed 's/$/\r/' "$plot" >"$work/given/dos-$name"
        same "real plot $name" "$name" "$name" "sorted-$name"
        same "real plot $name, DOS copy against the original" "dos-$name" "$name" "sorted-$name"
        same "real plot $name with every aid" --drill-aid --mirror --negative --scale=0.98 "$name" "$name" "sorted-$name"
        same "real plot $name as PNG with the spread" --dpi=1200 --spread=0.05mm "$name" "$name" "sorted-$name.png"
        rm "$work/given/$name" "$work/given/dos-$name"
    done
else
    echo "note: no real plots at $plots"
fi

# Generated pairs, one of them larger than every buffer.
for lines in 1000 300000; do
    "$linux/bench/genplot" "$src/examples/board-fill.ps" "$lines" "$work/given/gen1.ps" "$work/given/gen2.ps"
    same "generated pair of $lines lines" gen1.ps gen2.ps gen-sorted.ps
    rm "$work/given"/gen*.ps
done

# The release zip, where it has been made: one folder with the program (its resources kept
# when it was stripped), the manual, the README and what the README's list names, no more
# and no less; the texts with CR LF line ends; and the README's run from cmd, as it
# stands, sorts the example pair.
zip=$(dirname "$exe")/varnok-*-win64.zip
zip=$(echo $zip)
if [ -f "$zip" ]; then
    if python3 - "$zip" "$work/zip" <<'PY'
import re, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(n for n in archive.namelist() if not n.endswith("/"))
folder = names[0].split("/")[0]
inside = sorted(n[len(folder) + 1:] for n in names)
readme = archive.read(folder + "/README.TXT").decode()
listed = readme.split("WHAT IS IN THIS FOLDER")[1].split("\r\n\r\n")[0]
wanted = set(re.findall(r"^    (\S+\.\w+) ", listed, re.M))
wanted |= {"examples/" + n for n in re.findall(r"board-[\w-]+\.(?:e?ps|pdf)", listed)}
assert set(inside) == wanted, (inside, sorted(wanted))
for text in (n for n in inside if n.endswith(".TXT")):
    data = archive.read(folder + "/" + text)
    assert data.count(b"\n") == data.count(b"\r\n") > 0, text + " has bare line ends"
assert archive.read(folder + "/VARNOK.exe")[:2] == b"MZ"
archive.extractall(sys.argv[2])
run = readme.split("cmd:")[1].split("\r\n")[1].strip()
open(sys.argv[2] + "/run.txt", "w").write(run)
PY
    then
        unpacked=$(echo "$work"/zip/*/)
        objdump=x86_64-w64-mingw32-objdump
        if command -v $objdump >/dev/null; then
            cases=$((cases + 1))
            if $objdump -h "$unpacked/VARNOK.exe" | grep -q '\.rsrc'; then
                echo "ok: the zip's VARNOK.exe has its resources"
            else
                echo "FAILED: the zip's VARNOK.exe has no resources"
                fail=1
            fi
        fi
        cases=$((cases + 1))
        (cd "$unpacked" && wine cmd /c "$(cat ../run.txt)" >/dev/null 2>&1 </dev/null)
        status=$?
        if [ "$status" = 0 ] && cmp -s "$unpacked/board-sorted.ps" "$src/tests/expected/example-sorted.ps"; then
            echo "ok: the README's run from cmd: $(cat "$work/zip/run.txt")"
        else
            echo "FAILED: the README's run from cmd (status $status): $(cat "$work/zip/run.txt")"
            fail=1
        fi
        exe=$unpacked/VARNOK.exe
        same "the zip's VARNOK.exe on the example pair" board-fill.ps board-nofill.ps board-sorted.ps
    else
        echo "FAILED: the release zip"
        fail=1
    fi
else
    echo "note: no release zip beside $exe (make windows makes it)"
fi

echo "$cases cases compared"
exit $fail
