# Sourced by ./play and ./test: installs the Debian packages the game and its tests need.
# Keep this list in step with the dependency table of the design notes.
BRAMBLEHOLT_PACKAGES=(
    g++ cmake ninja-build pkg-config
    nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core fonts-noto-color-emoji libfmt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev lld
    xvfb xauth
)

brambleholt_install_deps() {
    local missing=()
    local p
    for p in "${BRAMBLEHOLT_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Missing packages: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        return 1
    fi
}
