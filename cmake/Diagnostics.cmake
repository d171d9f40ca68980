# quillary_diagnostics: the warnings and the sanitizers, in one INTERFACE target that every target
# of the project links (the top-level CMakeLists.txt gives it to all of them), so that a flag is
# set once and reaches only the compilers that understand it.
add_library(quillary_diagnostics INTERFACE)

set(gnu_like "$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>")
target_compile_options(quillary_diagnostics INTERFACE
  "$<${gnu_like}:-Wall;-Wextra;-Wshadow>"
  "$<$<AND:${gnu_like},$<BOOL:${QUILLARY_WERROR}>>:-Werror>")

if(QUILLARY_SANITIZE)
  set(sanitizers -fsanitize=address,undefined)
  target_compile_options(quillary_diagnostics INTERFACE
    "$<${gnu_like}:${sanitizers};-fno-omit-frame-pointer;-fno-sanitize-recover=all>")
  target_link_options(quillary_diagnostics INTERFACE "$<$<LINK_LANG_AND_ID:CXX,GNU,Clang>:${sanitizers}>")
endif()

if(QUILLARY_FUZZ)
  # Coverage for the fuzzers comes from the code under test, so all of it is instrumented.
  target_compile_options(quillary_diagnostics INTERFACE
    "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:-fsanitize=fuzzer-no-link>")
endif()

# GCC 12 at -O3 reports a false -Wrestrict inside std::string when a short literal is put before a
# temporary string ("g" + std::to_string(n); GCC bug 105329). The code writes a one-character
# prefix as a char ('g' + ...), which takes another path; the Release build in CI finds any other.
