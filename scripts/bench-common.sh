# shellcheck shell=bash disable=SC2154  # usage and targets come from the script that sources this
# Sourced by the benchmark scripts, after they set `targets` (the programs they build) and
# `usage` (their command line's first line). Reads the command line, [--check] [build folder],
# configures the Release build with the benchmarks in it and builds the targets. Every measurement
# goes through `run`: with --check nothing is built or measured, the build tool only answers
# whether it knows every target, and each run is printed, so that the script's every line is
# executed in seconds and a broken one fails (the test command does this for each script).

bench_script=$(basename "$0")
checking=0
case ${1:-} in
--check)
    checking=1
    shift
    ;;
-h | --help)
    echo "$usage"
    exit 0
    ;;
-*)
    echo "$bench_script: unknown option '$1'" >&2
    echo "$usage" >&2
    exit 2
    ;;
esac
if (($# > 1)); then
    echo "$usage" >&2
    exit 2
fi
dir=${1:-$root/build/release}
bin="$dir/bin"

# A whole count from the environment, or its default: NAME DEFAULT.
bench_count() {
    local value=${!1:-$2}
    if [[ ! $value =~ ^[1-9][0-9]*$ ]]; then
        echo "$bench_script: $1 must be a whole number above 0, not '$value'" >&2
        exit 2
    fi
    echo "$value"
}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON >/dev/null
if ((checking)); then
    # ninja -n plans the build without running it and fails on a target it does not know.
    cmake --build "$dir" --target "${targets[@]}" -- -n >/dev/null
else
    cmake --build "$dir" --target "${targets[@]}"
fi

# Runs a measurement; with --check prints it instead, after checking that every program of the
# build that it starts is one of the targets built.
run() {
    if ((!checking)); then
        "$@"
        return
    fi
    local word
    for word in "$@"; do
        if [[ $word == "$bin"/* && " ${targets[*]} " != *" ${word#"$bin"/} "* ]]; then
            echo "$bench_script: $word is run but not among the targets built" >&2
            exit 1
        fi
    done
    echo "$bench_script --check: would run:$(printf ' %q' "$@")"
}

offscreen() { run env QT_QPA_PLATFORM=offscreen "$@"; }
on_xvfb() { run env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

export LC_ALL=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

echo "== Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load $(cut -d' ' -f1-3 /proc/loadavg); Release build"
