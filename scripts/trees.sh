# The configuration of each build tree, in one place: scripts/build.sh applies it to the trees
# named here, so scripts/run.sh, scripts/test.sh, scripts/soak.sh, bench/report.sh and the
# README's commands all configure a tree the same way and none rebuilds what another built.
# Sourced, not run; expects $root, the checkout.

# tree_options DIR: sets the array tree_opts to the cmake options of the tree DIR (none for a
# tree not named here).
tree_options() {
    # Line tables only (-g1): enough for stack traces, and much cheaper to build on small
    # machines; the sanitizer tree is optimised lightly for the same reason.
    case ${1%/} in
        build | "$root/build")
            tree_opts=(-DTP_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
        build-asan | "$root/build-asan")
            tree_opts=(-DTP_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                       -DTP_SANITIZE=ON -DTP_BENCH=OFF) ;;
        *) tree_opts=() ;;
    esac
}

# How the sanitizer tree's programs run: leaks are checked everywhere, and the suppressions name
# system libraries only.
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
               "LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp"
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
