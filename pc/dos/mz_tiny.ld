/* TINTKIT.EXE: a 512-byte MZ header without relocations, then one image
   that is code and data at once (CS = DS = SS, offsets from 0); .bss and
   the stack follow the image in memory (the minimum extra paragraphs). */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
STACK_BYTES = 0x4000;
SECTIONS
{
  .header 0 : AT(0) {
    SHORT(0x5A4D)                                  /* "MZ" */
    SHORT((512 + __image_end) % 512)               /* bytes in the last page */
    SHORT((512 + __image_end + 511) / 512)         /* 512-byte pages */
    SHORT(0)                                       /* relocations */
    SHORT(32)                                      /* header paragraphs */
    SHORT((__stack_top - __image_end + 15) / 16)   /* minimum extra paragraphs */
    SHORT(0xFFFF)                                  /* maximum extra paragraphs */
    SHORT(0)                                       /* SS, relative */
    SHORT(__stack_top)                             /* SP */
    SHORT(0)                                       /* checksum */
    SHORT(_start)                                  /* IP */
    SHORT(0)                                       /* CS, relative */
    SHORT(0x1C)                                    /* relocation table */
    SHORT(0)                                       /* overlay */
    FILL(0); . = 512;
  }
  .text 0 : AT(512) { *(.text.start) *(.text .text.*) }
  /* Each load address is the section's offset plus the header's 512 bytes;
     left alone, ld places a section's load address on its own. */
  .rodata : AT(512 + ADDR(.rodata)) { *(.rodata .rodata.*) }
  .data : AT(512 + ADDR(.data)) { *(.data .data.*) }
  __image_end = .;
  .bss (NOLOAD) : ALIGN(16) { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(16); __bss_end = .; }
  .stack (NOLOAD) : { . += STACK_BYTES; __stack_top = .; }
  __program_paragraphs = (__stack_top + 15) / 16;
  __text_paragraphs = 0;
  ASSERT(__stack_top <= 0xFFF0, "code, data, .bss and stack must fit one 64 KB segment")
  .init_array : { *(.init_array*) *(.ctors*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run by this start-up")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
