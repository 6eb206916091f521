# Sourced: copy_program <path to tarvo-q9x> <folder>: the program, its resources, icons and media
# library copied where an ordinary account can reach them (the build folder may lie under root's
# home); the copy's path in $prog.
copy_program() {
    prog=$2
    mkdir -m 755 "$prog"
    local from
    from=$(dirname "$1")
    cp -r "$1" "$from/resources" "$prog/"
    for extra in icons libtarvo_media.so; do [[ -e $from/$extra ]] && cp -r "$from/$extra" "$prog/"; done
    chmod -R a+rX "$prog"
}
