# Makes an empty home folder for each test program: cmake -DROOT=<folder> -DNAMES=<a;b> -P
if(NOT ROOT OR NOT NAMES)
    message(FATAL_ERROR "ROOT and NAMES are needed")
endif()
file(REMOVE_RECURSE ${ROOT})
foreach(name IN LISTS NAMES)
    file(MAKE_DIRECTORY ${ROOT}/${name})
endforeach()
