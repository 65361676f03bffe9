#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, then the installed quire, moved elsewhere with its
# tree, finds its reader in libexec and makes a book without --reader, and hands export over to
# quire-epub in libexec; bin/quire-reader still leads to the reader; the manual pages (compressed),
# completions, desktop entry, icon and the package's documents are where their readers look.
#   install-layout.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quire-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
mv "$work/usr" "$work/moved"
prefix=$work/moved
for f in bin/quire libexec/quire/quire-reader libexec/quire/quire-picture libexec/quire/quire-epub \
         share/man/man1/quire.1.gz share/man/man1/quire-reader.1.gz \
         share/bash-completion/completions/quire share/zsh/vendor-completions/_quire \
         share/applications/quire.desktop share/icons/hicolor/scalable/apps/quire.svg \
         share/doc/quire/copyright share/doc/quire/changelog.gz; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ "$(readlink -f "$prefix/bin/quire-reader")" = "$prefix/libexec/quire/quire-reader" ] ||
  { echo "bin/quire-reader does not lead to the reader in the moved tree"; exit 1; }
gzip -t "$prefix/share/doc/quire/changelog.gz"
"$prefix/bin/quire" --version | grep -q '^quire '
cd "$work"
printf 'Hello\n' > one.txt
printf 'title = "T"\nwindow-colour = "navy"\ntext-colour = "white"\n[[chapter]]\ntitle = "One"\ntext = "one.txt"\n' > book.toml
"$prefix/bin/quire" make book.toml -o book
cmp -n "$(stat -c %s "$prefix/libexec/quire/quire-reader")" book "$prefix/libexec/quire/quire-reader"
"$prefix/bin/quire" export book -o book.epub --ignore-permissions | grep -qx 'book.epub'
unzip -p book.epub mimetype | grep -qx 'application/epub+zip'
bash -n "$prefix/share/bash-completion/completions/quire"
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/quire.1.gz" 2>&1 | grep -q 'quire make'
fi
echo "install layout ok"
