# Compiler and linker settings shared by every target.

# Same floating-point results at every optimisation level; no -march so builds replay alike.
add_compile_options(-ffp-contract=off)

find_program(LLD_LINKER ld.lld)
if(LLD_LINKER)
    add_link_options(-fuse-ld=lld)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT DEFINED ENV{CI})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

if(BRAMBLEHOLT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Warnings (and -Werror when asked) apply to our own targets only, never to third-party headers.
function(brambleholt_own_code target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(BRAMBLEHOLT_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
