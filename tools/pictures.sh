#!/usr/bin/env bash
# Makes the README's pictures from the package itself: the test page as the simulated printer laid it, and screens of
# the settings pages, the queue window, the installer and the DOS alignment utility, as their tests save them. Each
# screen is cropped to the window it shows, and every picture is written as a compressed PNG.
#     tools/pictures.sh BUILD_DIR [FOLDER]    (FOLDER defaults to docs/pictures)
set -euo pipefail
build=${1:?usage: tools/pictures.sh BUILD_DIR [FOLDER]}
folder=${2:-docs/pictures}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
# The tests save their screens into CORVEX_SHOT_DIR, the DOS ones into their temporary folder.
export CORVEX_SHOT_DIR=$shots TEST_TMPDIR=$shots

"$build/corvex" --pc "$shots/pc" print --out "$shots/test-page" --page-dpi 48 >/dev/null
screens() { "$build/tests/$1" --gtest_filter="$2" >/dev/null; }
screens src/settingsui/settingsui_tests 'Windows/DriverSheet.BlackLandscapeAndThreeCopiesAreStoredOnOkAndNothingOnCancel/0'
screens src/spool/manager/jobdesk_core_tests 'JobdeskProgram.ItsKeysMenuAndJobDialogsWorkOnTheLines'
screens src/setup/app/setup_installer_tests 'Installer.TheSheetLeadsToTheAgreementAndRefusingItInstallsNothing'
screens src/dos/dos_aligner_tests 'Aligner.KeyboardOnlyRunPrintsSetsAndSavesTheChosenPatterns'

mkdir -p "$folder"
# keep SHOT NAME [crop|few-colours]: crop cuts away the screen's border of desktop colour; few-colours brings the
# printed page's dots down to the 256 colours that suit them best.
keep() {
    pngtopam "$shots/$1" >"$shots/picture.pam"
    case ${3:-} in
    crop) pnmcrop -quiet -bg-corner=bottomright "$shots/picture.pam" ;;
    few-colours)
        pnmcolormap -quiet 256 "$shots/picture.pam" >"$shots/colours.pam"
        pnmremap -quiet -mapfile="$shots/colours.pam" "$shots/picture.pam"
        ;;
    *) cat "$shots/picture.pam" ;;
    esac | pnmtopng -compression 9 >"$folder/$2.png"
}
keep test-page/page-001.png test-page few-colours
keep driver-main.png settings-main crop
keep driver-paper.png settings-paper crop
keep jobdesk-kept-job.png queue crop
keep installer-sheet.png installer crop
keep aligner_patterns.png alignment
ls -s "$folder"
