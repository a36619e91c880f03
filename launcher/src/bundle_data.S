/* The bundle's bytes, linked in read-only. VELARIN_BUNDLE_FILE is the archive's path. */
#if defined(_WIN32)
  .section .rdata,"dr"
#else
  .section .rodata
#endif
  .balign 16
  .globl velarin_bundle_begin
velarin_bundle_begin:
  .incbin VELARIN_BUNDLE_FILE
  .globl velarin_bundle_end
velarin_bundle_end:
#if !defined(_WIN32)
  .section .note.GNU-stack,"",@progbits
#endif
