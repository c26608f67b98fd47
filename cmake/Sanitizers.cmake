# Sanitizer builds, one at a time: ThreadSanitizer, or AddressSanitizer with UndefinedBehaviorSanitizer.
# Every report stops the program (no recovery), so a test with a report fails. The sanitizer jobs of
# scripts/test-sanitizers.sh build with clang, which also provides libFuzzer for the fuzz targets.
if(WEXLA_TSAN AND WEXLA_ASAN)
    message(FATAL_ERROR "WEXLA_TSAN and WEXLA_ASAN cannot be combined")
endif()

if(WEXLA_TSAN)
    add_compile_options(-fsanitize=thread -g)
    add_link_options(-fsanitize=thread)
endif()

if(WEXLA_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
