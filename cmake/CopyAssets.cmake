# Puts a copy of the game's assets next to the binary (cmake -DSRC=... -DDST=... -P CopyAssets.cmake).
# A copy, not a link to the source tree: a binary built earlier keeps the assets it was built with,
# so it never meets a scene naming classes it does not have. A link left by an older build is
# removed as a link, never followed.
if(IS_SYMLINK "${DST}")
    file(REMOVE "${DST}")
elseif(EXISTS "${DST}")
    file(REMOVE_RECURSE "${DST}")
endif()
file(COPY "${SRC}/" DESTINATION "${DST}")
