# The raw-mouse back end's test drives two pointers of a private X server through XTest.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
target_link_libraries(test_platform PRIVATE PkgConfig::XTST)
