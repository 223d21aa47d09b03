# ebook_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest program per module; every test becomes a ctest entry.
function(ebook_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest_main GTest::gmock)
    if(CMAKE_CROSSCOMPILING)
        # One entry per program: each start of the emulator costs a second.
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine
            ENVIRONMENT "${EBOOK_WINE_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
endfunction()

# ebook_add_qtest(NAME SOURCES a.cpp LIBS lib1)
# One Qt Test program per window class; runs offscreen with the web view's sandbox off.
function(ebook_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")
endfunction()

# ebook_platform_sources(VAR a.cpp b.cpp b_win.cpp c_win.cpp ...)
# A notion with a Windows form keeps it in NAME_win.cpp beside the POSIX
# NAME.cpp, and the folder lists both. A Windows build takes NAME_win.cpp in
# place of NAME.cpp (a NAME_win.cpp without a NAME.cpp is Windows-only); every
# other build leaves the NAME_win.cpp files out.
function(ebook_platform_sources var)
    set(sources ${ARGN})
    set(windows_sources ${ARGN})
    list(FILTER windows_sources INCLUDE REGEX "_win\\.cpp$")
    if(WIN32)
        foreach(windows_source ${windows_sources})
            string(REGEX REPLACE "_win\\.cpp$" ".cpp" posix_source ${windows_source})
            list(REMOVE_ITEM sources ${posix_source})
        endforeach()
    else()
        list(REMOVE_ITEM sources ${windows_sources})
    endif()
    set(${var} ${sources} PARENT_SCOPE)
endfunction()
