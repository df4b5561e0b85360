#!/usr/bin/env bash
# The one list of Debian packages the console, its tools and its tests need.
# Installs what is missing (apt-get update once, then install); a no-op when all are present.
#   --sanitize  also what the sanitizer build needs (scripts/test-sanitize.sh)
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build ccache pkg-config
  # windows, printing, PDF; Qt's own texts (dialogs, buttons) in Portuguese
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  # the grid's text order (collation keys), and Qt's SQL model as a benchmark's reference
  libicu-dev libqt6sql6-sqlite
  # data access: unixODBC, FreeTDS for a real SQL Server, SQLite for the embedded server and its ODBC driver
  unixodbc unixodbc-dev tdsodbc libsqlite3-dev sqlite3 libsqliteodbc
  # barcodes, Excel export, compression, mail, password hashes
  libzint-dev libxlsxwriter-dev libzip-dev libcurl4-openssl-dev libsodium-dev
  # icons for the toolbars (a free icon theme)
  adwaita-icon-theme
  # tests: reading PDF text and workbooks, a loopback SMTP server, fonts for offscreen rendering
  poppler-utils python3 python3-aiosmtpd python3-openpyxl fonts-dejavu-core
  # tests: the exports read back by their readers (RTF by unrtf and LibreOffice Writer, the HTML's
  # barcodes shown by a browser and read by a barcode reader)
  unrtf libreoffice-writer-nogui zbar-tools chromium
  # metric-compatible Arial, Times New Roman and Courier New for the report designs
  fonts-liberation2
  # the hand-over of a mail to the desktop's mail client (xdg-email)
  xdg-utils
  # running the console without a display
  xvfb xauth
)

# the sanitizer build: Clang, its sanitizer runtimes, and the symbolizer that names the lines of a report
SANITIZE_PACKAGES=(clang libclang-rt-dev llvm)
if [ "${1:-}" = "--sanitize" ]; then PACKAGES+=("${SANITIZE_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "A instalar: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# FreeTDS registered as the ODBC driver "FreeTDS" (its package leaves that to a question that a
# non-interactive install may answer no).
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1 && [ -f /usr/share/tdsodbc/odbcinst.ini ]; then
  echo "A registar o controlador ODBC FreeTDS"
  $SUDO odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini
fi
