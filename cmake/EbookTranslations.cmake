# Translations of a Qt program's texts: lrelease turns each .ts file into a
# .qm file at build time, and the .qm files are embedded in `target` under
# :/i18n/, where ebook::InstallTranslation (ui-shared/Translation.h) finds
# them. The reader and the compiler both use this.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

function(ebook_add_translations target)
    cmake_parse_arguments(ARG "" "" "TS_FILES" ${ARGN})
    qt_add_lrelease(${target} TS_FILES ${ARG_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files
        OPTIONS -silent)
    qt_add_resources(${target} ${target}_translations
        PREFIX /i18n
        BASE ${CMAKE_CURRENT_BINARY_DIR}
        FILES ${qm_files})
endfunction()
