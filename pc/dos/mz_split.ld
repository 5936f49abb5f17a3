/* The viewer: code in a 64 KB segment of its own (CS), then the data segment
   (DS = SS = CS + __text_paragraphs) with .rodata, .data, .bss and the stack,
   all in the file's load image (zeros in the file): at start-up the viewer
   shrinks its memory block to keep_paragraphs = file length / 16 + 2, which
   holds the load image and no more. The skeleton tool appends the data image
   behind them. g++ -m16 never addresses data through CS, so code and data may
   lie in different segments. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
STACK_BYTES = 0x4000;
SECTIONS
{
  .header 0 : AT(0) {
    SHORT(0x5A4D)
    SHORT((512 + __image_bytes) % 512)
    SHORT((512 + __image_bytes + 511) / 512)
    SHORT(0)                          /* relocations */
    SHORT(32)                         /* header paragraphs */
    SHORT(0x20)                       /* minimum extra paragraphs: the loader's stack */
    SHORT(0xFFFF)
    SHORT(__image_bytes / 16 + 1)     /* SS as the customizer computes it */
    SHORT(0x200)                      /* SP of the loader's stack; the start-up moves to its own */
    SHORT(0)
    SHORT(_start)
    SHORT(0)
    SHORT(0x1C)
    SHORT(0)
    FILL(0); . = 512;
  }
  .text 0 : AT(512) { *(.text.start) *(.text .text.*) . = ALIGN(16); }
  __text_paragraphs = SIZEOF(.text) / 16;
  /* Each data section's load address is its DS offset from the data
     segment's first byte in the file; left alone, ld aligns load addresses
     on its own and shifts data against DS. */
  __data_lma = 512 + SIZEOF(.text);
  .rodata 0 : AT(__data_lma) { *(.rodata .rodata.*) }
  .data : AT(__data_lma + ADDR(.data)) { *(.data .data.*) }
  .bss : AT(__data_lma + ADDR(.bss)) ALIGN(16) { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(16); __bss_end = .; }
  .stack : AT(__data_lma + ADDR(.stack)) { . += STACK_BYTES; __stack_top = .; BYTE(0) }
  ASSERT(LOADADDR(.data) - __data_lma == ADDR(.data), "data load address")
  ASSERT(LOADADDR(.stack) - __data_lma == ADDR(.stack), "stack load address")
  __data_bytes = .;
  __image_bytes = SIZEOF(.text) + __data_bytes;
  __program_paragraphs = __text_paragraphs + (__data_bytes + 15) / 16;
  ASSERT(SIZEOF(.text) <= 0x10000, "code must fit one 64 KB segment")
  ASSERT(__stack_top <= 0xFFF0, "data, .bss and stack must fit one 64 KB segment")
  .init_array : { *(.init_array*) *(.ctors*) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run by this start-up")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
