# Hardening as Debian builds its packages: a stack protector, the C library's checked variants
# of its string and memory functions (they need an optimised build), and relocations bound at
# start then made read-only. The sanitizer and fuzzing builds instrument those calls
# themselves and go without.
if(NOT KIRVA_SANITIZE AND NOT KIRVA_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
