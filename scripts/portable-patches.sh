# shellcheck shell=bash
# The portable toolkit's edits to upstream sources, sourced by scripts/build-portable (and by
# tests/portable/source-patches.sh, which runs them on small copies of the lines they edit).
# Each edit must change exactly the places it expects: an upstream version whose source no
# longer looks as the edit expects stops the build, instead of building a toolkit without the
# change. The functions are part of the recipe that names the toolkit's cache folder.

# patch_source FILE COUNT PERL-SUBSTITUTION
# Runs the substitution over FILE read as one string (so "^", "$" and "\n" may span lines, with
# /m) and writes the result back only when it made exactly COUNT replacements; otherwise the
# file stays as it was and the function fails, saying what it found.
patch_source() {
  local file=$1 count=$2
  QUIRE_EDIT=$3 perl -e '
    my ($file, $want) = @ARGV;
    open(my $in, "<", $file) or die "build-portable: cannot patch $file: $!\n";
    local $/;
    local $_ = <$in>;
    close $in;
    my $made = eval $ENV{QUIRE_EDIT};
    die "build-portable: the edit for $file does not run: $@" if $@;
    $made ||= 0;
    die "build-portable: the edit for $file changed $made places, not $want: the source no "
      . "longer looks as the recipe expects\n" if $made != $want;
    open(my $out, ">", $file) or die "build-portable: cannot write $file: $!\n";
    print $out $_ or die "build-portable: cannot write $file: $!\n";
    close $out or die "build-portable: cannot write $file: $!\n";
  ' "$file" "$count"
}

# Qt 6.4's xcb plugin leaves one block of touchpad gesture code outside its feature check, so
# that it does not compile without gestures; this puts it inside. SRC: the unpacked qt6-base.
patch_qt_source() {
  # shellcheck disable=SC2016 # $1 is perl's, the first group the pattern caught
  patch_source "$1/src/plugins/platforms/xcb/qxcbconnection_xi2.cpp" 1 \
    's/^#if QT_XCB_HAS_TOUCHPAD_GESTURES\n(void QXcbConnection::xi2HandleGesturePinchEvent)/#if QT_CONFIG(gestures) && QT_XCB_HAS_TOUCHPAD_GESTURES\n$1/mg'
}

# SDL's dynamic API (a table through which every SDL function is called, so that another SDL
# can be swapped in at run time) would keep all of SDL in the reader; a static copy has no use
# for it. SRC: the unpacked libsdl2.
patch_sdl_source() {
  patch_source "$1/src/dynapi/SDL_dynapi.h" 1 \
    's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 0/mg'
}
